/*
 * Checks table rows before they are written by doing the rounding itself: each value is formatted
 * as the data file would hold it, parsed back and compared with the original. Frequencies are also
 * matched across rows by their written text, since two different ones can round to the same
 * number. What is found is gathered in one list and ordered by line at the end.
 */
#include "import/table_rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "model/fixed_point.h"
#include "model/number_text.h"
#include "model/translation.h"

namespace kvt {

namespace {

struct Written {
  std::string text;
  double value = 0.0;
};

// What the data file's writer makes of the value.
Written AsWritten(double value, int decimals) {
  Written w{FormatFixed(value, decimals), 0.0};
  // Text that does not parse leaves the value at 0.0.
  std::from_chars(w.text.data(), w.text.data() + w.text.size(), w.value);
  return w;
}

std::string Shown(double value) { return SignificantNumber(value, 6); }

// "line 5: ", or "row 5: " for a measurement's rows.
std::string Line(std::string_view lineWord, int n) {
  return lineWord == "row" ? Tr("row {}: ", n) : Tr("line {}: ", n);
}
std::string Lines(std::string_view lineWord, int a, int b) {
  return lineWord == "row" ? Tr("rows {} and {}: ", a, b) : Tr("lines {} and {}: ", a, b);
}

void CheckValue(const char* name, double value, int line, std::string_view lineWord,
                std::vector<RoundingLoss>& losses) {
  const Written w = AsWritten(value, 3);
  // The limit is relative: 0.0126 becomes 0.013, off by 0.0004 against an allowed 0.000126, and is
  // reported. An exact 0 passes.
  if ((value != 0.0 && w.value == 0.0) || std::fabs(w.value - value) > 0.01 * std::fabs(value)) {
    losses.push_back({line, Line(lineWord, line) + Tr("{} = {} would be written as {}", name, Shown(value), w.text)});
  }
}

}  // namespace

std::vector<RoundingLoss> FindRoundingLosses(const std::vector<TableRow>& rows, std::string_view lineWord) {
  std::vector<RoundingLoss> losses;
  std::map<std::string, const TableRow*> byWrittenFrequency;
  for (const TableRow& row : rows) {
    const double f = row.point.f;
    const Written w = AsWritten(f, 0);
    if (w.value == 0.0 || std::fabs(w.value - f) > 0.01 * std::fabs(f)) {
      // 0.3 Hz becomes 0 and is firm; 1.4 Hz becomes 1 and is not; 0.996 Hz becomes 1 within 1 %
      // and is not reported.
      const bool subHertz = f < 1.0;
      losses.push_back({row.line,
                        Line(lineWord, row.line) + Tr("f = {} Hz would be written as {} Hz", Shown(f), w.text),
                        subHertz, subHertz});
    }
    if (w.value != 0.0) {
      // The first row with a text stays in the map, so a third equal one is paired with the first
      // again.
      if (const auto [it, added] = byWrittenFrequency.emplace(w.text, &row); !added) {
        losses.push_back(
            {std::min(row.line, it->second->line),
             Lines(lineWord, it->second->line, row.line) +
                 Tr("f = {} Hz and {} Hz would both be written as {} Hz", Shown(it->second->point.f), Shown(f), w.text),
             true, false});
      }
    }
    CheckValue("eps'", row.point.epsReal, row.line, lineWord, losses);
    CheckValue("eps''", row.point.epsImag, row.line, lineWord, losses);
  }
  // Stable, so losses of one line keep the order they were found in.
  std::stable_sort(losses.begin(), losses.end(),
                   [](const RoundingLoss& a, const RoundingLoss& b) { return a.line < b.line; });
  return losses;
}

}  // namespace kvt
