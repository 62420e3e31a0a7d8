// Every problem of a student's readings has its words in both languages, and
// the Czech ones fit the evaluation's message line.
#include <gtest/gtest.h>

#include <string>

#include "messages/czech.h"
#include "messages/english.h"
#include "model/charset.h"

namespace kvt {
namespace {

constexpr ReadingsProblem kProblems[] = {
    ReadingsProblem::PointAtEpsInfinity,
    ReadingsProblem::RealAtEpsInfinity,
    ReadingsProblem::ZeroLoss,
    ReadingsProblem::LimitsNotOrdered,
    ReadingsProblem::NegativeTau,
    ReadingsProblem::NegativeFrequency,
    ReadingsProblem::NonFiniteResult,
    ReadingsProblem::RealOutsideMeasured,
    ReadingsProblem::ImagOutsideMeasured,
    ReadingsProblem::ZeroTau,
};

TEST(ReadingsTexts, EveryProblemIsSaidInBothLanguagesAndNoneIsSilent) {
  ReadingsCheck check;
  check.bounds = {2.5, 11.75, 0.125, 4.5};
  EXPECT_TRUE(czech::ReadingsProblemText(ReadingsProblem::None).empty());
  EXPECT_TRUE(english::ReadingsRefusal(check).empty());
  for (const ReadingsProblem problem : kProblems) {
    const std::string_view czechText = czech::ReadingsProblemText(problem);
    EXPECT_FALSE(czechText.empty()) << static_cast<int>(problem);
    // The evaluation shows it on one line of the 80-column screen, inside its frame.
    EXPECT_LE(czechText.size(), 76u) << Cp852ToUtf8(czechText);
    EXPECT_TRUE(Utf8ToCp852(Cp852ToUtf8(czechText)).has_value());
    check.problem = problem;
    EXPECT_FALSE(english::ReadingsRefusal(check).empty()) << static_cast<int>(problem);
  }
}

TEST(ReadingsTexts, AReadingOutsideTheMeasuredValuesNamesTheirBounds) {
  ReadingsCheck check;
  check.bounds = {2.5, 11.75, 0.125, 4.5};
  check.problem = ReadingsProblem::RealOutsideMeasured;
  EXPECT_NE(english::ReadingsRefusal(check).find("2.500 to 11.750"), std::string::npos);
  check.problem = ReadingsProblem::ImagOutsideMeasured;
  EXPECT_NE(english::ReadingsRefusal(check).find("0.125 to 4.500"), std::string::npos);
}

}  // namespace
}  // namespace kvt
