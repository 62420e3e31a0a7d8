/*
 * Reads a text table into blocks of rows, one block per measurement, each row a frequency in Hz
 * and two values in SI units. ReadTable samples the first lines to settle the separator, then
 * feeds the sample and the remaining lines in order to a Scan, whose Finish closes the last block
 * and hands over the result. Scan collects non-row lines as a possible header, appends rows to its
 * newest block, and starts another when text or a temperature change divides them. A wide table is
 * transposed to tab-separated text and goes through the same path. Ambiguous input is refused with
 * a CommandError.
 */
#include "import/table_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "import/table_message.h"
#include "import/table_number.h"
#include "import/table_temperature.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/translation.h"

namespace kvt {

namespace {

// The separator is decided on the first lines: enough lines of numbers, or
// the first megabytes when there are none.
constexpr int kSampleNumberLines = 64;
// 4 * 1,048,576 = 4,194,304 bytes. ReadTable compares after adding a line, so the sample may pass
// this by one line.
constexpr std::size_t kSampleBytes = 4u << 20;
// Lines before a block that the header is looked for in.
constexpr std::size_t kPreambleLines = 64;
// A temperature column that moves by more than this from the first row of a
// measurement starts the next one, unless the frequency sweep goes on in its
// direction (a temperature drifting during one sweep).
constexpr double kTemperatureStep = 0.5;
// The order breaks ties: ReadTable takes the first separator with the highest count, and
// ReadWideTable the first one that fits.
constexpr std::array kSeparators = {Separator::Tab, Separator::Semicolon, Separator::Comma, Separator::Blanks};
// A table of no more lines than this, each of many numbers, may be one quantity per line.
constexpr std::size_t kWideLines = 8;

// Holds a copy of the text, so the line can be kept while further lines are read.
struct OwnedLine {
  int number = 0;
  std::string text;
};

// How the fields' numbers are written: the decimal mark, and a thousands
// mark when one was declared.
struct NumberForm {
  bool commaIsDecimal = false;
  char thousands = 0;
};

NumberForm FormOf(Separator separator, const TableImportOptions& options) {
  // A thousands mark settles the decimal mark as well, whatever --decimal-comma says: '.' between
  // groups leaves the comma as decimal mark, ',' leaves the point.
  if (options.thousands != 0) return {options.thousands == '.', options.thousands};
  return {options.decimalComma || CommaIsDecimal(separator), 0};
}

// "1,000,000.5" without its marks when they stand between groups of three digits; else the field as it is.
std::string WithoutThousands(std::string_view field, char mark) {
  // The sign is copied first, and the loop stops at the first character that is neither a digit
  // nor the mark. "1,000,000.5" passes groups of 1, 3 and 3 digits, stops at the point, and
  // becomes "1000000.5".
  std::string out;
  std::size_t i = field.starts_with('-') || field.starts_with('+') ? 1 : 0;
  out.append(field.substr(0, i));
  std::size_t group = 0;
  bool marked = false;
  for (; i < field.size() && ((field[i] >= '0' && field[i] <= '9') || field[i] == mark); ++i) {
    if (field[i] == mark) {
      // The first group has one to three digits and later ones exactly three; "1234,567" and
      // "1,00,000" come back unchanged, so the mark is not dropped from a number that is not
      // grouped.
      if (group == 0 || (marked && group != 3) || (!marked && group > 3)) return std::string(field);
      marked = true;
      group = 0;
      continue;
    }
    ++group;
    out += field[i];
  }
  // The last group has no mark after it to trigger the test in the loop, so "12,34" is caught
  // here.
  if (marked && group != 3) return std::string(field);
  out.append(field.substr(i));
  return out;
}

TableNumber ParseField(std::string_view field, NumberForm form) {
  if (form.thousands != 0 && field.find(form.thousands) != std::string_view::npos) {
    return ParseTableNumber(WithoutThousands(field, form.thousands), form.commaIsDecimal);
  }
  return ParseTableNumber(field, form.commaIsDecimal);
}

// Digits in groups of three with both marks ("1,000.5", "1.000,5", "12,345,678"): a thousands mark.
bool LooksGrouped(std::string_view field) {
  // A single mark alone is not enough, since "1,000" may as well be one with three decimals.
  // "1,000.5" counts: removing ',' gives "1000.5", which still holds the other mark, with only
  // digits after it.
  if (field.starts_with('-') || field.starts_with('+')) field.remove_prefix(1);
  for (char mark : {',', '.'}) {
    const char other = mark == ',' ? '.' : ',';
    const std::string plain = WithoutThousands(field, mark);
    // An equal length means no mark was removed, so this mark does not group the digits.
    if (plain.size() == field.size()) continue;
    const std::size_t decimal = plain.find(other);
    const std::string_view rest =
        std::string_view(plain).substr(decimal == std::string::npos ? plain.size() : decimal + 1);
    if (std::count(field.begin(), field.end(), mark) >= 2 || decimal != std::string::npos) {
      if (rest.find_first_not_of("0123456789") == std::string_view::npos) return true;
    }
  }
  return false;
}

// Empty fields are passed over, while one field of other text rules the line out. Written NaN and
// infinities count as numbers, so a row containing them is still seen as a row. Scan::SplitLine
// applies the same rule and has to stay in step with it.
bool NumberLine(const std::vector<std::string>& fields, NumberForm form) {
  int numbers = 0;
  for (const std::string& field : fields) {
    if (field.empty()) continue;
    if (ParseField(field, form).kind == TableNumberKind::NotANumber) return false;
    ++numbers;
  }
  return numbers >= 3;
}

// Fields of a line without the empty ones at its end (a trailing separator).
std::size_t FieldCount(const std::vector<std::string_view>& fields) {
  std::size_t n = fields.size();
  while (n > 0 && fields[n - 1].empty()) --n;
  return n;
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t\f\v") == std::string_view::npos; }

// Called when no sampled line is a row under an allowed separator. It looks for the most helpful
// explanation: a thousands mark, then a wide table, then too few numbers, then no numbers
// whatsoever.
[[noreturn]] void RefuseWithoutRows(const std::vector<OwnedLine>& lines, const std::string& file,
                                    const TableImportOptions& options) {
  const OwnedLine* best = nullptr;
  int bestCount = 0;
  for (const OwnedLine& line : lines) {
    if (IsCommentOrBlank(line.text)) continue;
    for (Separator separator : kSeparators) {
      int count = 0;
      std::string grouped;
      int others = 0;
      for (const std::string& field : SplitFields(line.text, separator)) {
        if (ParseField(field, FormOf(separator, options)).kind != TableNumberKind::NotANumber) {
          ++count;
        } else if (options.thousands == 0 && LooksGrouped(field)) {
          grouped = field;
        } else {
          ++others;
        }
      }
      // The thousands mark is blamed only if it is the line's sole obstacle: at least two plain
      // numbers and no other field that fails to parse.
      if (!grouped.empty() && others == 0 && count >= 2) {
        throw CommandError(At(file, line.number) +
                           Tr("\"{}\" holds a thousands mark; declare it with --thousands comma (1,000.5) or "
                              "--thousands point (1.000,5)",
                              EscapeForMessage(grouped)));
      }
      // The strict comparison keeps the earliest line, and for it the earliest separator, among
      // those with equally many numbers.
      if (count > bestCount) best = &line, bestCount = count;
    }
  }
  if (best != nullptr) {
    // A line such as "freq 1 10 100 1000 10000" has five numbers but is no row because of its
    // name, which is how a wide table looks.
    if (bestCount > 4 && !options.wide) {
      throw CommandError(
          Tr("{}: no line holds three numbers (f, eps', eps''); the most are {}, on line {}: {}; a "
             "line of a name and numbers may be one quantity per line: read such a wide table with "
             "--wide",
             file, bestCount, best->number, Excerpt(best->text)));
    }
    throw CommandError(Tr("{}: no line holds three numbers (f, eps', eps''); the most are {}, on line {}: {}", file,
                          bestCount, best->number, Excerpt(best->text)));
  }
  const auto first = std::find_if(lines.begin(), lines.end(), [](const OwnedLine& l) { return !IsBlankLine(l.text); });
  throw CommandError(Tr("{}: no line of numbers; this is no measurement table (line {}: {})", file, first->number,
                        Excerpt(first->text)));
}

// Two rows of one frequency; a table in rising or falling order (nearly
// every one) is checked without sorting.
void CheckDistinctFrequencies(const std::vector<TableRow>& rows, const std::string& file) {
  // Both flags stay true for zero or one row, which then returns early. The comparisons are
  // strict, so two equal neighbours clear both flags and lead to the sort.
  bool rising = true, falling = true;
  for (std::size_t i = 1; i < rows.size() && (rising || falling); ++i) {
    rising = rising && rows[i].point.f > rows[i - 1].point.f;
    falling = falling && rows[i].point.f < rows[i - 1].point.f;
  }
  if (rising || falling) return;
  // Indices are sorted instead of rows, so the rows keep their file order. The sort is stable, so
  // of two equal frequencies the earlier row is named first. NaN would break the ordering; AddRow
  // refuses it beforehand.
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rows[a].point.f < rows[b].point.f; });
  for (std::size_t i = 1; i < order.size(); ++i) {
    const TableRow& a = rows[order[i - 1]];
    const TableRow& b = rows[order[i]];
    if (a.point.f != b.point.f) continue;
    throw CommandError(
        Tr("{}: lines {} and {} are two rows of f = {} Hz; a measurement holds one row per frequency "
           "(remove one, or cut them off with --f-min/--f-max)",
           file, a.line, b.line, Shown(a.point.f)));
  }
}

// Reads one file with a settled separator. The state goes from Before to InRows, then to After and
// back to InRows for a further block; outside Before, reading_ has at least one block, which the
// uses of blocks.back() rely on. Lines have to be fed in file order, and Finish called once, at
// the end.
class Scan {
 public:
  Scan(std::string file, const TableImportOptions& options, Separator separator)
      : file_(std::move(file)), options_(options), form_(FormOf(separator, options)) {
    reading_.separator = separator;
  }

