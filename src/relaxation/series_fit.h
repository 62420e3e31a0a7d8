// A temperature series fitted as one: every temperature from its own starts
// and from its neighbour's result, so that tau(T) runs on continuously and
// each relaxation term keeps its identity from one temperature to the next.
//
// The order of work, which makes the result independent of the number of
// threads: (1) every temperature is fitted from its own starts, in parallel
// (each fit depends on its rows alone); (2) the anchor is the temperature
// whose own fit is the most trustworthy: a trustworthy one before any other,
// then the smallest relative error of tau (the largest over its terms; within
// a factor 2, or below 1e-6, they count as the same), then the taus nearest
// the middle of the window; (3) from the anchor the walk
// goes up and down in temperature, one step at a time, fitting each
// temperature again from the result just kept at its neighbour (the nearest
// whose fit ran). The own
// fit's terms are put in the order nearest (in ln tau) to where the terms
// kept so far are heading (the line in ln tau against 1/T through the last
// two), so two terms that cross keep their names. Of the two candidates the
// one whose terms stay within kJumpDecades of where they were expected is
// kept when the other's jump (and the one kept is no poor fit); else the one
// of lower cost; where they agree within kSameCost, the neighbour's
// (continuity decides). A fit kept whose terms still lie beyond kJumpDecades
// is marked as a jump, and the walk goes on from the temperature before it,
// so one broken fit does not lead the rest astray. The two walks run side by
// side; neither reads what the other writes.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/material.h"

namespace kvt {

// Costs within this fraction of each other count as the same minimum.
inline constexpr double kSameCost = 1e-6;
// A term farther than this from where it was expected (decades of tau) has jumped.
inline constexpr double kJumpDecades = 1.0;

// One relaxation term's position at one temperature.
struct TermPosition {
  double tau = 0.0;           // s
  double tauError = 0.0;      // s; 0 when it has none
  bool extrapolated = false;  // 1 / (2 pi tau) lies outside the frequencies fitted
};

// What the series needs of the fit of one temperature; the fitter fills it.
struct TemperatureFit {
  bool ran = false;
  std::string failure;
  std::string verdict;  // the fit's own word ("trustworthy", ...)
  bool trustworthy = false;
  std::vector<std::string> names;  // of every parameter, in the fitter's order
  std::vector<double> values, errors;
  std::vector<bool> held;   // per parameter: held or at a bound (no error)
  std::vector<int> termOf;  // per parameter: its term, -1 for none (conduction)
  std::vector<TermPosition> terms;
  double cost = 0.0;           // sum of squared residuals
  bool poorFit = false;        // the model misses the data
  bool fromNeighbour = false;  // kept from the neighbour's start
  bool jumped = false;         // a term lies beyond kJumpDecades from where the neighbours put it
};

// Fits rows; from its own starts when `start` is empty, else from those
// parameter values (in its own order, as it reported them). Must be a pure
// function of its arguments and callable from several threads at once.
using TemperatureFitter =
    std::function<TemperatureFit(std::span<const MeasurementPoint> rows, const std::vector<double>* start)>;

struct SeriesTemperature {
  double kelvin = 0.0;
  std::vector<MeasurementPoint> rows;
};

struct SeriesFit {
  std::vector<TemperatureFit> fits;  // in the temperatures' order
  int anchor = -1;                   // the index the walk started from; -1 when no fit ran
};

// The temperatures must be in increasing order (the caller checks it).
// threads: 0 for the machine's cores, at most one for every four temperatures.
SeriesFit FitSeries(const std::vector<SeriesTemperature>& temperatures, const TemperatureFitter& fitter,
                    unsigned threads = 0);

// The permutation of `candidate`'s terms nearest to `reference`'s in ln tau
// (`candidate` term order[i] becomes term i), and the fit with its terms and
// parameters put in that order.
std::vector<int> NearestTermOrder(const std::vector<TermPosition>& reference,
                                  const std::vector<TermPosition>& candidate);
TemperatureFit WithTermOrder(const TemperatureFit& fit, const std::vector<int>& order);

}  // namespace kvt
