#include "import/table_rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "model/fixed_point.h"
#include "model/number_text.h"

namespace kvt {

namespace {

struct Written {
  std::string text;
  double value = 0.0;
};

// What the data file's writer makes of the value.
Written AsWritten(double value, int decimals) {
  Written w{FormatFixed(value, decimals), 0.0};
  std::from_chars(w.text.data(), w.text.data() + w.text.size(), w.value);
  return w;
}

std::string Shown(double value) { return SignificantNumber(value, 6); }

void CheckValue(const char* name, double value, int line, std::string_view lineWord,
                std::vector<RoundingLoss>& losses) {
  const auto Line = [&](int n) { return std::string(lineWord) + " " + std::to_string(n) + ": "; };
  const Written w = AsWritten(value, 3);
  if ((value != 0.0 && w.value == 0.0) || std::fabs(w.value - value) > 0.01 * std::fabs(value)) {
    losses.push_back({line, Line(line) + name + " = " + Shown(value) + " would be written as " + w.text});
  }
}

}  // namespace

std::vector<RoundingLoss> FindRoundingLosses(const std::vector<TableRow>& rows, std::string_view lineWord) {
  const auto Line = [&](int n) { return std::string(lineWord) + " " + std::to_string(n) + ": "; };
  std::vector<RoundingLoss> losses;
  std::map<std::string, const TableRow*> byWrittenFrequency;
  for (const TableRow& row : rows) {
    const double f = row.point.f;
    const Written w = AsWritten(f, 0);
    if (w.value == 0.0 || std::fabs(w.value - f) > 0.01 * std::fabs(f)) {
      const bool subHertz = f < 1.0;
      losses.push_back({row.line, Line(row.line) + "f = " + Shown(f) + " Hz would be written as " + w.text + " Hz",
                        subHertz, subHertz});
    }
    if (w.value != 0.0) {
      if (const auto [it, added] = byWrittenFrequency.emplace(w.text, &row); !added) {
        losses.push_back({std::min(row.line, it->second->line),
                          std::string(lineWord) + "s " + std::to_string(it->second->line) + " and " +
                              std::to_string(row.line) + ": f = " + Shown(it->second->point.f) + " Hz and " + Shown(f) +
                              " Hz would both be written as " + w.text + " Hz",
                          true, false});
      }
    }
    CheckValue("eps'", row.point.epsReal, row.line, lineWord, losses);
    CheckValue("eps''", row.point.epsImag, row.line, lineWord, losses);
  }
  std::stable_sort(losses.begin(), losses.end(),
                   [](const RoundingLoss& a, const RoundingLoss& b) { return a.line < b.line; });
  return losses;
}

}  // namespace kvt