  void Feed(int number, std::string_view text) {
    if (IsCommentOrBlank(text)) {
      if (IsBlankLine(text)) return;
      // Comments among the rows are not counted as skipped, and they do not end a block unless
      // they state a temperature.
      if (state_ != State::InRows) ++skipped_;
      if (const auto stated = ReadTemperatureStatement(text)) {
        OnTemperature(*stated, number, text);
      } else if (const auto said = ReadCommentTemperature(text)) {
        OnTemperature(*said, number, text);
        // OnTemperature has just set pendingTemperature_, so it can be dereferenced.
        pendingTemperature_->origin += Tr(" (a comment)");
      }
      return;
    }
    // Set before SplitLine, which may throw a message naming number_.
    number_ = number;
    text_ = text;
    SplitLine(text);
    if (isRow_) {
      // Rows that resume after some text form a new measurement only if a temperature was stated
      // in between or a column gives it. Otherwise one damaged line would quietly split a single
      // table in two, so the line that ended the block is reported.
      if (state_ == State::After && !pendingTemperature_ && !reading_.blocks.back().choice.temperature) {
        throw CommandError(At(file_, endLine_.number) +
                           Tr("{} is not a row of three numbers like the rows above it, yet rows follow on line {}; "
                              "correct that line, or keep one table in the file",
                              Excerpt(endLine_.text), number));
      }
      if (state_ != State::InRows) StartBlock();
      AddRow(number);
      return;
    }
    if (state_ == State::InRows) {
      // Tested before the empty-cell check, so that a damaged row outside --f-min/--f-max is left
      // out instead of refused. It still counts as read.
      if (OutsideWindowRow()) {
        ++reading_.blocks.back().rowsRead;
        return;
      }
      // A row with a value missing is refused as a row, never taken for the end of the table.
      if (RowWithEmptyCell()) {
        AddRow(number);
        return;
      }
      // EndBlock sets skipped_ to zero and the increment below counts this line, so the line that
      // ends a block is the first skipped one after it.
      EndBlock(number, text);
    }
    ++skipped_;
    // So is one just before the first row; it is known only once that row comes.
    emptyCellLine_.reset();
    // Two or more numbers, no text and at least one empty field, as in "100;;3": perhaps a first
    // row with a missing value. Only the latest such line is kept, and StartBlock judges it once
    // the columns are known.
    if (!hasText_ && numbersInLine_ >= 2 && numbersInLine_ < views_.size()) {
      emptyCellLine_ = OwnedLine{number, std::string(text)};
    }
    if (const auto stated = ReadTemperatureStatement(text)) {
      OnTemperature(*stated, number, text);
      return;
    }
    // A line stating a temperature has returned above, so it does not reach the header search.
    preamble_.push_back({number, std::string(text)});
    if (preamble_.size() > kPreambleLines) preamble_.erase(preamble_.begin());
  }

