#include "report/fit_words.h"

#include <algorithm>
#include <cstdio>

#include "model/fixed_point.h"
#include "report/fit_report.h"

namespace kvt {

namespace {

std::string Number(double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.3g", value);
  return buffer;
}

std::string Percent(double fraction) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.1f %%", 100.0 * fraction);
  return buffer;
}

std::string Symbols(const std::vector<FitParameter>& parameters) {
  std::string text;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) text += i + 1 == parameters.size() ? " and " : ", ";
    text += FitParameterSymbol(parameters[i]);
  }
  return text;
}

bool Contains(const std::vector<FitParameter>& list, FitParameter p) {
  return std::find(list.begin(), list.end(), p) != list.end();
}

bool AtBound(const FitResult& fit, FitParameter p, FitBound bound) {
  return std::any_of(fit.atBound.begin(), fit.atBound.end(),
                     [&](const BoundFinding& f) { return f.parameter == p && f.bound == bound; });
}

std::string BoundMeaning(const FitResult& fit, const BoundFinding& finding) {
  const bool lower = finding.bound == FitBound::Lower;
  switch (finding.parameter) {
    case FitParameter::EpsStatic: return "εs fell to ε∞: the rows show no relaxation.";
    case FitParameter::EpsInfinity:
      return lower ? "ε∞ fell to 1, the vacuum's: the data do not show the high-frequency limit of the relaxation."
                   : "ε∞ rose to εs: the rows show no relaxation.";
    case FitParameter::Tau:
      return lower ? "τ reached its lower bound (" + Number(fit.tauMin) +
                         " s, 1/1000 of the shortest measured period): the relaxation, if any, lies far above the "
                         "measured frequencies."
                   : "τ reached its upper bound (" + Number(fit.tauMax) +
                         " s, 1000 times the longest measured period): the relaxation, if any, lies far below the "
                         "measured frequencies.";
    case FitParameter::Alpha:
      return lower ? "α = 0: the loss peak is not broadened symmetrically; the data look like a Cole–Davidson "
                     "process; try --model cole-davidson."
                   : "α reached 1: no relaxation peak is that broad; the rows may not show a relaxation at all.";
    case FitParameter::Beta:
      return lower ? "β reached 0: the loss peak would be extremely lopsided; the rows may hold several processes "
                     "or none."
                   : "β = 1: the loss peak is symmetric; the data look like a Cole–Cole process; try --model "
                     "cole-cole.";
    case FitParameter::Sigma: return "σ = 0: the data show no conductivity; leave out --conductivity.";
    case FitParameter::SigmaExponent:
      return lower ? "N reached 0: the conductivity term acts as a constant loss, not as a conductivity."
                   : "N = 1: a plain dc conductivity; leave out --conductivity-exponent free.";
  }
  return "";
}

}  // namespace

std::string FitVerdictHeadline(const FitResult& fit) {
  if (!fit.ran) return "The fit could not run: " + fit.failure + ".";
  const std::string verdict = std::string("Verdict: ") + FitVerdictName(fit.verdict) + " — ";
  switch (fit.verdict) {
    case FitVerdict::Trustworthy:
      return verdict + "the model describes the data and the data determine every fitted parameter.";
    case FitVerdict::AtBound: {
      std::vector<FitParameter> parameters;
      for (const BoundFinding& f : fit.atBound) parameters.push_back(f.parameter);
      return verdict + "not trustworthy as it stands: " + Symbols(parameters) +
             (parameters.size() == 1 ? " reached the edge of its" : " reached the edges of their") + " physical range.";
    }
    case FitVerdict::Undetermined:
      return verdict + "not trustworthy: the data do not determine " + Symbols(fit.undetermined) + ".";
    case FitVerdict::PoorFit:
      if (fit.misfit <= 0.03 && fit.systematicMiss) {
        return verdict + "not trustworthy: the model misses the data systematically from " +
               Number(fit.systematicMiss->fLow) + " to " + Number(fit.systematicMiss->fHigh) + " Hz.";
      }
      return verdict + "not trustworthy: the model does not describe these data (it misses them by " +
             Percent(fit.misfit) + " of their spread).";
    case FitVerdict::DidNotConverge: return verdict + "not trustworthy: the fit did not converge.";
  }
  return verdict;
}

std::vector<std::string> FitWarnings(const FitResult& fit) {
  std::vector<std::string> warnings;
  if (!fit.ran) return warnings;
  if (fit.verdict == FitVerdict::Trustworthy) {
    if (fit.systematicMiss) {
      warnings.push_back(std::string("With the held values the residuals of ") +
                         (fit.systematicMiss->real ? "ε'" : "ε''") + " keep one sign from " +
                         Number(fit.systematicMiss->fLow) + " to " + Number(fit.systematicMiss->fHigh) +
                         " Hz: the held values miss the data there.");
    }
    return warnings;
  }
  if (fit.verdict == FitVerdict::DidNotConverge) warnings.push_back("The solver stopped: " + fit.failure + ".");
  if (fit.systematicMiss) {
    char z[32];
    std::snprintf(z, sizeof z, "%.1f", fit.systematicMiss->z);
    warnings.push_back(std::string("The residuals of ") + (fit.systematicMiss->real ? "ε'" : "ε''") +
                       " keep one sign from " + Number(fit.systematicMiss->fLow) + " to " +
                       Number(fit.systematicMiss->fHigh) + " Hz far longer than chance allows (runs test z = " + z +
                       "): the model misses the data systematically there.");
  }
  if (fit.verdict == FitVerdict::PoorFit && fit.misfit > 0.03) {
    warnings.push_back("The model misses the measured values by " + Percent(fit.misfit) +
                       " of their spread on average: the rows may hold two relaxations, a conductivity or no "
                       "relaxation at all; the parameters below mean little.");
  }
  const bool debye =
      AtBound(fit, FitParameter::Alpha, FitBound::Lower) && AtBound(fit, FitParameter::Beta, FitBound::Upper);
  if (debye) {
    warnings.push_back("α = 0 and β = 1: the data look like a single Debye process; try --model debye.");
  }
  for (const BoundFinding& finding : fit.atBound) {
    if (debye && (finding.parameter == FitParameter::Alpha || finding.parameter == FitParameter::Beta)) continue;
    // Without a conductivity its exponent means nothing.
    if (finding.parameter == FitParameter::SigmaExponent && AtBound(fit, FitParameter::Sigma, FitBound::Lower))
      continue;
    warnings.push_back(BoundMeaning(fit, finding));
  }
  for (FitParameter p : fit.unreachedLimits) {
    warnings.push_back(p == FitParameter::EpsStatic
                           ? "εs is an extrapolation: at the lowest measured frequency the model is still far from "
                             "it; the rows do not reach the static limit (measure at lower frequencies)."
                           : "ε∞ is an extrapolation: at the highest measured frequency the model is still far from "
                             "it; the rows do not reach the high-frequency limit (measure at higher frequencies).");
  }
  std::vector<FitParameter> loose;
  for (FitParameter p : fit.undetermined) {
    if (!Contains(fit.unreachedLimits, p)) loose.push_back(p);
  }
  if (!loose.empty()) {
    warnings.push_back("The data do not determine " + Symbols(loose) +
                       (fit.singularCovariance ? ": their effects on the curve cannot be told apart."
                                               : ": the standard error is larger than half the value."));
  }
  if (fit.lossRisesAtLowFrequency) {
    warnings.push_back(
        "ε'' rises towards the lowest frequencies: a conductivity may add to the loss; try "
        "--conductivity.");
  }
  return warnings;
}

}  // namespace kvt
