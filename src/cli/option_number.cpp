/*
 * Turns the text of a command-line option into a double and refuses what ParseDecimalNumber does
 * not report as valid, quoting the text.
 */
#include "cli/option_number.h"

#include "model/command_error.h"
#include "model/decimal_number.h"

namespace kvt {

double ParseOptionNumber(const std::string& option, const std::string& text) {
  const ParsedNumber number = ParseDecimalNumber(text);
  if (number.status != NumberStatus::Valid) {
    throw CommandError(option + ": \"" + text + "\" is not a number (use a decimal point, e.g. 12.5 or 8.3e-12)");
  }
  return number.value;
}

}  // namespace kvt