  TableReading Finish() {
    // Repeats the check of EndBlock for a block that runs to the end of the file.
    if (!reading_.blocks.empty() && headerless_ && numbersPerRow_ > 4) RefuseHeaderless();
    CloseTemperatureGroup();
    reading_.skippedAfter = state_ == State::After ? skipped_ : 0;
    if (options_.temperatureK) {
      // One given temperature cannot stand for several measurements, so this is refused; the
      // message lists at most three of those found.
      if (reading_.blocks.size() > 1) {
        std::string temperatures;
        for (std::size_t i = 0; i < reading_.blocks.size() && i < 3; ++i) {
          const auto& t = reading_.blocks[i].temperature;
          temperatures += (i == 0 ? "" : ", ") + (t ? Shown(t->kelvin) + " K" : std::string(Tr("unknown")));
        }
        if (reading_.blocks.size() > 3) temperatures += ", ...";
        throw CommandError(
            Tr("{}: --temperature gives one temperature, but the table holds {} measurements (at "
               "{}); leave --temperature out",
               file_, reading_.blocks.size(), temperatures));
      }
      // ReadTable makes a Scan only after finding a line of numbers, so there is a first block.
      TableBlock& block = reading_.blocks.front();
      TableTemperature given{*options_.temperatureK, "--temperature", true};
      // The option wins over the table's own temperature, but the origin text keeps that value
      // visible.
      if (block.temperature) given.origin += Tr("; the table says {} K", Shown(block.temperature->kelvin));
      block.temperature = given;
    }
    // Checked per block, because a temperature series repeats the same frequencies in each
    // measurement.
    for (const TableBlock& block : reading_.blocks) CheckDistinctFrequencies(block.rows, file_);
    return std::move(reading_);
  }

 private:
  enum class State { Before, InRows, After };

  // views_ and numbers_ from the line; isRow_: at least three numbers and no other text.
  void SplitLine(std::string_view text) {
    const Separator separator = reading_.separator;
    // When the fields cannot be given as views of the text, owned_ holds copies and views_ points
    // into them. The views are therefore good only until the next call, and only while `text`
    // lives.
    if (!SplitFieldViews(text, separator, views_)) {
      owned_ = SplitFields(text, separator);
      views_.assign(owned_.begin(), owned_.end());
    }
    numbers_.resize(views_.size());
    int count = 0;
    bool hasText = false;
    grouped_.reset();
    for (std::size_t i = 0; i < views_.size(); ++i) {
      if (views_[i].empty()) {
        // numbers_ is reused from line to line, so an empty field has to clear the value left by
        // an earlier line.
        numbers_[i] = {};
        continue;
      }
      numbers_[i] = ParseField(views_[i], form_);
      if (numbers_[i].kind == TableNumberKind::NotANumber) {
        hasText = true;
        if (form_.thousands == 0 && LooksGrouped(views_[i])) grouped_ = i;
      } else {
        ++count;
      }
    }
    isRow_ = !hasText && count >= 3;
    hasText_ = hasText;
    numbersInLine_ = static_cast<std::size_t>(count);
    // A row but for a number written with a thousands mark: refused, never read as text or as two numbers.
    if (grouped_ && count + 1 >= 3) {
      // Empty fields count as NotANumber too, so exactly one means that the grouped field is the
      // only one without a number. For "100;1,000.5;2" the count is 2 and texts is 1, and the line
      // is refused instead of ending the block as text.
      std::size_t texts = 0;
      for (const TableNumber& n : numbers_) texts += n.kind == TableNumberKind::NotANumber ? 1 : 0;
      if (texts == 1) RefuseThousands(views_[*grouped_]);
    }
  }

  [[noreturn]] void RefuseThousands(std::string_view field) const {
    throw CommandError(At(file_, number_) +
                       Tr("\"{}\" holds a thousands mark; declare it with --thousands comma (1,000.5) or "
                          "--thousands point (1.000,5)",
                          EscapeForMessage(field)));
  }

