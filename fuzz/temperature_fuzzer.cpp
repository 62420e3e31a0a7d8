// Feeds arbitrary text to the temperature readers: a header line's statement
// ("Temp. [K]= 253.15"), a comment's ("# 25 C"), a column's unit, and the
// value of --temperature. A
// temperature read is finite and not below absolute zero, and the reading
// does not depend on the ASCII case of the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "import/table_temperature.h"
#include "table_checks.h"

namespace {

using kvt::fuzz::Check;

std::string Uppered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

bool IsTemperature(double kelvin) { return std::isfinite(kelvin) && kelvin >= 0.0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string upper = Uppered(text);

  const auto stated = kvt::ReadTemperatureStatement(text);
  const auto statedUpper = kvt::ReadTemperatureStatement(upper);
  Check(stated.has_value() == statedUpper.has_value());
  if (stated) {
    Check(IsTemperature(stated->kelvin));
    Check(stated->kelvin == statedUpper->kelvin && stated->unitGiven == statedUpper->unitGiven);
  }

  const auto comment = kvt::ReadCommentTemperature(text);
  const auto commentUpper = kvt::ReadCommentTemperature(upper);
  Check(comment.has_value() == commentUpper.has_value());
  if (comment) {
    Check(IsTemperature(comment->kelvin) && comment->unitGiven);
    Check(comment->kelvin == commentUpper->kelvin);
  }

  const auto option = kvt::ParseTemperatureOption(text);
  Check(option == kvt::ParseTemperatureOption(upper));
  if (option) Check(IsTemperature(*option));

  Check(kvt::TemperatureUnitIn(text) == kvt::TemperatureUnitIn(upper));
  return 0;
}
