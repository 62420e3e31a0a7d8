/*
 * Decides which three fields of a row hold the frequency and the two values, and in which units.
 * ReadTableHeader comes first, since its names, units and line number feed ChooseColumns. That
 * takes one of three routes: the columns given as an option, the names ClassifyColumnName
 * recognises, or plain position. It then settles temperature, loss kind, value units and frequency
 * unit, steps that read the indices and the quantity fixed before them. A choice that cannot be
 * completed ends in a CommandError naming the source, and nothing is kept between calls.
 */
#include "import/table_columns.h"

#include <algorithm>
#include <charconv>

#include "import/table_header.h"
#include "import/table_number.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/translation.h"

namespace kvt {

namespace {

// Folds ASCII A to Z without asking the locale, so the bytes of a UTF-8 letter such as ε pass
// through unchanged.
std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// Blank-separated names: a unit in brackets and the "d" of "tan d" join the
// name before them.
std::vector<std::string> MergeNameTokens(const std::vector<std::string>& tokens) {
  // A bracketed token that comes first has no name to join and becomes a name itself.
  std::vector<std::string> names;
  for (const std::string& token : tokens) {
    const bool unit = token.starts_with('(') || token.starts_with('[');
    // "Freq (Hz) tan d D" arrives as five tokens and leaves as "Freq (Hz)", "tan d" and "D". Once
    // "d" is joined the last name is "tan d", no longer "tan", so "D" starts a name of its own.
    const bool afterTan = !names.empty() && (Lowered(names.back()) == "tan" || Lowered(names.back()) == "tg");
    if (!names.empty() && (unit || afterTan)) {
      names.back() += ' ' + token;
    } else {
      names.push_back(token);
    }
  }
  return names;
}

// Only splitting at blanks tears a name apart. With another separator "tan d" is already one
// field, and merging could glue a field "(a)" to its neighbour and shift the columns.
std::vector<std::string> HeaderFields(std::string_view line, Separator separator) {
  std::vector<std::string> fields = SplitFields(line, separator);
  return separator == Separator::Blanks ? MergeNameTokens(fields) : fields;
}

// Counts fields, not distinct quantities: two columns both named Z' count as two.
std::size_t KnownQuantities(const std::vector<std::string>& fields) {
  return static_cast<std::size_t>(std::count_if(fields.begin(), fields.end(), [](const std::string& f) {
    return ClassifyColumnName(f) != ColumnQuantity::Unknown;
  }));
}

bool NamesAQuantity(const std::vector<std::string>& fields) {
  return std::any_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return ClassifyColumnName(f) != ColumnQuantity::Unknown; });
}

// The comma is read as the separator dictates: "1,5" is tried as one number when semicolons
// separate the fields.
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

// Resolves one entry of --columns to a 0-based field, as a number first and as a name second, so a
// header name made of digits cannot be reached by name. The result is below fieldCount, or the
// call throws, so a caller may index the row with it.
std::size_t ColumnFromOption(const std::string& spec, const TableHeader& header, std::size_t fieldCount,
                             const std::string& file) {
  std::size_t number = 0;
  const char* end = spec.data() + spec.size();
  // The digits must run to the end of the text. "2x", "-1" and a number too large for size_t fail
  // this test and are looked up as names instead.
  if (auto [ptr, ec] = std::from_chars(spec.data(), end, number); ec == std::errc() && ptr == end) {
    if (number < 1 || number > fieldCount) {
      throw CommandError(Tr("{}: --columns {}: the rows have columns 1 to {}", file, spec, fieldCount));
    }
    // Users count from 1, the fields from 0: "3" gives 2.
    return number - 1;
  }
  for (std::size_t i = 0; i < header.names.size(); ++i) {
    // Of several equal names the leftmost wins, and case is ignored for ASCII letters.
    if (Lowered(header.names[i]) == Lowered(spec)) {
      // A name beyond the fields of the row counts as not found, because its index would point
      // past the row's end.
      if (i >= fieldCount) break;
      return i;
    }
  }
  if (header.names.empty()) {
    throw CommandError(Tr("{}: --columns: no column is named {} (the table has no header line; give column numbers)",
                          file, Quoted(spec)));
  }
  throw CommandError(
      Tr("{}: --columns: no column is named {} (the header names {})", file, Quoted(spec), NameList(header.names)));
}