  // Numbers and empty cells only, an empty one among the fields a row has, and f or a second number given.
  bool RowWithEmptyCell() const {
    if (hasText_) return false;
    bool gap = false;
    // Only the expected fields are looked at, so extra separators at the end of a line are no gap.
    // A line that merely stops short has no empty cell here and ends the block.
    for (std::size_t i = 0; i < views_.size() && i < fieldsExpected_; ++i) gap = gap || views_[i].empty();
    return gap && (numbersInLine_ >= 2 || Cell(reading_.blocks.back().choice.index[0]));
  }

  // Nullopt covers a field that is absent, empty or text. A written NaN or infinity is returned as
  // a value, and the caller has to test for it.
  std::optional<double> Cell(std::size_t index) const {
    if (index >= views_.size() || views_[index].empty() || numbers_[index].kind == TableNumberKind::NotANumber) {
      return std::nullopt;
    }
    return numbers_[index].value;
  }

  // Both limits belong to the window. NaN compares false with either and so counts as inside,
  // which is why the callers test for it separately.
  bool OutsideWindow(double fHz) const {
    return (options_.fMin && fHz < *options_.fMin) || (options_.fMax && fHz > *options_.fMax);
  }

  // A line that is no row but whose frequency lies outside the window: left out, not the end of the data.
  bool OutsideWindowRow() const {
    if (!options_.fMin && !options_.fMax) return false;
    const ColumnChoice& choice = reading_.blocks.back().choice;
    const std::optional<double> f = Cell(choice.index[0]);
    return f && !std::isnan(*f) && OutsideWindow(ToHertz(*f, choice.unit));
  }

  void OnTemperature(const StatedTemperature& stated, int number, std::string_view text) {
    // A temperature stated among the rows closes their block at once; the next row then opens a
    // block that takes the stated value.
    if (state_ == State::InRows) EndBlock(number, text);
    emptyCellLine_.reset();
    // A later statement replaces an earlier one that no block has used yet.
    pendingTemperature_ = TableTemperature{stated.kelvin, Tr("line {}", number), stated.unitGiven};
  }

  void EndBlock(int number, std::string_view text) {
    // AddRow holds back its refusal for the first few lines, so a block ending before that limit
    // is refused here.
    if (headerless_ && numbersPerRow_ > 4) RefuseHeaderless();
    CloseTemperatureGroup();
    state_ = State::After;
    endLine_ = {number, std::string(text)};
    skipped_ = 0;
  }

  // Runs with the block's first row already split into views_ and numbers_, since the columns and
  // the expected field count may come from it. The caller adds that row afterwards.
  void StartBlock() {
    std::vector<TableLine> before;
    for (const OwnedLine& line : preamble_) before.push_back({line.number, line.text});
    TableHeader header = ReadTableHeader(before, reading_.separator);
    // A block without a header of its own uses the last one seen, so a series may name its columns
    // once and then separate its blocks with temperature lines alone.
    if (header.names.empty() && lastHeader_) {
      header = *lastHeader_;
    } else if (!header.names.empty()) {
      lastHeader_ = header;
    }
    TableBlock block;
    block.choice = ChooseColumns(header, std::vector<std::string>(views_.begin(), views_.end()), options_, file_);
    if (!header.names.empty()) {
      std::vector<std::string_view> names(header.names.begin(), header.names.end());
      fieldsExpected_ = FieldCount(names);
      fieldsFrom_ = Tr("the header (line {}) names {}", header.namesLine,
                       TrCount("{} column", "{} columns", fieldsExpected_, fieldsExpected_));
    } else {
      fieldsExpected_ = FieldCount(views_);
      fieldsFrom_ = Tr("line {} has {}", number_, TrCount("{} field", "{} fields", fieldsExpected_, fieldsExpected_));
    }
    // Either a header or --columns says what the fields mean; without both, a row of more than
    // four numbers is not interpreted.
    headerless_ = header.names.empty() && options_.columns.empty() && !options_.wide;
    numbersPerRow_ = 0;
    for (const TableNumber& n : numbers_) numbersPerRow_ += n.kind == TableNumberKind::NotANumber ? 0 : 1;
    firstRowLine_ = number_;
    // A temperature column, if chosen, replaces this stated value when its group is closed.
    block.temperature = pendingTemperature_;
    block.skippedBefore = skipped_;
    reading_.blocks.push_back(std::move(block));
    pendingTemperature_.reset();
    preamble_.clear();
    skipped_ = 0;
    groupRows_ = 0;
    state_ = State::InRows;
    if (emptyCellLine_) {
      // Read as the block's first row, now that its columns are known: its empty cell is refused.
      const OwnedLine line = std::move(*emptyCellLine_);
      emptyCellLine_.reset();
      const int current = number_;
      // Reading the kept line overwrites views_, numbers_ and the line's number and text. The
      // current row is therefore restored and split again, because Feed adds it after this
      // returns.
      const std::string_view currentText = text_;
      number_ = line.number;
      text_ = line.text;
      SplitLine(line.text);
      // This normally throws for the empty cell. It can return, for instance, when the frequency
      // lies outside the window, and reading then goes on.
      AddRow(line.number);
      number_ = current;
      text_ = currentText;
      SplitLine(currentText);
    }
  }

  void CloseTemperatureGroup() {
    // groupRows_ rises only in blocks with a temperature column, so the dereference below holds.
    // Setting it to zero at the end makes a second call do nothing.
    if (reading_.blocks.empty() || groupRows_ == 0) return;
    TableBlock& block = reading_.blocks.back();
    const std::size_t column = *block.choice.temperature;
    std::string origin = Tr("column {}", column + 1);
    if (!block.choice.temperatureName.empty()) origin += " \"" + EscapeForMessage(block.choice.temperatureName) + "\"";
    // The block gets the mean of its rows: 300.0, 300.2 and 300.4 K give 300.2 K.
    block.temperature =
        TableTemperature{groupSum_ / static_cast<double>(groupRows_), origin, block.choice.temperatureUnitGiven};
    groupRows_ = 0;
  }

