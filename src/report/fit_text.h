// The fit's report as text for a student, as `kvt fit --auto` prints it: the
// verdict, the warnings, the parameters and the reading beside the fit.
#pragma once

#include <iosfwd>

#include "report/fit_report.h"

namespace kvt {

void PrintFitReport(std::ostream& out, const FitReport& report);

}  // namespace kvt
