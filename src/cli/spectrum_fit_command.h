// kvt fit --auto with a sum of terms (--model a+b, --electrode, --weight,
// --starts, --intervals, --curves): the fit of spectrum_fit.h on a material.
#pragma once

#include <iosfwd>

#include "cli/fit_command.h"

namespace kvt {

// Whether the options ask for the sum-of-terms fit rather than the one-term one.
bool UsesSpectrumFit(const FitOptions& options);

// The exit codes of RunFitCommand.
int RunSpectrumFitCommand(const FitOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kvt
