/*
 * Carries a table's import options through three stages that share one TableOptionWords: CLI11
 * fills its fields while parsing, ToTableImportOptions turns them into typed values, and
 * DescribeTableOptions joins them into text again. Numbers and the temperature stay text until the
 * second stage, so the description repeats what the user typed, not a reformatted value. An empty
 * string or an unset optional means "not given" throughout. Conversion must come after parsing,
 * because it relies on the word lists that CLI11 has checked by then.
 */
#include "cli/table_option_words.h"

#include "classroom/material_source.h"
#include "cli/option_number.h"
#include "import/table_temperature.h"
#include "import/table_units.h"
#include "model/command_error.h"
#include "model/quoted_text.h"

namespace kvt {

namespace {

// Splits at commas and keeps empty fields, so a position in the list matches the position typed:
// "1,3,4" gives "1", "3", "4", while "1,,4" gives "1", "", "4" and "1," gives "1", "". Blanks
// around a name are kept too.
std::vector<std::string> ColumnList(const std::string& text) {
  std::vector<std::string> columns;
  // Without this return an absent --columns would come out as one empty column name instead of an
  // empty list.
  if (text.empty()) return columns;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    columns.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return columns;
}

}  // namespace

// CLI11 keeps references to the fields of `o`, so `o` must live until the command line is parsed.
// With `rounding` or `temperature` false the option is not registered at all: its field keeps the
// default, and the later conversion needs no matching switch.
void AddTableOptions(CLI::App& cmd, TableOptionWords& o, bool rounding, bool temperature) {
  cmd.add_option("--columns", o.columns, "Columns of f, eps', eps'': 1-based numbers or header names, e.g. 1,3,4");
  cmd.add_option("--f-unit", o.fUnit, "Unit of the frequency column (default: what the header says, else Hz)")
      ->check(CLI::IsMember({"Hz", "kHz", "MHz", "GHz", "rad/s"}));
  cmd.add_option("--loss", o.loss,
                 "The third column holds eps'' or tan delta (default: what the header says, else eps)")
      ->check(CLI::IsMember({"eps", "tan-delta"}));
  // The accepted words come from QuantityName, so parser and help follow the names used elsewhere.
  // A new quantity must be added to this list before the command line accepts it.
  std::vector<std::string> quantities;
  for (TableQuantity q : {TableQuantity::Permittivity, TableQuantity::PermittivityTanDelta, TableQuantity::Impedance,
                          TableQuantity::ImpedancePolar, TableQuantity::CapacitanceLoss,
                          TableQuantity::CapacitanceConductance, TableQuantity::Modulus, TableQuantity::Conductivity}) {
    quantities.emplace_back(QuantityName(q));
  }
  cmd.add_option("--quantity", o.quantity,
                 "What the two value columns hold (default: what the header names, else permittivity)")
      ->check(CLI::IsMember(quantities));
  AddGeometryOptions(cmd, o.geometry);
  cmd.add_option("--separator", o.separator, "The fields' separator (default: found from the lines of numbers)")
      ->check(CLI::IsMember({"tab", "semicolon", "comma", "blanks"}));
  // --thousands is registered inside the excludes call, which needs the option it returns; giving
  // both options is then refused during parsing.
  cmd.add_flag("--decimal-comma", o.decimalComma, "A comma is the decimal mark, never a separator")
      ->excludes(cmd.add_option("--thousands", o.thousands,
                                "The mark between groups of three digits (1,000.5: comma; 1.000,5: point)")
                     ->check(CLI::IsMember({"comma", "point"})));
  cmd.add_flag("--wide", o.wide, "One quantity per line: a line of f, then lines of the two values");
  cmd.add_option("--f-min", o.fMin, "Leave out rows below this frequency (Hz)");
  cmd.add_option("--f-max", o.fMax, "Leave out rows above this frequency (Hz)");
  if (rounding) {
    cmd.add_flag("--accept-rounding", o.acceptRounding,
                 "Write values that whole hertz and three decimals change (else they are refused)");
  }
  if (temperature) {
    cmd.add_option("--temperature", o.temperature,
                   "Temperature of the measurement, e.g. 300K or 25C (default: what the table states)");
  }
}

// Words not given leave the defaults of TableImportOptions in place. A word that fails to convert
// ends the function by an exception, so no half-filled result reaches the caller.
TableImportOptions ToTableImportOptions(const TableOptionWords& o) {
  TableImportOptions options;
  options.columns = ColumnList(o.columns);
  if (!o.fUnit.empty()) options.fUnit = ParseFrequencyUnitOption(o.fUnit);
  // IsMember has let through just "eps" and "tan-delta", so what is not "tan-delta" here is "eps".
  if (!o.loss.empty()) options.loss = o.loss == "tan-delta" ? LossColumn::TanDelta : LossColumn::EpsImag;
  if (o.fMin) options.fMin = ParseOptionNumber("--f-min", *o.fMin);
  if (o.fMax) options.fMax = ParseOptionNumber("--f-max", *o.fMax);
  options.acceptRounding = o.acceptRounding;
  if (!o.quantity.empty()) options.quantity = QuantityNamed(o.quantity);
  options.geometry = ToCellGeometry(o.geometry);
  if (!o.separator.empty()) {
    // Finds the value by comparing names, which leaves SeparatorName as the one place where word
    // and value are paired.
    for (Separator s : {Separator::Tab, Separator::Semicolon, Separator::Comma, Separator::Blanks}) {
      if (SeparatorName(s) == o.separator) options.separator = s;
    }
  }
  // The parser's checks see one option's value or the mere presence of two, not this combination
  // of values. For example, --separator comma with --decimal-comma passes parsing and is stopped
  // here.
  if (o.separator == "comma" && (o.decimalComma || !o.thousands.empty())) {
    throw CLI::ValidationError("--separator comma", std::string("a comma cannot be the separator and ") +
                                                        (o.decimalComma ? "the decimal mark" : "the thousands mark") +
                                                        " at once");
  }
  options.decimalComma = o.decimalComma;
  if (!o.thousands.empty()) options.thousands = o.thousands == "comma" ? ',' : '.';
  options.wide = o.wide;
  // Tests for presence, not for content: an empty --temperature "" still goes to the parser
  // instead of counting as absent.
  if (o.temperature) {
    options.temperatureK = ParseTemperatureOption(*o.temperature);
    if (!options.temperatureK) {
      throw CommandError("--temperature: \"" + EscapeForMessage(*o.temperature) +
                         "\" is no temperature; write it with its unit, e.g. 300K or 25C");
    }
  }
  return options;
}

// The order is fixed by this function, not by the user: --temperature 300K --f-unit kHz comes out
// as "--f-unit kHz --temperature 300K". Options left at their defaults are not mentioned.
std::string DescribeTableOptions(const TableOptionWords& o) {
  std::string text;
  const auto add = [&](const char* option, const std::string& value) {
    text += (text.empty() ? "" : " ") + std::string(option) + " " + value;
  };
  if (!o.columns.empty()) add("--columns", o.columns);
  if (!o.fUnit.empty()) add("--f-unit", o.fUnit);
  if (!o.loss.empty()) add("--loss", o.loss);
  if (o.fMin) add("--f-min", *o.fMin);
  if (o.fMax) add("--f-max", *o.fMax);
  if (o.temperature) add("--temperature", *o.temperature);
  if (!o.quantity.empty()) add("--quantity", o.quantity);
  if (o.geometry.area) add("--area", *o.geometry.area);
  if (o.geometry.thickness) add("--thickness", *o.geometry.thickness);
  if (o.geometry.c0) add("--c0", *o.geometry.c0);
  if (!o.separator.empty()) add("--separator", o.separator);
  // A flag has no value, so it bypasses `add`, which would leave a trailing blank; the leading
  // blank is again left out when the text is still empty.
  if (o.decimalComma) text += (text.empty() ? "" : " ") + std::string("--decimal-comma");
  if (!o.thousands.empty()) add("--thousands", o.thousands);
  if (o.wide) text += (text.empty() ? "" : " ") + std::string("--wide");
  if (o.acceptRounding) text += (text.empty() ? "" : " ") + std::string("--accept-rounding");
  return text;
}

}  // namespace kvt
