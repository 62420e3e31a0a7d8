/*
 * Puts the outcome of a least-squares fit into one Czech line in code page 852.
 * LeastSquaresMessage picks the sentence by verdict and fills it with either the rms, the labels
 * of the named parameters or the fallback, so that each case carries just what applies to it.
 */
#include "explore/fit_verdict_text.h"

#include "explore/readout_text.h"
#include "model/charset.h"

namespace kvt {

namespace {

std::string Labels(const std::vector<HnParameter>& parameters) {
  std::string text;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // Commas between labels and the Czech "a" (and) before the last: three names give "TAU, alfa a
    // beta", two give "alfa a beta".
    if (i > 0) text += i + 1 == parameters.size() ? " a " : ", ";
    text += ModelParameterLabel(parameters[i]);
  }
  return text;
}

std::string FallbackText(LeastSquaresFallback fallback) {
  return std::string(fallback == LeastSquaresFallback::ModelKept ? "model se nezměnil."_cp : "model z odhadu."_cp);
}

}  // namespace

std::string ModelParameterLabel(HnParameter p) {
  switch (p) {
    case HnParameter::EpsStatic: return std::string("εs"_cp);
    case HnParameter::EpsInfinity: return std::string("εinf"_cp);
    case HnParameter::Tau: return "TAU";
    case HnParameter::Alpha: return "alfa";
    case HnParameter::Beta: return "beta";
  }
  return {};
}

std::string LeastSquaresMessage(const std::optional<LeastSquaresVerdict>& verdict, double rms,
                                LeastSquaresFallback fallback) {
  // Through a view: clang 14 crashes on a local string made from a literal of the character set.
  constexpr std::string_view kHead = "Nejmenší čtverce: "_cp;
  const std::string head(kHead);
  // No verdict means there is no rms to report either, so the argument is ignored here, as it is
  // for a fit that did not converge.
  if (!verdict) return head + std::string("z těchto dat nelze počítat, "_cp) + FallbackText(fallback);
  // Selects the Czech verb: "je" for one parameter, "jsou" for several.
  const bool one = verdict->named.size() == 1;
  switch (verdict->verdict) {
    case FitVerdict::Trustworthy: return head + std::string("spolehlivý výsledek, rms = "_cp) + ReadoutNumber(rms, 4);
    case FitVerdict::AtBound:
      return head + std::string("nespolehlivé, na mezi rozsahu "_cp) + (one ? "je " : "jsou ") + Labels(verdict->named);
    case FitVerdict::Undetermined:
      return head + std::string("nespolehlivé, data neurčují "_cp) + Labels(verdict->named);
    case FitVerdict::PoorFit:
      return head + std::string("nespolehlivé, model data nepopisuje, rms = "_cp) + ReadoutNumber(rms, 4);
    case FitVerdict::DidNotConverge: return head + std::string("výpočet nekonvergoval, "_cp) + FallbackText(fallback);
  }
  return head;
}

}  // namespace kvt
