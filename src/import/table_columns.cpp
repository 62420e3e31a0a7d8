/*
 * Turns the lines above the data and the first row of numbers into a choice of three field
 * positions, with the units that belong to them. ReadTableHeader picks the names line and a
 * possible units line; ChooseColumns then takes its result with the row and the options. An
 * explicit --columns goes first, then recognised header names, then position. Loss kind and
 * frequency unit are settled afterwards from the chosen positions, so they work alike for all
 * three ways. Positions are 0-based inside and 1-based in options and messages. What cannot be
 * settled is thrown as CommandError.
 */
#include "import/table_columns.h"

#include <algorithm>
#include <charconv>

#include "import/table_header.h"
#include "import/table_number.h"
#include "model/command_error.h"
#include "model/quoted_text.h"

namespace kvt {

namespace {

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// Blank-separated names: a unit in brackets and the "d" of "tan d" join the
// name before them.
std::vector<std::string> MergeNameTokens(const std::vector<std::string>& tokens) {
  std::vector<std::string> names;
  for (const std::string& token : tokens) {
    const bool unit = token.starts_with('(') || token.starts_with('[');
    const bool afterTan = !names.empty() && (Lowered(names.back()) == "tan" || Lowered(names.back()) == "tg");
    if (!names.empty() && (unit || afterTan)) {
      names.back() += ' ' + token;
    } else {
      names.push_back(token);
    }
  }
  return names;
}

std::vector<std::string> HeaderFields(std::string_view line, Separator separator) {
  std::vector<std::string> fields = SplitFields(line, separator);
  return separator == Separator::Blanks ? MergeNameTokens(fields) : fields;
}

// Counts fields, not distinct quantities: two columns both named eps' count as two.
std::size_t KnownQuantities(const std::vector<std::string>& fields) {
  return static_cast<std::size_t>(std::count_if(fields.begin(), fields.end(), [](const std::string& f) {
    return ClassifyColumnName(f) != ColumnQuantity::Unknown;
  }));
}

bool NamesAQuantity(const std::vector<std::string>& fields) {
  return std::any_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return ClassifyColumnName(f) != ColumnQuantity::Unknown; });
}

// NaN and infinities written out count as numbers here, because only the kind NotANumber is passed
// over.
bool HoldsANumber(const std::vector<std::string>& fields, Separator separator) {
  return std::any_of(fields.begin(), fields.end(), [&](const std::string& f) {
    return ParseTableNumber(f, CommaIsDecimal(separator)).kind != TableNumberKind::NotANumber;
  });
}

std::string Quoted(std::string_view name) { return "\"" + EscapeForMessage(name) + "\""; }

std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + Quoted(name);
  return list;
}

// Turns one --columns entry into a 0-based field position. A whole number is tried first, so an
// entry such as "2" means the second column even if a header name reads "2".
std::size_t ColumnFromOption(const std::string& spec, const TableHeader& header, std::size_t fieldCount,
                             const std::string& file) {
  std::size_t number = 0;
  const char* end = spec.data() + spec.size();
  // Both tests are needed: from_chars stops at the first character that is no digit, so "1a"
  // parses as 1 with ptr short of the end and is looked up as a name instead.
  if (auto [ptr, ec] = std::from_chars(spec.data(), end, number); ec == std::errc() && ptr == end) {
    if (number < 1 || number > fieldCount) {
      throw CommandError(file + ": --columns " + spec + ": the rows have columns 1 to " + std::to_string(fieldCount));
    }
    return number - 1;
  }
  for (std::size_t i = 0; i < header.names.size(); ++i) {
    if (Lowered(header.names[i]) == Lowered(spec)) {
      // A name beyond the last field of the rows has no data under it, so it ends in the same
      // refusal as an unknown name.
      if (i >= fieldCount) break;
      return i;
    }
  }
  throw CommandError(file + ": --columns: no column is named " + Quoted(spec) +
                     (header.names.empty() ? std::string(" (the table has no header line; give column numbers)")
                                           : " (the header names " + NameList(header.names) + ")"));
}

// A header naming impedance, modulus or conductivity columns and no permittivity: refused with what it holds.
void RefuseOtherQuantities(const TableHeader& header, const std::string& file) {
  struct Kind {
    ColumnQuantity quantity;
    const char* what;
  };
  static constexpr Kind kKinds[] = {{ColumnQuantity::Impedance, "impedance (Z', Z'')"},
                                    {ColumnQuantity::Modulus, "the electric modulus (M', M'')"},
                                    {ColumnQuantity::Conductivity, "conductivity (sigma', sigma'')"}};
  for (const Kind& kind : kKinds) {
    std::vector<std::string> named;
    for (const std::string& name : header.names) {
      if (ClassifyColumnName(name) == kind.quantity) named.push_back(name);
    }
    if (named.empty()) continue;
    throw CommandError(file + ", line " + std::to_string(header.namesLine) + ": the columns " + NameList(named) +
                       " hold " + kind.what + ", not the permittivity eps', eps''; kvt reads permittivity only: " +
                       "convert the table to eps', eps'' first");
  }
}

}  // namespace

