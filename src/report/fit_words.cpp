/*
 * Puts a fit's findings into translated sentences: FitVerdictHeadline gives one line for the
 * verdict and FitWarnings a list that explains it. Both work from the FitResult and change nothing
 * in it. The headline switches on the verdict; the warnings go through the separate findings in a
 * fixed order, dropping some that another sentence already covers, with BoundMeaning wording a
 * parameter at its bound. Both split a poor fit at a misfit of 0.03, so the two limits have to be
 * changed together.
 */
#include "report/fit_words.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "model/fixed_point.h"
#include "model/translation.h"
#include "report/fit_report.h"

namespace kvt {

namespace {

// Three significant digits, with an exponent for very small or large values: 0.0000123456 gives
// "1.23e-05".
std::string Number(double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.3g", value);
  return buffer;
}

// Takes a fraction, not a percentage: 0.034 gives "3.4 %".
std::string Percent(double fraction) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.1f %%", 100.0 * fraction);
  return buffer;
}

// Untranslated, three parameters read "α, β and τ" and two "α and β"; an empty list gives an empty
// string.
std::string Symbols(const std::vector<FitParameter>& parameters) {
  std::string text;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) text += i + 1 == parameters.size() ? Tr(" and ") : ", ";
    text += FitParameterSymbol(parameters[i]);
  }
  return text;
}

// The verdict's code (fit.json's) as the headline shows it.
constexpr const char* kVerdictWords[] = {TrMark("trustworthy"), TrMark("at-bound"), TrMark("undetermined"),
                                         TrMark("poor-fit"), TrMark("did-not-converge")};
// The headline indexes the table by the verdict's value. This checks the number of entries only;
// their order has to be kept in step by hand.
static_assert(std::size(kVerdictWords) == kFitVerdictNames.size());

bool Contains(const std::vector<FitParameter>& list, FitParameter p) {
  return std::find(list.begin(), list.end(), p) != list.end();
}

// Both the parameter and the side have to match: α at its upper bound does not count towards the
// Debye case in FitWarnings.
bool AtBound(const FitResult& fit, FitParameter p, FitBound bound) {
  return std::any_of(fit.atBound.begin(), fit.atBound.end(),
                     [&](const BoundFinding& f) { return f.parameter == p && f.bound == bound; });
}

// εs and σ have one text whichever bound is given; for the others the bound picks between two. The
// empty string at the end is reached only by a value outside the enum's named parameters.
std::string BoundMeaning(const FitResult& fit, const BoundFinding& finding) {
  const bool lower = finding.bound == FitBound::Lower;
  switch (finding.parameter) {
    case FitParameter::EpsStatic: return Tr("εs fell to ε∞: the rows show no relaxation.");
    case FitParameter::EpsInfinity:
      return lower ? Tr("ε∞ fell to 1, the vacuum's: the data do not show the high-frequency limit of the relaxation.")
                   : Tr("ε∞ rose to εs: the rows show no relaxation.");
    case FitParameter::Tau:
      return lower ? Tr("τ reached its lower bound ({} s, 1/1000 of the shortest measured period): the relaxation, "
                        "if any, lies far above the measured frequencies.",
                        Number(fit.tauMin))
                   : Tr("τ reached its upper bound ({} s, 1000 times the longest measured period): the relaxation, "
                        "if any, lies far below the measured frequencies.",
                        Number(fit.tauMax));
    case FitParameter::Alpha:
      return lower ? Tr("α = 0: the loss peak is not broadened symmetrically; the data look like a Cole–Davidson "
                        "process; try --model cole-davidson.")
                   : Tr("α reached 1: no relaxation peak is that broad; the rows may not show a relaxation at all.");
    case FitParameter::Beta:
      return lower ? Tr("β reached 0: the loss peak would be extremely lopsided; the rows may hold several processes "
                        "or none.")
                   : Tr("β = 1: the loss peak is symmetric; the data look like a Cole–Cole process; try --model "
                        "cole-cole.");
    case FitParameter::Sigma: return Tr("σ = 0: the data show no conductivity; leave out --conductivity.");
    case FitParameter::SigmaExponent:
      return lower ? Tr("N reached 0: the conductivity term acts as a constant loss, not as a conductivity.")
                   : Tr("N = 1: a plain dc conductivity; leave out --conductivity-exponent free.");
  }
  return "";
}

}  // namespace

