/*
 * Turns the lines of a measurement table into blocks of rows, and puts what was read into words
 * for the user. ReadTable copies the first lines into a sample, tries the candidate separators on
 * it, then replays the sample and the reader's remaining lines through one Scan. The Scan carries
 * what outlasts a line: the state, a pending temperature, the last header and the open temperature
 * group. Refusals are thrown as CommandError with the file named first. TurnNegativeLoss works on
 * finished rows, after the reading.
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

namespace kvt {

namespace {

// The separator is decided on the first lines: enough lines of numbers, or
// the first megabytes when there are none.
constexpr int kSampleNumberLines = 64;
constexpr std::size_t kSampleBytes = 4u << 20;
// Lines before a block that the header is looked for in.
constexpr std::size_t kPreambleLines = 64;
// A temperature column that moves by more than this from the first row of a
// measurement starts the next one, unless the frequency sweep goes on in its
// direction (a temperature drifting during one sweep).
constexpr double kTemperatureStep = 0.5;
// The order breaks ties: max_element in ReadTable returns the first maximum, so when Tab and
// Blanks read equally many lines as numbers, Tab wins.
constexpr std::array kSeparators = {Separator::Tab, Separator::Semicolon, Separator::Comma, Separator::Blanks};

struct OwnedLine {
  int number = 0;
  std::string text;
};

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t\f\v") == std::string_view::npos; }

// Called when no separator gave a line of numbers. It looks for the line and separator with the
// most numeric fields, so that the message can show how near the file came; on a tie the earlier
// line stays, because the comparison is strict.
[[noreturn]] void RefuseWithoutRows(const std::vector<OwnedLine>& lines, const std::string& file) {
  const OwnedLine* best = nullptr;
  int bestCount = 0;
  for (const OwnedLine& line : lines) {
    if (IsCommentOrBlank(line.text)) continue;
    for (Separator separator : kSeparators) {
      int count = 0;
      for (const std::string& field : SplitFields(line.text, separator)) {
        if (ParseTableNumber(field, CommaIsDecimal(separator)).kind != TableNumberKind::NotANumber) ++count;
      }
      if (count > bestCount) best = &line, bestCount = count;
    }
  }
  if (best != nullptr) {
    throw CommandError(file + ": no line holds three numbers (f, eps', eps''); the most are " +
                       std::to_string(bestCount) + ", on line " + std::to_string(best->number) + ": " +
                       Excerpt(best->text));
  }
  const auto first = std::find_if(lines.begin(), lines.end(), [](const OwnedLine& l) { return !IsBlankLine(l.text); });
  throw CommandError(file + ": no line of numbers; this is no measurement table (line " +
                     std::to_string(first->number) + ": " + Excerpt(first->text) + ")");
}

// Two rows of one frequency; a table in rising or falling order (nearly
// every one) is checked without sorting.
void CheckDistinctFrequencies(const std::vector<TableRow>& rows, const std::string& file) {
  bool rising = true, falling = true;
  for (std::size_t i = 1; i < rows.size() && (rising || falling); ++i) {
    rising = rising && rows[i].point.f > rows[i - 1].point.f;
    falling = falling && rows[i].point.f < rows[i - 1].point.f;
  }
  if (rising || falling) return;
  // Indices are sorted, not the rows, which keep the file's order. Equal frequencies end up side
  // by side, and the stable sort leaves the earlier row first: f = 10, 20, 10 gives the order 0,
  // 2, 1, and the first and third rows are named.
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rows[a].point.f < rows[b].point.f; });
  for (std::size_t i = 1; i < order.size(); ++i) {
    const TableRow& a = rows[order[i - 1]];
    const TableRow& b = rows[order[i]];
    if (a.point.f != b.point.f) continue;
    throw CommandError(file + ": lines " + std::to_string(a.line) + " and " + std::to_string(b.line) +
                       " are two rows of f = " + Shown(a.point.f) +
                       " Hz; a measurement holds one row per frequency (remove one, or cut them off with "
                       "--f-min/--f-max)");
  }
}

// A state machine over the lines: Before until the first row, InRows while a block grows, After
// once a line or a stated temperature has ended it, and InRows again when the next block starts.
// Feed must get the lines in file order, then Finish is called once, as it moves the result out.
class Scan {
 public:
  Scan(std::string file, const TableImportOptions& options, Separator separator)
      : file_(std::move(file)), options_(options) {
    reading_.separator = separator;
  }

  void Feed(int number, std::string_view text) {
    if (IsCommentOrBlank(text)) {
      if (IsBlankLine(text)) return;
      // A comment amid the rows neither ends the block nor counts as skipped, unless it states a
      // temperature, which ends the block through OnTemperature.
      if (state_ != State::InRows) ++skipped_;
      if (const auto stated = ReadTemperatureStatement(text)) OnTemperature(*stated, number, text);
      return;
    }
    SplitLine(text);
    if (isRow_) {
      // Rows may resume after other text when a temperature was stated in between, or when the
      // last block has a temperature column. Otherwise the line that ended the block is taken for
      // a damaged row, and the message names that line rather than this one.
      if (state_ == State::After && !pendingTemperature_ && !reading_.blocks.back().choice.temperature) {
        throw CommandError(At(file_, endLine_.number) + Excerpt(endLine_.text) +
                           " is not a row of three numbers like the rows above it, yet rows follow on line " +
                           std::to_string(number) + "; correct that line, or keep one table in the file");
      }
      if (state_ != State::InRows) StartBlock();
      AddRow(number);
      return;
    }
    if (state_ == State::InRows) {
      // With --f-min at 100 Hz, a line "10 n/a n/a" in a table in hertz is no row, but its
      // frequency is readable and outside the window. It counts as read and the block goes on.
      if (OutsideWindowRow()) {
        ++reading_.blocks.back().rowsRead;
        return;
      }
      EndBlock(number, text);
    }
    // Counted after EndBlock, which sets the count to 0, so the line that ended the block is the
    // first one skipped.
    ++skipped_;
    if (const auto stated = ReadTemperatureStatement(text)) {
      OnTemperature(*stated, number, text);
      return;
    }
    preamble_.push_back({number, std::string(text)});
    if (preamble_.size() > kPreambleLines) preamble_.erase(preamble_.begin());
  }

  TableReading Finish() {
    // The mean temperature of the last group is stored when the group is closed, and no later line
    // will do that.
    CloseTemperatureGroup();
    reading_.skippedAfter = state_ == State::After ? skipped_ : 0;
    if (options_.temperatureK) {
      // One given temperature cannot serve several blocks. The message lists the first three
      // temperatures and then "...", with "unknown" for a block that has none.
      if (reading_.blocks.size() > 1) {
        std::string temperatures;
        for (std::size_t i = 0; i < reading_.blocks.size() && i < 3; ++i) {
          const auto& t = reading_.blocks[i].temperature;
          temperatures += (i == 0 ? "" : ", ") + (t ? Shown(t->kelvin) + " K" : std::string("unknown"));
        }
        if (reading_.blocks.size() > 3) temperatures += ", ...";
        throw CommandError(file_ + ": --temperature gives one temperature, but the table holds " +
                           std::to_string(reading_.blocks.size()) + " measurements (at " + temperatures +
                           "); leave --temperature out");
      }
      TableBlock& block = reading_.blocks.front();
      TableTemperature given{*options_.temperatureK, "--temperature", true};
      if (block.temperature) given.origin += "; the table says " + Shown(block.temperature->kelvin) + " K";
      block.temperature = given;
    }
    // Checked block by block, since the same frequency may well return at another temperature.
    for (const TableBlock& block : reading_.blocks) CheckDistinctFrequencies(block.rows, file_);
    return std::move(reading_);
  }

 private:
  enum class State { Before, InRows, After };

  // views_ and numbers_ from the line; isRow_: at least three numbers and no other text.
  void SplitLine(std::string_view text) {
    const Separator separator = reading_.separator;
    // views_ point into `text`, or into owned_ when the split needs strings of its own. Either way
    // they hold until the next line is split, so StartBlock and AddRow must run within the same
    // Feed.
    if (!SplitFieldViews(text, separator, views_)) {
      owned_ = SplitFields(text, separator);
      views_.assign(owned_.begin(), owned_.end());
    }
    numbers_.resize(views_.size());
    int count = 0;
    bool hasText = false;
    for (std::size_t i = 0; i < views_.size(); ++i) {
      // An empty cell is neither a number nor text: "1;2;;3" split at semicolons is still a row.
      // AddRow refuses it later if the empty cell is one of the columns in use.
      if (views_[i].empty()) {
        numbers_[i] = {};
        continue;
      }
      numbers_[i] = ParseTableNumber(views_[i], CommaIsDecimal(separator));
      if (numbers_[i].kind == TableNumberKind::NotANumber) {
        hasText = true;
      } else {
        ++count;
      }
    }
    isRow_ = !hasText && count >= 3;
  }

  // Gives nothing for a column the line lacks, an empty cell or text. NaN and infinities come back
  // as values, so callers that cannot use them must test for them.
  std::optional<double> Cell(std::size_t index) const {
    if (index >= views_.size() || views_[index].empty() || numbers_[index].kind == TableNumberKind::NotANumber) {
      return std::nullopt;
    }
    return numbers_[index].value;
  }

  bool OutsideWindow(double fHz) const {
    // The limits themselves are inside the window. NaN compares false on both sides and would
    // count as inside, which is why callers test for it first.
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
    if (state_ == State::InRows) EndBlock(number, text);
    // Kept until StartBlock takes it; a second statement before the next row replaces the first.
    pendingTemperature_ = TableTemperature{stated.kelvin, "line " + std::to_string(number), stated.unitGiven};
  }

  void EndBlock(int number, std::string_view text) {
    // Closed before the state changes hands, while the block that the group belongs to is still
    // the last one.
    CloseTemperatureGroup();
    state_ = State::After;
    endLine_ = {number, std::string(text)};
    skipped_ = 0;
  }

  void StartBlock() {
    std::vector<TableLine> before;
    for (const OwnedLine& line : preamble_) before.push_back({line.number, line.text});
    TableHeader header = ReadTableHeader(before, reading_.separator);
    // A series may print its header once, above the first block. A block without column names of
    // its own takes the last header that had some.
    if (header.names.empty() && lastHeader_) {
      header = *lastHeader_;
    } else if (!header.names.empty()) {
      lastHeader_ = header;
    }
    TableBlock block;
    // The fields of the first row go along with the header, so views_ must still hold that row
    // here.
    block.choice = ChooseColumns(header, std::vector<std::string>(views_.begin(), views_.end()), options_, file_);
    block.temperature = pendingTemperature_;
    block.skippedBefore = skipped_;
    reading_.blocks.push_back(std::move(block));
    pendingTemperature_.reset();
    preamble_.clear();
    skipped_ = 0;
    groupRows_ = 0;
    state_ = State::InRows;
  }

  void CloseTemperatureGroup() {
    // groupRows_ is above 0 only after AddRow has read a temperature column, so past this line the
    // column index can be dereferenced.
    if (reading_.blocks.empty() || groupRows_ == 0) return;
    TableBlock& block = reading_.blocks.back();
    const std::size_t column = *block.choice.temperature;
    std::string origin = "column " + std::to_string(column + 1);
    if (!block.choice.temperatureName.empty()) origin += " \"" + EscapeForMessage(block.choice.temperatureName) + "\"";
    // The mean over the rows inside the window replaces a temperature stated above the block. When
    // no row was inside, the stated one stays.
    block.temperature =
        TableTemperature{groupSum_ / static_cast<double>(groupRows_), origin, block.choice.temperatureUnitGiven};
    groupRows_ = 0;
  }

  void AddRow(int number) {
    // Marks are noted from all columns, and before the window is applied, so rows left out also
    // tell how the table writes its decimals.
    for (const TableNumber& n : numbers_) {
      reading_.decimalPoint = reading_.decimalPoint || n.decimalMark == '.';
      reading_.decimalComma = reading_.decimalComma || n.decimalMark == ',';
    }
    TableBlock* block = &reading_.blocks.back();
    const ColumnChoice& choice = block->choice;
    static constexpr const char* kQuantity[3] = {"f", "eps'", "eps''"};
    const auto empty = [&](std::size_t k) {
      return CommandError(At(file_, number) + "column " + std::to_string(choice.index[k] + 1) + " (" +
                          (choice.tanDelta && k == 2 ? "tan delta" : kQuantity[k]) + ") is empty");
    };
    const std::optional<double> f = Cell(choice.index[0]);
    if (!f) throw empty(0);
    // A NaN frequency would pass the window test and break the ordering that
    // CheckDistinctFrequencies sorts by.
    if (std::isnan(*f)) throw CommandError(At(file_, number) + "the frequency is not a number (NaN)");
    const double fHz = ToHertz(*f, choice.unit);
    // Counted before the window test, so that rowsRead includes the rows left out.
    ++block->rowsRead;
    // Returns before the other cells are looked at: an empty eps' outside the window is no reason
    // to refuse the table.
    if (OutsideWindow(fHz)) return;
    const std::optional<double> real = Cell(choice.index[1]);
    if (!real) throw empty(1);
    const std::optional<double> loss = Cell(choice.index[2]);
    if (!loss) throw empty(2);
    if (choice.temperature) {
      const std::optional<double> t = Cell(*choice.temperature);
      if (!t || !std::isfinite(*t)) {
        throw CommandError(At(file_, number) + "column " + std::to_string(*choice.temperature + 1) +
                           " (temperature) is " + (t ? "not a finite number" : "empty"));
      }
      const double kelvin = ToKelvin(*t, choice.temperatureUnit);
      // A sweep that goes on in its direction stays one measurement while the temperature drifts.
      const std::vector<TableRow>& rows = block->rows;
      // Rows at 100, 200 and 300 Hz with 250.0, 250.3 and 250.6 K stay together: the third is 0.6
      // K from the first, but the sweep is still rising. A return to 100 Hz at 260 K starts a new
      // block. Two rows are needed to give a direction, so a large step at the second row splits.
      const bool goesOn = groupRows_ >= 2 && rows.size() >= 2 &&
                          ((rows.back().point.f > rows[rows.size() - 2].point.f && fHz > rows.back().point.f) ||
                           (rows.back().point.f < rows[rows.size() - 2].point.f && fHz < rows.back().point.f));
      if (groupRows_ > 0 && !goesOn && std::fabs(kelvin - groupFirst_) > kTemperatureStep) {
        // The next temperature of the series: a measurement of its own.
        CloseTemperatureGroup();
        // The group had to be closed first, because its mean goes to the last block. The current
        // row was already counted there, so its count moves to the new block. push_back may move
        // the blocks in memory: `block` is fetched again, and `choice` and `rows` must not be used
        // from here on.
        TableBlock next;
        next.choice = block->choice;
        --block->rowsRead;
        reading_.blocks.push_back(std::move(next));
        block = &reading_.blocks.back();
        ++block->rowsRead;
      }
      // The step is measured from this first value, not from the row before, so slow changes add
      // up.
      if (groupRows_ == 0) groupFirst_ = kelvin, groupSum_ = 0.0;
      groupSum_ += kelvin;
      ++groupRows_;
    }
    block->rows.push_back({number, {fHz, *real, *loss}});
  }

  std::string file_;
  // Held by reference, so the options must outlive the Scan.
  const TableImportOptions& options_;
  TableReading reading_;
  State state_ = State::Before;
  std::vector<OwnedLine> preamble_;  // the last lines that are no rows, comments and temperatures, before a block
  int skipped_ = 0;                  // non-blank lines since the last row, or the start
  std::optional<TableTemperature> pendingTemperature_;
  OwnedLine endLine_;  // the line that ended the last block
  std::optional<TableHeader> lastHeader_;
  double groupFirst_ = 0.0, groupSum_ = 0.0;
  std::size_t groupRows_ = 0;
  std::vector<std::string_view> views_;
  std::vector<std::string> owned_;
  std::vector<TableNumber> numbers_;
  bool isRow_ = false;
};

}  // namespace

TableReading ReadTable(TableLineReader& lines, std::string_view source, const TableImportOptions& options) {
  const std::string file(source);
  std::vector<OwnedLine> sample;
  std::array<int, kSeparators.size()> counts{};
  std::size_t bytes = 0;
  int numberLines = 0;
  TableLine line;
  bool more = true;
  while ((more = lines.Next(line))) {
    // The text is copied because the sample has to be replayed after the reader has moved on.
    sample.push_back({line.number, std::string(line.text)});
    bytes += line.text.size();
    if (!IsCommentOrBlank(line.text)) {
      bool numbers = false;
      for (std::size_t k = 0; k < kSeparators.size(); ++k) {
        // A line can count for several separators at once, while numberLines below goes up once
        // for it.
        if (IsNumberLine(SplitFields(line.text, kSeparators[k]), kSeparators[k])) ++counts[k], numbers = true;
      }
      if (numbers && ++numberLines >= kSampleNumberLines) break;
    }
    if (bytes > kSampleBytes) break;
  }
  const auto best = static_cast<std::size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  if (counts[best] == 0) RefuseWithoutRows(sample, file);

  Scan scan(file, options, kSeparators[best]);
  // The sample goes through the same Feed as the rest, so comments, headers and temperatures in it
  // are handled alike. If the sampling loop broke off early, `more` is still true and reading
  // resumes at the line after the sample.
  for (const OwnedLine& l : sample) scan.Feed(l.number, l.text);
  sample.clear();
  while (more && lines.Next(line)) scan.Feed(line.number, line.text);
  return scan.Finish();
}

std::string DescribeReading(const TableReading& reading) {
  // Both marks are tested first, as each alone is also true then. "whole numbers" means that no
  // mark was noted, which also holds for a field such as "1e3".
  return "separator " + std::string(SeparatorName(reading.separator)) + ", " +
         (reading.decimalPoint && reading.decimalComma ? "decimal point and comma"
          : reading.decimalComma                       ? "decimal comma"
          : reading.decimalPoint                       ? "decimal point"
                                                       : "whole numbers");
}

namespace {

std::string OriginText(Origin origin) {
  return origin == Origin::Header ? " from the header" : origin == Origin::Option ? " from the option" : "";
}

}  // namespace

std::string DescribeColumns(const ColumnChoice& choice) {
  std::string s = "columns";
  for (std::size_t k = 0; k < 3; ++k) {
    s += (k == 0 ? " " : ", ") + std::to_string(choice.index[k] + 1);
    if (!choice.name[k].empty()) s += " \"" + EscapeForMessage(choice.name[k]) + "\"";
    if (k == 0) {
      s += " (f, " + std::string(FrequencyUnitName(choice.unit)) + OriginText(choice.unitOrigin);
      // The header's unit is mentioned when the option overrides a different one: "f, Hz from the
      // option; the header says kHz". If both agree there is nothing to point out.
      if (choice.unitOrigin == Origin::Option && choice.headerUnit && *choice.headerUnit != choice.unit) {
        s += "; the header says " + std::string(FrequencyUnitName(*choice.headerUnit));
      }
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
    s += choice.temperatureUnitGiven ? " (temperature)" : " (temperature, no unit: kelvin taken)";
  }
  return s;
}

bool TurnNegativeLoss(std::vector<TableRow>& rows, const std::string& file) {
  const TableRow* positive = nullptr;
  const TableRow* negative = nullptr;
  for (const TableRow& row : rows) {
    // The first row of each sign is kept, for the message. Zero counts as neither sign, so zeros
    // may stand among positive or negative values.
    if (row.point.epsImag > 0.0 && positive == nullptr) positive = &row;
    if (row.point.epsImag < 0.0 && negative == nullptr) negative = &row;
    if (positive != nullptr && negative != nullptr) break;
  }
  if (positive != nullptr && negative != nullptr) {
    throw CommandError(file + ": eps'' is positive on line " + std::to_string(positive->line) + " (" +
                       Shown(positive->point.epsImag) + ") but negative on line " + std::to_string(negative->line) +
                       " (" + Shown(negative->point.epsImag) +
                       "); a material needs one sign throughout (check those rows, or cut them off with "
                       "--f-min/--f-max)");
  }
  // Without a negative value, also when the loss is zero throughout, the rows stay untouched.
  if (negative == nullptr) return false;
  // Zero is set to 0.0 instead of being negated, which would give -0.0.
  for (TableRow& row : rows) row.point.epsImag = row.point.epsImag == 0.0 ? 0.0 : -row.point.epsImag;
  return true;
}

}  // namespace kvt