// A header naming a quantity of which it holds one part only ("impedance",
// "sigma_dc"): refused with what it holds.
void RefuseOtherQuantities(const TableHeader& header, const std::string& file) {
  struct Kind {
    ColumnQuantity quantity;
    const char* what;
  };
  static constexpr Kind kKinds[] = {{ColumnQuantity::Impedance, "impedance"},
                                    {ColumnQuantity::Modulus, "the electric modulus"},
                                    {ColumnQuantity::Conductivity, "conductivity"}};
  // The first kind in this order that the header names is the one reported. When it names none of
  // them the function returns, and the caller goes on to its own message.
  for (const Kind& kind : kKinds) {
    std::vector<std::string> named;
    for (const std::string& name : header.names) {
      if (ClassifyColumnName(name) == kind.quantity) named.push_back(name);
    }
    if (named.empty()) continue;
    throw CommandError(
        Tr("{}, line {}: the columns {} hold {} without saying which part; kvt reads eps', eps'' (or "
           "tan delta), Z', Z'' or |Z| and phase, C_p with D or G, M', M'', sigma', sigma'': name the "
           "columns so, or choose them with --columns and --quantity",
           file, header.namesLine, NameList(named), Tr(kind.what)));
  }
}

// The columns' two quantities as one quantity of the table.
std::optional<TableQuantity> PairOf(ColumnQuantity a, ColumnQuantity b) {
  using C = ColumnQuantity;
  struct Pair {
    C a, b;
    TableQuantity quantity;
  };
  static constexpr Pair kPairs[] = {{C::EpsReal, C::EpsImag, TableQuantity::Permittivity},
                                    {C::EpsReal, C::TanDelta, TableQuantity::PermittivityTanDelta},
                                    {C::ImpedanceReal, C::ImpedanceImag, TableQuantity::Impedance},
                                    {C::ImpedanceMagnitude, C::Phase, TableQuantity::ImpedancePolar},
                                    {C::Capacitance, C::TanDelta, TableQuantity::CapacitanceLoss},
                                    {C::Capacitance, C::Conductance, TableQuantity::CapacitanceConductance},
                                    {C::ModulusReal, C::ModulusImag, TableQuantity::Modulus},
                                    {C::ConductivityReal, C::ConductivityImag, TableQuantity::Conductivity}};
  // The match is ordered: eps'' followed by eps' finds nothing.
  for (const Pair& p : kPairs) {
    if (p.a == a && p.b == b) return p.quantity;
  }
  return std::nullopt;
}

// The column kinds of a quantity, in the order of PairOf.
std::pair<ColumnQuantity, ColumnQuantity> ColumnsOf(TableQuantity quantity) {
  using C = ColumnQuantity;
  switch (quantity) {
    case TableQuantity::Permittivity: return {C::EpsReal, C::EpsImag};
    case TableQuantity::PermittivityTanDelta: return {C::EpsReal, C::TanDelta};
    case TableQuantity::Impedance: return {C::ImpedanceReal, C::ImpedanceImag};
    case TableQuantity::ImpedancePolar: return {C::ImpedanceMagnitude, C::Phase};
    case TableQuantity::CapacitanceLoss: return {C::Capacitance, C::TanDelta};
    case TableQuantity::CapacitanceConductance: return {C::Capacitance, C::Conductance};
    case TableQuantity::Modulus: return {C::ModulusReal, C::ModulusImag};
    case TableQuantity::Conductivity: break;
  }
  // Conductivity arrives here through its break. A new TableQuantity without a case would end here
  // too and be searched for as conductivity, so extend this switch, kPairs and kPreference
  // together.
  return {C::ConductivityReal, C::ConductivityImag};
}