  // Lines of many numbers and no header: one line each of a few quantities (a wide table), or a table
  // whose columns nobody named. Neither is guessed at.
  [[noreturn]] void RefuseHeaderless() const {
    // Three lines of 50 numbers are far wider than long (50 >= 2 * 3) and get the --wide hint.
    // Three lines of five do not (5 < 6) and get the message about unnamed columns.
    if (headerlessRows_ <= kWideLines && numbersPerRow_ >= 2 * headerlessRows_) {
      throw CommandError(
          TrCount("{}: the table has no header and {} line of {} numbers (line {} the first): one "
                  "quantity per line, a wide table; read it with --wide (a line of f, then lines of "
                  "the two values) or say which columns hold f, eps', eps'' with --columns",
                  "{}: the table has no header and {} lines of {} numbers (line {} the first): one "
                  "quantity per line, a wide table; read it with --wide (a line of f, then lines of "
                  "the two values) or say which columns hold f, eps', eps'' with --columns",
                  headerlessRows_, file_, headerlessRows_, numbersPerRow_, firstRowLine_));
    }
    throw CommandError(At(file_, firstRowLine_) +
                       Tr("the line holds {} numbers and the table has no header naming them; say which columns "
                          "hold f, eps', eps'' with --columns",
                          numbersPerRow_));
  }

  // One decimal mark throughout; a point and a comma both read as one is a thousands mark misread.
  void CheckDecimalMarks(int number) {
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
      const char mark = numbers_[i].decimalMark;
      if (mark == 0) continue;
      // The first of each mark is remembered for the whole file, so a clash between two blocks is
      // found as well.
      if (mark == '.' && !pointSeen_) pointSeen_ = OwnedLine{number, std::string(views_[i])};
      if (mark == ',' && !commaSeen_) commaSeen_ = OwnedLine{number, std::string(views_[i])};
      reading_.decimalPoint = reading_.decimalPoint || mark == '.';
      reading_.decimalComma = reading_.decimalComma || mark == ',';
    }
    if (pointSeen_ && commaSeen_) {
      const OwnedLine& later = pointSeen_->number >= commaSeen_->number ? *pointSeen_ : *commaSeen_;
      throw CommandError(At(file_, later.number) +
                         Tr("\"{}\" (line {}) has a comma where \"{}\" (line {}) has a decimal point: one of them is "
                            "a thousands mark; declare it with --thousands comma or --thousands point",
                            EscapeForMessage(commaSeen_->text), commaSeen_->number, EscapeForMessage(pointSeen_->text),
                            pointSeen_->number));
    }
  }

  // Every row has the fields of the header, or of the first row without one; a comma that may be a decimal
  // mark as well as the separator is said to be so.
  void CheckFieldCount(int number) {
    // Empty cells that end a row are its empty values, said so by the caller, when the row has every field.
    const std::size_t fields = std::max(FieldCount(views_), std::min(views_.size(), fieldsExpected_));
    // With commas as both marks, "1,05,2,3" splits into four whole numbers. The signs of this are
    // that no field has a decimal point, and that the field count is off or a field such as "05"
    // starts with a zero.
    bool whole = true, leadingZero = false;
    for (std::size_t i = 0; i < views_.size(); ++i) {
      const std::string_view v = views_[i];
      if (v.find_first_not_of("+-0123456789") != std::string_view::npos) whole = false;
      if (v.size() > 1 && v[0] == '0') leadingZero = true;
    }
    // A declared separator removes the doubt, and a wrong count then gets the plain message below.
    const bool ambiguous = reading_.separator == Separator::Comma && !options_.separator && whole &&
                           (fields != fieldsExpected_ || leadingZero);
    if (ambiguous) {
      throw CommandError(At(file_, number) +
                         Tr("{}: a comma here may be a decimal mark as well as the separator; say which with "
                            "--decimal-comma (the separator then a tab, semicolon or blanks) or --separator comma",
                            Excerpt(text_)));
    }
    if (fields == fieldsExpected_) return;
    throw CommandError(At(file_, number) +
                       TrCount("the row has {} field but {}; every row needs as many (correct the line, or choose "
                               "the columns with --columns)",
                               "the row has {} fields but {}; every row needs as many (correct the line, or choose "
                               "the columns with --columns)",
                               fields, fields, fieldsFrom_));
  }

