// The words of a least-squares fit for a student: the verdict first, then
// what each finding means and what to try. MakeFitReport puts them into the
// report; writers print the report.
#pragma once

#include <string>
#include <vector>

#include "relaxation/hn_least_squares.h"

namespace kvt {

// One line that says whether the fit can be trusted, e.g.
// "Verdict: at-bound — not trustworthy as it stands: β reached the edge of its range."
std::string FitVerdictHeadline(const FitResult& fit);

// The findings behind the verdict, one sentence each: what a parameter on its
// bound means and which model to try, which parameters the data do not
// determine, why the solver stopped. Empty for a trustworthy fit.
std::vector<std::string> FitWarnings(const FitResult& fit);

}  // namespace kvt
