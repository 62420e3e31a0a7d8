// Values that the data file's fixed format (f in whole hertz, eps' and eps''
// with three decimals) would change more than a reader of the table expects.
#pragma once

#include <string>
#include <vector>

#include "import/table_row.h"

namespace kvt {

struct RoundingLoss {
  int line = 0;        // the first line it concerns
  std::string reason;  // "line 5: f = 0.3 Hz would be written as 0 Hz"
  bool firm = false;   // refused even when the rounding is accepted: f = 0, two equal f, a sub-hertz f changed
  bool subHertz = false;
};

// In the order of the lines: a frequency that becomes 0 Hz, two frequencies
// that become equal, a non-zero eps' or eps'' that becomes 0.000, and any
// value that changes by more than 1 % of itself. The frequencies below 1 Hz
// that change and the pairs made equal are firm: no --accept-rounding takes them.
// `lineWord` names TableRow::line in the reasons: "line", or "row" for a measurement's rows.
std::vector<RoundingLoss> FindRoundingLosses(const std::vector<TableRow>& rows, std::string_view lineWord = "line");

}  // namespace kvt