  // The order of the checks matters: the frequency is read first, and a row outside the window
  // returns before its field count and values are examined. A user can therefore cut off damaged
  // rows with --f-min and --f-max.
  void AddRow(int number) {
    CheckDecimalMarks(number);
    TableBlock* block = &reading_.blocks.back();
    const ColumnChoice& choice = block->choice;
    // Builds the error and leaves the throwing to the caller. For k = 1 and 2 the column's symbol
    // is the part of "Z', Z''" before or after the ", ".
    const auto empty = [&](std::size_t k) {
      const std::string names(QuantityColumns(choice.quantity));
      const std::string what = k == 0   ? "f"
                               : k == 1 ? names.substr(0, names.find(", "))
                                        : names.substr(names.find(", ") + 2);
      return CommandError(At(file_, number) + Tr("column {} ({}) is empty", choice.index[k] + 1, what));
    };
    const std::optional<double> f = Cell(choice.index[0]);
    if (!f) throw empty(0);
    if (std::isnan(*f)) throw CommandError(At(file_, number) + Tr("the frequency is not a number (NaN)"));
    const double fHz = ToHertz(*f, choice.unit);
    // Counted before the window test, so rowsRead includes rows that are left out of `rows`.
    ++block->rowsRead;
    if (OutsideWindow(fHz)) return;
    CheckFieldCount(number);
    // Such rows are not stored, only counted, so that the refusal can tell a wide table from a
    // long one. The ninth line settles it as long.
    if (headerless_ && numbersPerRow_ > 4) {
      ++headerlessRows_;
      if (headerlessRows_ > kWideLines) RefuseHeaderless();
      return;
    }
    const std::optional<double> real = Cell(choice.index[1]);
    if (!real) throw empty(1);
    const std::optional<double> loss = Cell(choice.index[2]);
    if (!loss) throw empty(2);
    // Values of a quantity with units in SI units (a factor of 1 for the permittivity); taken before a new
    // block may move `choice`.
    const double real0 = *real * choice.units[0].toSi, loss0 = *loss * choice.units[1].toSi;
    if (choice.temperature) {
      const std::optional<double> t = Cell(*choice.temperature);
      if (!t || !std::isfinite(*t)) {
        throw CommandError(At(file_, number) +
                           (t ? Tr("column {} (temperature) is not a finite number", *choice.temperature + 1)
                              : Tr("column {} (temperature) is empty", *choice.temperature + 1)));
      }
      const double kelvin = ToKelvin(*t, choice.temperatureUnit);
      // A sweep that goes on in its direction stays one measurement while the temperature drifts.
      const std::vector<TableRow>& rows = block->rows;
      // Two rows are needed to know the direction. After 10 and 100 Hz, 1000 Hz goes on and stays
      // in the block even if the temperature moved by 1 K; a return to 10 Hz does not go on.
      const bool goesOn = groupRows_ >= 2 && rows.size() >= 2 &&
                          ((rows.back().point.f > rows[rows.size() - 2].point.f && fHz > rows.back().point.f) ||
                           (rows.back().point.f < rows[rows.size() - 2].point.f && fHz < rows.back().point.f));
      // Compared with the group's first row, not the previous one, so small steps add up: from
      // 300.0 K, 300.4 stays and 300.6 starts a new block unless the sweep goes on.
      if (groupRows_ > 0 && !goesOn && std::fabs(kelvin - groupFirst_) > kTemperatureStep) {
        // The next temperature of the series: a measurement of its own.
        CloseTemperatureGroup();
        TableBlock next;
        next.choice = block->choice;
        // This row was counted for the old block above; its count moves to the new one.
        --block->rowsRead;
        reading_.blocks.push_back(std::move(next));
        // push_back may move the blocks in memory, so the pointer is taken again; `choice` and
        // `rows` must not be used from here on.
        block = &reading_.blocks.back();
        ++block->rowsRead;
      }
      // The first row of a group sets the reference for the step test and restarts the sum.
      if (groupRows_ == 0) groupFirst_ = kelvin, groupSum_ = 0.0;
      groupSum_ += kelvin;
      ++groupRows_;
    }
    // Whatever the quantity, the two values go into the point as read, apart from the unit factor;
    // a tan delta, for example, is not yet multiplied by eps'.
    block->rows.push_back({number, {fHz, real0, loss0}});
  }

  std::string file_;
  // Held by reference, so the options have to outlive the scan.
  const TableImportOptions& options_;
  TableReading reading_;
  State state_ = State::Before;
  std::vector<OwnedLine> preamble_;  // the last lines that are no rows, comments and temperatures, before a block
  int skipped_ = 0;                  // non-blank lines since the last row, or the start
  // Waits for the next StartBlock, which moves it into the block.
  std::optional<TableTemperature> pendingTemperature_;
  OwnedLine endLine_;  // the line that ended the last block
  std::optional<TableHeader> lastHeader_;
  double groupFirst_ = 0.0, groupSum_ = 0.0;
  std::size_t groupRows_ = 0;
  // Point into the fed text or into owned_.
  std::vector<std::string_view> views_;
  std::vector<std::string> owned_;
  std::vector<TableNumber> numbers_;
  bool isRow_ = false;
  bool hasText_ = false;                    // a field that is no number
  std::size_t numbersInLine_ = 0;           // fields that are numbers
  std::optional<OwnedLine> emptyCellLine_;  // numbers with an empty cell, the last line before any row
  NumberForm form_;
  int number_ = 0;                      // of the line being read
  std::string_view text_;               // its text
  std::optional<std::size_t> grouped_;  // a field written with a thousands mark
  std::size_t fieldsExpected_ = 0;
  std::string fieldsFrom_;  // "the header (line 3) names 3 columns"
  bool headerless_ = false;
  std::size_t numbersPerRow_ = 0, headerlessRows_ = 0;
  int firstRowLine_ = 0;
  std::optional<OwnedLine> pointSeen_, commaSeen_;
};