std::string FitVerdictHeadline(const FitResult& fit) {
  if (!fit.ran) return Tr("The fit could not run: {}.", fit.failure);
  // The verdict's word is translated on its own, then put into the translated frame that the cases
  // below complete.
  const std::string verdict = Tr("Verdict: {} — ", Tr(kVerdictWords[static_cast<std::size_t>(fit.verdict)]));
  switch (fit.verdict) {
    case FitVerdict::Trustworthy:
      return verdict + Tr("the model describes the data and the data determine every fitted parameter.");
    case FitVerdict::AtBound: {
      // The number of findings picks the sentence: one parameter at a bound takes the singular,
      // two give "α and β" with the plural.
      std::vector<FitParameter> parameters;
      for (const BoundFinding& f : fit.atBound) parameters.push_back(f.parameter);
      return verdict +
             (parameters.size() == 1
                  ? Tr("not trustworthy as it stands: {} reached the edge of its physical range.", Symbols(parameters))
                  : Tr("not trustworthy as it stands: {} reached the edges of their physical range.",
                       Symbols(parameters)));
    }
    case FitVerdict::Undetermined:
      return verdict + Tr("not trustworthy: the data do not determine {}.", Symbols(fit.undetermined));
    case FitVerdict::PoorFit:
      // A fit can be judged poor although its misfit is small. With a misfit of 0.02 and a
      // systematic miss the headline names the frequencies; with 0.05 it gives "5.0 %", even if
      // there is a systematic miss too.
      if (fit.misfit <= 0.03 && fit.systematicMiss) {
        return verdict + Tr("not trustworthy: the model misses the data systematically from {} to {} Hz.",
                            Number(fit.systematicMiss->fLow), Number(fit.systematicMiss->fHigh));
      }
      return verdict + Tr("not trustworthy: the model does not describe these data (it misses them by {} of their "
                          "spread).",
                          Percent(fit.misfit));
    case FitVerdict::DidNotConverge: return verdict + Tr("not trustworthy: the fit did not converge.");
  }
  return verdict;
}

std::vector<std::string> FitWarnings(const FitResult& fit) {
  std::vector<std::string> warnings;
  if (!fit.ran) return warnings;
  // A trustworthy verdict returns from here with at most one warning; bounds, unreached limits and
  // a rising loss are not mentioned for it.
  if (fit.verdict == FitVerdict::Trustworthy) {
    if (fit.systematicMiss) {
      warnings.push_back(
          Tr("With the held values the residuals of {} keep one sign from {} to {} Hz: the held "
             "values miss the data there.",
             fit.systematicMiss->real ? "ε'" : "ε''", Number(fit.systematicMiss->fLow),
             Number(fit.systematicMiss->fHigh)));
    }
    return warnings;
  }
  if (fit.verdict == FitVerdict::DidNotConverge) warnings.push_back(Tr("The solver stopped: {}.", fit.failure));
  if (fit.systematicMiss) {
    char z[32];
    std::snprintf(z, sizeof z, "%.1f", fit.systematicMiss->z);
    warnings.push_back(
        Tr("The residuals of {} keep one sign from {} to {} Hz far longer than chance allows (runs "
           "test z = {}): the model misses the data systematically there.",
           fit.systematicMiss->real ? "ε'" : "ε''", Number(fit.systematicMiss->fLow), Number(fit.systematicMiss->fHigh),
           std::string(z)));
  }
  // The same limit as in the headline: at 0.03 or below, this sentence is left out and the one
  // above about the systematic miss, if there is one, explains the verdict.
  if (fit.verdict == FitVerdict::PoorFit && fit.misfit > 0.03) {
    warnings.push_back(
        Tr("The model misses the measured values by {} of their spread on average: the rows may hold "
           "two relaxations, a conductivity or no relaxation at all; the parameters below mean little.",
           Percent(fit.misfit)));
  }
  // Taken singly, α = 0 suggests the Cole–Davidson model and β = 1 the Cole–Cole model. With both
  // at these bounds the two hints would compete, so one Debye sentence replaces them and the loop
  // below skips both findings.
  const bool debye =
      AtBound(fit, FitParameter::Alpha, FitBound::Lower) && AtBound(fit, FitParameter::Beta, FitBound::Upper);
  if (debye) {
    warnings.push_back(Tr("α = 0 and β = 1: the data look like a single Debye process; try --model debye."));
  }
  for (const BoundFinding& finding : fit.atBound) {
    if (debye && (finding.parameter == FitParameter::Alpha || finding.parameter == FitParameter::Beta)) continue;
    // Without a conductivity its exponent means nothing.
    if (finding.parameter == FitParameter::SigmaExponent && AtBound(fit, FitParameter::Sigma, FitBound::Lower))
      continue;
    warnings.push_back(BoundMeaning(fit, finding));
  }
  // An entry other than εs gets the ε∞ text, so the list must hold no parameters but these two.
  for (FitParameter p : fit.unreachedLimits) {
    warnings.push_back(p == FitParameter::EpsStatic
                           ? Tr("εs is an extrapolation: at the lowest measured frequency the model is still far "
                                "from it; the rows do not reach the static limit (measure at lower frequencies).")
                           : Tr("ε∞ is an extrapolation: at the highest measured frequency the model is still far "
                                "from it; the rows do not reach the high-frequency limit (measure at higher "
                                "frequencies)."));
  }
  // A limit already called an extrapolation is not reported again as undetermined: with εs and τ
  // undetermined and εs unreached, only τ is left in this list.
  std::vector<FitParameter> loose;
  for (FitParameter p : fit.undetermined) {
    if (!Contains(fit.unreachedLimits, p)) loose.push_back(p);
  }
  if (!loose.empty()) {
    warnings.push_back(
        fit.singularCovariance
            ? Tr("The data do not determine {}: their effects on the curve cannot be told apart.", Symbols(loose))
            : Tr("The data do not determine {}: the standard error is larger than half the value.", Symbols(loose)));
  }
  if (fit.lossRisesAtLowFrequency) {
    warnings.push_back(
        Tr("ε'' rises towards the lowest frequencies: a conductivity may add to the loss; try --conductivity."));
  }
  return warnings;
}

}  // namespace kvt
