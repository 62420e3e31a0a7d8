// The one-term fit's report as the flat fields answer keys store (their
// "least_squares"). kvt fit --auto --json and kvt report print the report of
// spectrum_report.h instead; this form stays so that stored keys read as before.
#pragma once

#include <nlohmann/json.hpp>

#include "report/fit_report.h"

namespace kvt {

// 2: correlations and systematic_miss added.
inline constexpr int kFitJsonSchemaVersion = 2;

// The fit's fields (no material name):
//   "schema_version"; "ran"; "verdict" ("trustworthy" | "at-bound" | "undetermined" | "poor-fit" | "did-not-converge",
//   null when it could not run); "trustworthy", "converged"; "failure" (when it could not run or did not converge);
//   "model" ("hn" | "cole-cole" | "cole-davidson" | "debye"); "headline" (the verdict in words); "warnings" [..];
//   "parameters": {name: {"value", "error" (null unless fitted), "role" ("free" | "held" | "at-bound")}} for
//   the five relaxation parameters and, with the term, "sigma" and "sigma_exponent";
//   "held" [names]; "at_bound" [{"parameter", "bound" ("lower" | "upper")}]; "undetermined" [names];
//   "unreached_limits" [names]; "singular_covariance"; "correlations" [{"a", "b", "r"}] (|r| >= 0.95);
//   "systematic_miss" (null, or {"part" ("eps_real" | "eps_imag"), "z", "f_range" [low, high]});
//   "conductivity" (false, or {"sigma", "sigma_error", "exponent", "exponent_error", "exponent_free"});
//   "tau_bounds" [min, max]; "f_range" [min, max]; "rows"; "rms"; "misfit"; "iterations";
//   and, flat for older readers, "eps_static", "eps_static_error", … "beta", "beta_error" (errors 0 unless fitted);
//   with a reading, "reading": {"eps_static", "eps_infinity", "tau", "alpha", "beta",
//   "distance_sigma": {name: number or null}}, the student's values and their distances in standard errors.
// When the fit could not run only "ran", "verdict", "failure", "converged", "model" and "headline" are there.
// No field is NaN or infinite: a value that is not finite is written as null.
nlohmann::json FitReportJson(const FitReport& report);

}  // namespace kvt