// One quantity per line: the lines of numbers (each perhaps after a name)
// turned into the columns of a table and read as one. Its rows are named by
// their position in the lines ("value 7").
TableReading ReadWideTable(TableLineReader& lines, const std::string& file, const TableImportOptions& options) {
  // The text here is not the file's line but its values joined by tabs, without the name.
  std::vector<OwnedLine> quantities;
  std::vector<std::string> names;
  std::optional<Separator> separator = options.separator;
  std::optional<TableTemperature> temperature;
  TableLine line;
  while (lines.Next(line)) {
    if (IsCommentOrBlank(line.text)) {
      if (const auto stated = ReadTemperatureStatement(line.text)) {
        temperature = TableTemperature{stated->kelvin, Tr("line {}", line.number), stated->unitGiven};
      } else if (const auto said = ReadCommentTemperature(line.text)) {
        temperature = TableTemperature{said->kelvin, Tr("line {}", line.number) + Tr(" (a comment)"), true};
      }
      continue;
    }
    if (!separator) {
      for (Separator candidate : kSeparators) {
        // A comma that is part of the numbers cannot separate them as well.
        if (candidate == Separator::Comma && (options.decimalComma || options.thousands != 0)) continue;
        std::vector<std::string> fields = SplitFields(line.text, candidate);
        const NumberForm form = FormOf(candidate, options);
        // A name may come first.
        if (!fields.empty() && ParseField(fields.front(), form).kind == TableNumberKind::NotANumber) {
          fields.erase(fields.begin());
        }
        if (NumberLine(fields, form)) {
          // The first line of numbers settles the separator for the whole file; there is no count
          // over a sample as in ReadTable.
          separator = candidate;
          break;
        }
      }
    }
    if (!separator) continue;
    std::vector<std::string> fields = SplitFields(line.text, *separator);
    const NumberForm form = FormOf(*separator, options);
    std::string name;
    if (!fields.empty() && ParseField(fields.front(), form).kind == TableNumberKind::NotANumber) {
      name = fields.front();
      fields.erase(fields.begin());
    }
    if (!NumberLine(fields, form)) continue;
    quantities.push_back({line.number, {}});
    names.push_back(name);
    // Empty fields are kept between their tabs, so later values do not shift to another position.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      quantities.back().text += (i == 0 ? "" : "\t") + fields[i];
    }
  }
  if (quantities.size() < 3) {
    throw CommandError(
        TrCount("{}: --wide reads a line of f and lines of the two values, but the file has {} line "
                "of numbers",
                "{}: --wide reads a line of f and lines of the two values, but the file has {} lines "
                "of numbers",
                quantities.size(), file, quantities.size()));
  }
  // The columns: all lines of numbers, the first three unless --columns names others (by line).
  std::vector<std::vector<std::string>> columns;
  std::size_t values = 0;
  for (const OwnedLine& q : quantities) {
    columns.push_back(SplitFields(q.text, Separator::Tab));
    // The transposition below indexes all columns up to `values`, so their lengths have to agree.
    if (columns.size() > 1 && columns.back().size() != columns.front().size()) {
      throw CommandError(At(file, q.number) + TrCount("the line holds {} value but line {} holds {}; a wide table "
                                                      "has as many on every line",
                                                      "the line holds {} values but line {} holds {}; a wide table "
                                                      "has as many on every line",
                                                      columns.back().size(), columns.back().size(),
                                                      quantities.front().number, columns.front().size()));
    }
    values = columns.back().size();
  }
  // A header is written only if all lines have a name, since a partly named one would leave
  // columns without a heading.
  const bool named = std::all_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); });
  std::string text;
  if (named) {
    for (std::size_t k = 0; k < names.size(); ++k) text += (k == 0 ? "" : "\t") + names[k];
    text += '\n';
  }
  // Row v takes the vth value of each line: "f 1 10 100", "a 5 4 3" and "b 7 8 9" become the rows
  // 1 5 7, 10 4 8 and 100 3 9.
  for (std::size_t v = 0; v < values; ++v) {
    for (std::size_t k = 0; k < columns.size(); ++k) text += (k == 0 ? "" : "\t") + columns[k][v];
    text += '\n';
  }
  TableImportOptions transposed = options;
  // Clearing `wide` keeps ReadTable from coming back here; the tab matches the text just built.
  transposed.wide = false;
  transposed.separator = Separator::Tab;
  TableLineReader rows(text, file);
  // Messages will number the lines of the transposed text, so the file's name carries the rule for
  // finding the value in the real file.
  const std::string shown = file + (named ? " (read --wide: line 1 the names, line N + 1 the Nth value of each line)"
                                          : " (read --wide: line N the Nth value of each line)");
  TableReading reading = ReadTable(rows, shown, transposed);
  // Report the separator found in the file, not the tab used in between.
  reading.separator = *separator;
  reading.wide = true;
  for (TableBlock& block : reading.blocks) {
    // A temperature from the comments only fills in where the transposed table gave none.
    if (!block.temperature) block.temperature = temperature;
  }
  if (options.temperatureK && reading.blocks.size() == 1) {
    reading.blocks.front().temperature = TableTemperature{*options.temperatureK, "--temperature", true};
  }
  return reading;
}

}  // namespace

TableReading ReadTable(TableLineReader& lines, std::string_view source, const TableImportOptions& options) {
  const std::string file(source);
  const bool commaIsMark = options.decimalComma || options.thousands != 0;
  // Either thousands mark conflicts with a comma separator: ',' is then the grouping mark, and '.'
  // makes the comma the decimal mark.
  if (options.separator == Separator::Comma && commaIsMark) {
    throw CommandError(
        options.decimalComma
            ? Tr("{}: a comma cannot be the separator and the decimal mark at once; leave --separator comma or "
                 "--decimal-comma out",
                 file)
            : Tr("{}: a comma cannot be the separator and a number's mark at once; leave --separator comma or "
                 "--thousands out",
                 file));
  }
  if (options.wide) return ReadWideTable(lines, file, options);
  // The separators that may be: the one declared, else all but a comma that is a number's mark.
  std::array<bool, kSeparators.size()> allowed{};
  for (std::size_t k = 0; k < kSeparators.size(); ++k) {
    allowed[k] =
        options.separator ? kSeparators[k] == *options.separator : !(kSeparators[k] == Separator::Comma && commaIsMark);
  }
  std::vector<OwnedLine> sample;
  // One line may be a line of numbers under several separators, so each allowed one gets its own
  // count and the highest wins.
  std::array<int, kSeparators.size()> counts{};
  std::size_t bytes = 0;
  int numberLines = 0;
  TableLine line;
  bool more = true;
  // `more` stays true when the sample limit ends the loop and turns false at the end of the input,
  // so the reader is not asked again after its end.
  while ((more = lines.Next(line))) {
    sample.push_back({line.number, std::string(line.text)});
    bytes += line.text.size();
    if (!IsCommentOrBlank(line.text)) {
      bool numbers = false;
      for (std::size_t k = 0; k < kSeparators.size(); ++k) {
        if (allowed[k] && NumberLine(SplitFields(line.text, kSeparators[k]), FormOf(kSeparators[k], options))) {
          ++counts[k], numbers = true;
        }
      }
      if (numbers && ++numberLines >= kSampleNumberLines) break;
    }
    if (bytes > kSampleBytes) break;
  }
  // max_element returns the first maximum, so a tie goes to the earlier entry of kSeparators.
  const auto best = static_cast<std::size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  if (counts[best] == 0) RefuseWithoutRows(sample, file, options);

  Scan scan(file, options, kSeparators[best]);
  // The sampled lines are already taken from the reader, so they are fed from their copies before
  // the rest.
  for (const OwnedLine& l : sample) scan.Feed(l.number, l.text);
  // Scan may still have views into these strings, but it splits the next line before using them,
  // and Finish does not read them.
  sample.clear();
  while (more && lines.Next(line)) scan.Feed(line.number, line.text);
  return scan.Finish();
}

