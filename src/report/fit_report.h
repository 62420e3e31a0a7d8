// The least-squares fit shaped once for everyone who reports it: the verdict
// and its words, one row per parameter with its name, symbol, value, error and
// role, and a student's reading beside it. The text of `kvt fit --auto`, its
// JSON, the lab report and the answer keys all print this one value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "relaxation/hn_least_squares.h"

namespace kvt {

// What the graphical method gives for a student's reading: eps_s and eps_inf
// from the rows, tau as typed, alpha and beta from the reading.
struct ReadingValues {
  double epsStatic = 0.0, epsInfinity = 0.0, tau = 0.0, alpha = 0.0, beta = 1.0;
};

// A parameter as the report names it.
struct ReportedParameter {
  FitParameter parameter;
  std::string name;    // "eps_static", as options and JSON name it
  std::string symbol;  // "εs", as a student writes it
};

struct ParameterRow {
  ReportedParameter id;
  std::string unit;  // "s", "S/m" or empty
  double value = 0.0;
  std::optional<double> error;  // the standard error, for a fitted (free) parameter only
  FitRole role = FitRole::Free;
  bool undetermined = false;
  std::optional<double> reading;   // the student's value (the five relaxation parameters)
  std::optional<double> distance;  // the reading's distance from the fit in standard errors
};

struct BoundRow {
  ReportedParameter id;
  FitBound bound;
};

struct FitReport {
  bool ran = false;
  std::string failure;                // why it could not run or did not converge
  std::optional<FitVerdict> verdict;  // none when it could not run
  RelaxationModel model = RelaxationModel::HavriliakNegami;
  std::string headline;                  // the verdict in one line
  std::vector<std::string> warnings;     // what the findings mean, one sentence each
  std::vector<ParameterRow> parameters;  // those the model uses, in parameter order
  std::vector<BoundRow> atBound;
  std::vector<ReportedParameter> undetermined, unreachedLimits;
  bool singularCovariance = false;
  // Strongly correlated pairs (|r| >= 0.95), strongest first.
  struct Correlation {
    ReportedParameter a, b;
    double r = 0.0;
  };
  std::vector<Correlation> correlations;
  std::optional<SystematicMiss> systematicMiss;
  bool conductivity = false, conductivityExponentFree = false;
  double tauMin = 0.0, tauMax = 0.0, fMin = 0.0, fMax = 0.0;
  int rows = 0, iterations = 0;
  double rms = 0.0, misfit = 0.0;
  std::optional<ReadingValues> reading;  // when the fit ran and a reading was given

  const ParameterRow* row(FitParameter p) const;
};

FitReport MakeFitReport(const FitResult& fit, const std::optional<ReadingValues>& reading = std::nullopt);

// "εs", "ε∞", "τ", "α", "β", "σ", "N".
const char* FitParameterSymbol(FitParameter p);

}  // namespace kvt