// The order in which the header is searched; the first quantity with both columns present wins. A
// header with eps', eps'' and tan delta gives Permittivity, and one with C_p, D and G gives
// CapacitanceLoss.
constexpr TableQuantity kPreference[] = {TableQuantity::Permittivity,    TableQuantity::PermittivityTanDelta,
                                         TableQuantity::Impedance,       TableQuantity::ImpedancePolar,
                                         TableQuantity::CapacitanceLoss, TableQuantity::CapacitanceConductance,
                                         TableQuantity::Modulus,         TableQuantity::Conductivity};

}  // namespace

TableHeader ReadTableHeader(const std::vector<TableLine>& before, Separator separator) {
  TableHeader header;
  // The last line naming two known quantities or more, else the last naming one
  // (a units line "Hz - -" names one).
  std::size_t namesAt = before.size();
  // namesAt equal to before.size() means "not found yet". For "Freq Z' Z''" followed by "Hz - -",
  // the pass for two steps over the units line, which has one known name, and stops at the names
  // line. With the pass for one alone, the units line would be taken for the names.
  for (const std::size_t least : {std::size_t{2}, std::size_t{1}}) {
    for (std::size_t i = before.size(); i-- > 0 && namesAt == before.size();) {
      // A temperature statement can hold a word such as "T", which classifies as a temperature
      // column and would pass for a names line in the second round.
      if (IsCommentOrBlank(before[i].text) || ReadTemperatureStatement(before[i].text)) continue;
      if (KnownQuantities(HeaderFields(before[i].text, separator)) >= least) namesAt = i;
    }
    if (namesAt != before.size()) break;
  }
  if (namesAt == before.size()) {
    // Judges just the nearest line that is neither a comment nor a temperature statement; the
    // break ends the search whether it fits or not, so a title further up is not mistaken for
    // names.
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
  for (std::size_t i = namesAt + 1; i < before.size(); ++i) {
    if (IsCommentOrBlank(before[i].text)) continue;
    // Split without merging: joining would turn "(Hz) (Ohm) (Ohm)" into one field, and the units
    // would no longer stand at the index of their column.
    header.units = SplitFields(before[i].text, separator);
    break;
  }
  return header;
}

ColumnChoice ChooseColumns(const TableHeader& header, const std::vector<std::string>& firstRow,
                           const TableImportOptions& options, std::string_view source) {
  const std::string file(source);
  ColumnChoice choice;
  // A row may have more fields than the header has names; those fields count as Unknown, so
  // callers need no range check.
  const auto quantityOf = [&](std::size_t i) {
    return i < header.names.size() ? ClassifyColumnName(header.names[i]) : ColumnQuantity::Unknown;
  };
  if (!options.columns.empty()) {
    if (options.columns.size() != 3 ||
        std::any_of(options.columns.begin(), options.columns.end(), [](const std::string& c) { return c.empty(); })) {
      throw CommandError(Tr("{}: --columns needs three columns (f, eps', eps''), e.g. 1,2,3 or Freq,Eps',Eps''", file));
    }
    for (std::size_t k = 0; k < 3; ++k) {
      choice.index[k] = ColumnFromOption(options.columns[k], header, firstRow.size(), file);
      for (std::size_t j = 0; j < k; ++j) {
        // Compared after resolving, so "1" and "Freq" are caught when both mean the first column.
        if (choice.index[j] == choice.index[k]) {
          throw CommandError(Tr("{}: --columns names column {} twice", file, choice.index[k] + 1));
        }
      }
    }
    // With neither --quantity nor a pair of recognised names, the quantity stays at permittivity
    // with Origin::Default.
    if (options.quantity) {
      choice.quantity = *options.quantity;
      choice.quantityOrigin = Origin::Option;
    } else if (const auto named = PairOf(quantityOf(choice.index[1]), quantityOf(choice.index[2]))) {
      choice.quantity = *named;
      choice.quantityOrigin = Origin::Header;
    }
  } else if (NamesAQuantity(header.names)) {
    // Names past the end of the row are left out, so an index that find returns is valid for
    // firstRow.
    const std::size_t columns = std::min(header.names.size(), firstRow.size());
    const auto find = [&](ColumnQuantity q) -> std::optional<std::size_t> {
      for (std::size_t i = 0; i < columns; ++i) {
        if (quantityOf(i) == q) return i;
      }
      return std::nullopt;
    };
    std::optional<std::size_t> f = find(ColumnQuantity::Frequency);
    // Angular frequency stands in only when no plain frequency is named; its unit is settled at
    // the end of the function.
    if (!f) f = find(ColumnQuantity::AngularFrequency);
    std::optional<TableQuantity> found;
    std::optional<std::size_t> a, b;
    // With --quantity this tries a single pair. Each round overwrites a and b, so after a failed
    // search they hold leftovers of the last pair and are looked up again below.
    for (TableQuantity q : kPreference) {
      if (options.quantity && q != *options.quantity) continue;
      const auto [qa, qb] = ColumnsOf(q);
      a = find(qa), b = find(qb);
      if (a && b) {
        found = q;
        break;
      }
    }
    if (!found) {
      // Skipped when --quantity is given. It has to come before the general message, which would
      // otherwise ask for eps' in a table that says "impedance".
      if (!options.quantity) RefuseOtherQuantities(header, file);
      // What is there of the quantity asked for, or of eps', eps''.
      const TableQuantity wanted = options.quantity.value_or(TableQuantity::Permittivity);
      const auto [qa, qb] = ColumnsOf(wanted);
      a = find(qa);
      b = find(qb);
      // A tan delta column serves as the second value of a permittivity, so it must not be
      // reported as missing.
      if (!b && wanted == TableQuantity::Permittivity) b = find(ColumnQuantity::TanDelta);
      const std::string parts(QuantityColumns(wanted));
      // The two column names are cut out of the QuantityColumns text at the comma and blank, so
      // that text has to keep the form "first, second".
      const std::string second =
          wanted == TableQuantity::Permittivity ? Tr("eps'' (or tan delta)") : parts.substr(parts.find(", ") + 2);
      // One missing column is reported at a time: the frequency, then the first value, then the
      // second.
      const std::string missing = !f ? Tr("frequency") : !a ? parts.substr(0, parts.find(',')) : second;
      std::string suggestion;
      // With the frequency in column 1, eps' in column 3 and no loss column, the suggestion reads
      // "1,3,B".
      if (f || a || b) {
        // Only the columns whose names fit; a letter stands for each one to choose.
        const std::string columns = (f ? std::to_string(*f + 1) : "F") + "," + (a ? std::to_string(*a + 1) : "A") +
                                    "," + (b ? std::to_string(*b + 1) : "B");
        suggestion =
            Tr("; choose them with --columns, e.g. --columns {} with the missing one's column number", columns);
      } else {
        suggestion = Tr("; choose them with --columns (three column numbers or names)");
      }
      throw CommandError(Tr("{}, line {}: the header names no {} column among {} (for the rows' columns){}", file,
                            header.namesLine, missing, NameList(header.names), suggestion));
    }
    // Both a and b hold a value here, because found is set only together with them.
    if (!f) {
      throw CommandError(
          Tr("{}, line {}: the header names no frequency column among {} (for the rows' columns); "
             "choose them with --columns, e.g. --columns F,{},{} with F the frequency's column number",
             file, header.namesLine, NameList(header.names), *a + 1, *b + 1));
    }
    choice.index = {*f, *a, *b};
    choice.quantity = *found;
    choice.quantityOrigin = options.quantity ? Origin::Option : Origin::Header;
  } else {
    std::size_t k = 0;
    // Empty cells are passed over: a row ";1;2;3" split at semicolons gives the indices 1, 2 and
    // 3.
    for (std::size_t i = 0; i < firstRow.size() && k < 3; ++i) {
      if (!firstRow[i].empty()) choice.index[k++] = i;
    }
    // Without a header, or with up to three unknown names, the choice by position stands.
    if (header.names.size() > 3) {
      // Four or more names, none of them known: the first three numbers could be anything, and none is suggested.
      throw CommandError(
          Tr("{}, line {}: the header names none of f, eps', eps'' (nor another quantity kvt reads) "
             "among {}; say which columns hold them with --columns (three column numbers or names) "
             "and, for another quantity, --quantity",
             file, header.namesLine, NameList(header.names)));
    }
    if (options.quantity) {
      choice.quantity = *options.quantity;
      choice.quantityOrigin = Origin::Option;
    }
  }
  for (std::size_t i = 0; i < header.names.size() && i < firstRow.size(); ++i) {
    if (quantityOf(i) != ColumnQuantity::Temperature) continue;
    // A column already chosen as f or a value, as --columns can do, is not used as the temperature
    // as well; the search goes on to the next one.
    if (std::find(choice.index.begin(), choice.index.end(), i) != choice.index.end()) continue;
    choice.temperature = i;
    choice.temperatureName = header.names[i];
    std::string unitText = header.names[i];
    // The unit may stand in the name, "T (C)", or in the units line, so both are searched as one
    // text.
    if (i < header.units.size()) unitText += " " + header.units[i];
    const std::optional<TemperatureUnit> unit = TemperatureUnitIn(unitText);
    choice.temperatureUnit = unit.value_or(TemperatureUnit::Kelvin);
    choice.temperatureUnitGiven = unit.has_value();
    break;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    if (choice.index[k] < header.names.size()) choice.name[k] = header.names[choice.index[k]];
  }

  if (IsPermittivity(choice.quantity)) {
    // --loss outranks the column's name, and both can change a quantity set by --quantity from one
    // permittivity form to the other.
    if (options.loss) {
      choice.quantity =
          *options.loss == LossColumn::TanDelta ? TableQuantity::PermittivityTanDelta : TableQuantity::Permittivity;
      choice.lossOrigin = Origin::Option;
    } else if (quantityOf(choice.index[2]) == ColumnQuantity::TanDelta) {
      choice.quantity = TableQuantity::PermittivityTanDelta;
      choice.lossOrigin = Origin::Header;
    }
  } else if (options.loss) {
    throw CommandError(
        Tr("{}: --loss says what the third column of a permittivity holds, but the columns hold {}; "
           "leave --loss out",
           file, QuantityText(choice.quantity)));
  }
  // Derived after the loss has been settled, so the flag agrees with the final quantity.
  choice.tanDelta = choice.quantity == TableQuantity::PermittivityTanDelta;
  for (int k = 0; k < 2; ++k) {
    const UnitKind kind = UnitKindOf(choice.quantity, k);
    // index[0] is the frequency, so value k sits at k + 1.
    const std::size_t column = choice.index[static_cast<std::size_t>(k) + 1];
    const std::string name = column < header.names.size() ? header.names[column] : "";
    std::optional<QuantityUnit> unit = QuantityUnitIn(name, kind);
    // The units line is asked only when the name gives no unit. An empty result means a unit that
    // does not fit the quantity, and one in the name is refused even if the units line has a
    // fitting one.
    if (unit && !unit->given && column < header.units.size()) unit = QuantityUnitIn(header.units[column], kind);
    if (!unit) {
      const std::string others =
          kind == UnitKind::Angle ? Tr(" or rad")
                                  : Tr(" with a prefix such as k, m, u, n or p") +
                                        (kind == UnitKind::SiemensPerMetre ? Tr(", per m or per cm") : std::string());
      throw CommandError(Tr("{}, line {}: column {} {} names a unit that is no unit of {} (kvt reads {}{})", file,
                            header.namesLine, column + 1, Quoted(name), QuantityText(choice.quantity),
                            std::string(SiUnitName(kind)), others));
    }
    choice.units[static_cast<std::size_t>(k)] = *unit;
  }

  const std::size_t fi = choice.index[0];
  std::string unitText = fi < header.names.size() ? header.names[fi] : "";
  if (fi < header.units.size()) unitText += " " + header.units[fi];
  choice.headerUnit = FrequencyUnitIn(unitText);
  // Reached when neither the name nor the units line gives a frequency unit: a column named
  // "omega" is then taken in rad/s.
  if (!choice.headerUnit && quantityOf(fi) == ColumnQuantity::AngularFrequency) {
    choice.headerUnit = FrequencyUnit::RadPerSecond;
  }
  // --f-unit comes first, then the header's unit; with neither, the unit stays Hz with
  // Origin::Default.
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