TableHeader ReadTableHeader(const std::vector<TableLine>& before, Separator separator) {
  TableHeader header;
  // The last line naming two known quantities or more, else the last naming one
  // (a units line "Hz - -" names one).
  std::size_t namesAt = before.size();
  // before.size() stands for "not found". Two passes keep a units line from winning: for "Freq
  // eps' eps''" above "Hz - -", the search from the bottom needs two known names first and so
  // passes the units line, which has one.
  for (const std::size_t least : {std::size_t{2}, std::size_t{1}}) {
    for (std::size_t i = before.size(); i-- > 0 && namesAt == before.size();) {
      if (IsCommentOrBlank(before[i].text) || ReadTemperatureStatement(before[i].text)) continue;
      if (KnownQuantities(HeaderFields(before[i].text, separator)) >= least) namesAt = i;
    }
    if (namesAt != before.size()) break;
  }
  if (namesAt == before.size()) {
    // With no known name anywhere, only the nearest line above the data that is no comment, blank
    // or temperature statement is considered; the break ends the search whether or not it fits.
    for (std::size_t i = before.size(); i-- > 0;) {
      if (IsCommentOrBlank(before[i].text) || ReadTemperatureStatement(before[i].text)) continue;
      const std::vector<std::string> fields = HeaderFields(before[i].text, separator);
      if (fields.size() >= 3 && !HoldsANumber(fields, separator)) namesAt = i;
      break;
    }
  }
  if (namesAt == before.size()) return header;
  header.names = HeaderFields(before[namesAt].text, separator);
  header.namesLine = before[namesAt].number;
  // The first line below the names that is neither comment nor blank is kept as units. It is split
  // without joining bracketed tokens, since "(Hz) (-) (-)" would otherwise shrink to one field and
  // lose its match with the columns.
  for (std::size_t i = namesAt + 1; i < before.size(); ++i) {
    if (IsCommentOrBlank(before[i].text)) continue;
    header.units = SplitFields(before[i].text, separator);
    break;
  }
  return header;
}