// Tells the user how the file was understood. "Whole numbers" means that no row read had a decimal
// mark in any field.
std::string DescribeReading(const TableReading& reading) {
  return std::string(reading.wide ? Tr("one quantity per line (--wide), ") : "") +
         Tr("separator {}", Tr(SeparatorName(reading.separator).data())) + ", " +
         (reading.decimalPoint && reading.decimalComma ? Tr("decimal point and comma")
          : reading.decimalComma                       ? Tr("decimal comma")
          : reading.decimalPoint                       ? Tr("decimal point")
                                                       : Tr("whole numbers"));
}

namespace {

std::string OriginText(Origin origin) {
  return origin == Origin::Header ? Tr(" from the header") : origin == Origin::Option ? Tr(" from the option") : "";
}

// A value column's name as the summary shows it: the symbols as they are, the phase in words.
std::string ColumnWord(const std::string& name) { return name == "phase" ? Tr(TrMark("phase")) : name; }

}  // namespace

std::string DescribeColumns(const ColumnChoice& choice) {
  std::string s = Tr("columns");
  for (std::size_t k = 0; k < 3; ++k) {
    // Column numbers are shown 1-based, as --columns takes them, while index is 0-based.
    s += (k == 0 ? " " : ", ") + std::to_string(choice.index[k] + 1);
    if (!choice.name[k].empty()) s += " \"" + EscapeForMessage(choice.name[k]) + "\"";
    if (k == 0) {
      s += " (f, " + std::string(FrequencyUnitName(choice.unit)) + OriginText(choice.unitOrigin);
      // An option that overrides a different unit in the header is pointed out, because it
      // rescales all frequencies.
      if (choice.unitOrigin == Origin::Option && choice.headerUnit && *choice.headerUnit != choice.unit) {
        s += Tr("; the header says {}", std::string(FrequencyUnitName(*choice.headerUnit)));
      }
      s += ")";
    } else if (!IsPermittivity(choice.quantity)) {
      const std::string names(QuantityColumns(choice.quantity));
      // units covers the two value columns only, hence k - 1. An impedance column without a name
      // reads, for example, "2 (Z', kOhm from the header)".
      const QuantityUnit& unit = choice.units[k - 1];
      s += " (" + ColumnWord(k == 1 ? names.substr(0, names.find(", ")) : names.substr(names.find(", ") + 2));
      if (UnitKindOf(choice.quantity, static_cast<int>(k) - 1) != UnitKind::None) {
        s += ", " + unit.name + (unit.given ? Tr(" from the header") : Tr(" (no unit named: {} taken)", unit.name));
      }
      // --quantity applies to both value columns but is mentioned once, at the first.
      if (k == 1 && choice.quantityOrigin == Origin::Option) s += ", --quantity";
      s += ")";
    } else if (k == 1) {
      s += " (eps')";
    } else {
      s += choice.tanDelta ? " (tan delta" + OriginText(choice.lossOrigin) + ", eps'' = eps' tan delta)" : " (eps'')";
    }
  }
  if (choice.temperature) {
    s += ", " + std::to_string(*choice.temperature + 1);
    if (!choice.temperatureName.empty()) s += " \"" + EscapeForMessage(choice.temperatureName) + "\"";
    s += choice.temperatureUnitGiven ? Tr(" (temperature)") : Tr(" (temperature, no unit: kelvin taken)");
  }
  return s;
}

// Makes a loss written as negative throughout positive, and returns whether it did. Zeros fit
// either sign, and mixed signs are refused before any row is changed.
bool TurnNegativeLoss(std::vector<TableRow>& rows, const std::string& file) {
  const TableRow* positive = nullptr;
  const TableRow* negative = nullptr;
  // Finds the first row of each sign, which the message quotes; the loop stops as soon as both are
  // known.
  for (const TableRow& row : rows) {
    if (row.point.epsImag > 0.0 && positive == nullptr) positive = &row;
    if (row.point.epsImag < 0.0 && negative == nullptr) negative = &row;
    if (positive != nullptr && negative != nullptr) break;
  }
  if (positive != nullptr && negative != nullptr) {
    throw CommandError(
        Tr("{}: eps'' is positive on line {} ({}) but negative on line {} ({}); a material needs "
           "one sign throughout (check those rows, or cut them off with --f-min/--f-max)",
           file, positive->line, Shown(positive->point.epsImag), negative->line, Shown(negative->point.epsImag)));
  }
  if (negative == nullptr) return false;
  // Zero is written as 0.0 because negating it would give -0.0.
  for (TableRow& row : rows) row.point.epsImag = row.point.epsImag == 0.0 ? 0.0 : -row.point.epsImag;
  return true;
}

}  // namespace kvt
