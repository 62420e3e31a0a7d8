#include "model/translation.h"

#include <gtest/gtest.h>

namespace kvt {
namespace {

// Without a catalogue bound (the tests' case) Tr gives the English pattern.
TEST(Translation, FillsValuesInOrderAndByPosition) {
  const std::string values[] = {"a", "b"};
  EXPECT_EQ(FillMessage("{} then {}", values), "a then b");
  EXPECT_EQ(FillMessage("{2} before {1}", values), "b before a");
  EXPECT_EQ(FillMessage("{} {} {}", values), "a b {}") << "a value not given stays as written";
  EXPECT_EQ(FillMessage("{x} {0} {", values), "{x} {0} {");
  EXPECT_EQ(Tr("{}: {} students", "trida", 25), "trida: 25 students");
}

}  // namespace
}  // namespace kvt