ColumnChoice ChooseColumns(const TableHeader& header, const std::vector<std::string>& firstRow,
                           const TableImportOptions& options, std::string_view source) {
  const std::string file(source);
  ColumnChoice choice;
  // The header can have fewer names than the row has fields; a position without a name counts as
  // Unknown.
  const auto quantityOf = [&](std::size_t i) {
    return i < header.names.size() ? ClassifyColumnName(header.names[i]) : ColumnQuantity::Unknown;
  };
  if (!options.columns.empty()) {
    if (options.columns.size() != 3 ||
        std::any_of(options.columns.begin(), options.columns.end(), [](const std::string& c) { return c.empty(); })) {
      throw CommandError(file + ": --columns needs three columns (f, eps', eps''), e.g. 1,2,3 or Freq,Eps',Eps''");
    }
    for (std::size_t k = 0; k < 3; ++k) {
      choice.index[k] = ColumnFromOption(options.columns[k], header, firstRow.size(), file);
      // Compares positions, not spellings, so a number and a name that lead to the same column are
      // caught too.
      for (std::size_t j = 0; j < k; ++j) {
        if (choice.index[j] == choice.index[k]) {
          throw CommandError(file + ": --columns names column " + std::to_string(choice.index[k] + 1) + " twice");
        }
      }
    }
  } else if (NamesAQuantity(header.names)) {
    // The first column of each quantity wins and later ones of the same kind are ignored. Names
    // beyond the row's fields are not looked at.
    std::optional<std::size_t> f, real, imag, tan;
    for (std::size_t i = 0; i < header.names.size() && i < firstRow.size(); ++i) {
      const ColumnQuantity q = quantityOf(i);
      if (!f && (q == ColumnQuantity::Frequency || q == ColumnQuantity::AngularFrequency)) f = i;
      if (!real && q == ColumnQuantity::EpsReal) real = i;
      if (!imag && q == ColumnQuantity::EpsImag) imag = i;
      if (!tan && q == ColumnQuantity::TanDelta) tan = i;
    }
    // An eps'' column is preferred to tan delta when the header has both. Other quantities are
    // refused only if eps' or the loss is missing, so a sigma' column beside a full permittivity
    // set does no harm.
    const std::optional<std::size_t> loss = imag ? imag : tan;
    if (!real || !loss) RefuseOtherQuantities(header, file);
    if (!f || !real || !loss) {
      const char* missing = !f ? "frequency" : !real ? "eps'" : "eps'' (or tan delta)";
      throw CommandError(file + ", line " + std::to_string(header.namesLine) + ": the header names no " + missing +
                         " column among " + NameList(header.names) +
                         " (for the rows' columns); choose them with --columns, e.g. --columns 1,2,3");
    }
    choice.index = {*f, *real, *loss};
  } else {
    // Empty fields are passed over: a row "", "1", "2", "3" gives the positions 1, 2 and 3. This
    // relies on firstRow being a line of numbers, which has at least three non-empty fields.
    std::size_t k = 0;
    for (std::size_t i = 0; i < firstRow.size() && k < 3; ++i) {
      if (!firstRow[i].empty()) choice.index[k++] = i;
    }
    if (header.names.size() > 3) {
      // Four or more names, none of them known: the first three numbers could be anything.
      std::string byNumber, byName;
      for (std::size_t j = 0; j < 3; ++j) {
        byNumber += (j == 0 ? "" : ",") + std::to_string(choice.index[j] + 1);
        if (choice.index[j] < header.names.size()) byName += (j == 0 ? "" : ",") + header.names[choice.index[j]];
      }
      // The names are offered as an alternative only when they can be typed on a command line
      // without quoting.
      const bool plainNames = std::none_of(byName.begin(), byName.end(), [](char c) {
        return c == ' ' || c == '"' || c == '\'' || static_cast<unsigned char>(c) < 0x20;
      });
      throw CommandError(file + ", line " + std::to_string(header.namesLine) +
                         ": the header names none of f, eps', eps'' among " + NameList(header.names) +
                         "; say which columns hold them, e.g. --columns " + byNumber +
                         (plainNames && !byName.empty() ? " or --columns " + EscapeForMessage(byName) : std::string()));
    }
  }
  for (std::size_t i = 0; i < header.names.size() && i < firstRow.size(); ++i) {
    if (quantityOf(i) != ColumnQuantity::Temperature) continue;
    // A column already chosen as f, eps' or the loss, for instance through --columns, is not taken
    // as the temperature as well.
    if (std::find(choice.index.begin(), choice.index.end(), i) != choice.index.end()) continue;
    choice.temperature = i;
    choice.temperatureName = header.names[i];
    // The unit may stand in the name itself or in the units line below it, so both are joined and
    // searched together.
    std::string unitText = header.names[i];
    if (i < header.units.size()) unitText += " " + header.units[i];
    const std::optional<TemperatureUnit> unit = TemperatureUnitIn(unitText);
    choice.temperatureUnit = unit.value_or(TemperatureUnit::Kelvin);
    choice.temperatureUnitGiven = unit.has_value();
    break;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    if (choice.index[k] < header.names.size()) choice.name[k] = header.names[choice.index[k]];
  }

  // The option outranks the header. Without an option, the name of the chosen third column
  // decides, also when --columns picked it: choosing a column named "tan d" sets tanDelta. With
  // neither, the values are taken as eps''.
  if (options.loss) {
    choice.tanDelta = *options.loss == LossColumn::TanDelta;
    choice.lossOrigin = Origin::Option;
  } else if (quantityOf(choice.index[2]) == ColumnQuantity::TanDelta) {
    choice.tanDelta = true;
    choice.lossOrigin = Origin::Header;
  }

  const std::size_t fi = choice.index[0];
  std::string unitText = fi < header.names.size() ? header.names[fi] : "";
  if (fi < header.units.size()) unitText += " " + header.units[fi];
  choice.headerUnit = FrequencyUnitIn(unitText);
  // An angular frequency without a unit is taken in rad/s; a unit that was found in the header
  // stays.
  if (!choice.headerUnit && quantityOf(fi) == ColumnQuantity::AngularFrequency) {
    choice.headerUnit = FrequencyUnit::RadPerSecond;
  }
  // The option comes before the header, and with neither the unit stays Hz with the origin
  // Default.
  if (options.fUnit) {
    choice.unit = *options.fUnit;
    choice.unitOrigin = Origin::Option;
  } else if (choice.headerUnit) {
    choice.unit = *choice.headerUnit;
    choice.unitOrigin = Origin::Header;
  }
  return choice;
}

}  // namespace kvt
