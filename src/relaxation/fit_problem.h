// The parts of the fit engine (spectrum_fit.h) shared by its files, one job
// a file: the residuals and their Jacobian (fit_residuals), the bound
// transform (fit_coordinates), bounds and held values (fit_bounds), one local
// fit (fit_local_run), starts (fit_starts), errors and profile intervals
// (fit_errors), the rows and their checks (fit_setup), and the search with
// its verdict (spectrum_fit). Internal to the engine.
#pragma once

#include <complex>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "relaxation/fit_limits.h"
#include "relaxation/least_squares.h"
#include "relaxation/spectrum_fit.h"

namespace kvt::fit_engine {

using Complex = std::complex<double>;

using namespace fit_limits;

inline constexpr double kSameMinimum = 1e-5;
inline constexpr double kRoughSameMinimum = 1e-3;  // for a start's rough minimum
inline constexpr int kMaxStarts = 24;
// Steps of a profile interval: doublings outward, then halvings of the bracket.
inline constexpr int kProfileExpansions = 8, kProfileBisections = 6;
// Each start is first run to a rough minimum; those within kPolishRange of the
// lowest rough chi^2 (at most kMostPolished, kMostPolishedSimple for a model
// of one part) are then run to the end.
inline constexpr int kScreenIterations = 20;
inline constexpr SolverTolerances kCheckTolerances{1e-6, 1e-6, 1e-6, 20};
inline constexpr double kPolishRange = 1.2;
inline constexpr std::size_t kMostPolished = 8, kMostPolishedSimple = 3, kMostPolishedSubModel = 1;
// The conduction-free loss of the start is taken over a fifth of a decade at least.
inline constexpr double kStartBaselineDecades = 0.2;

inline double Logistic(double u) { return 1.0 / (1.0 + std::exp(-u)); }
inline double Logit(double v) { return std::log(v / (1.0 - v)); }

struct Row {
  double f = 0.0, omega = 0.0, logOmega = 0.0, logConductivityUnit = 0.0;
  double conductionUnit = 0.0;  // 1 / (eps0 omega)
  double epsReal = 0.0, epsImag = 0.0;
  double weight = 1.0;  // Relative: a constant over |eps*|
  Complex modulus;      // Modulus: a constant over eps* measured (eps' - j eps'')
};

// SearchSelection (spectrum_fit.cpp) copies every field but the rows: a new field goes there too.
struct Problem {
  SpectrumModel model;
  Weighting weighting = Weighting::None;
  std::vector<Row> rows;
  std::vector<ParameterSlot> slots;
  double logTauMin = 0.0, logTauMax = 0.0;
  double fMin = 0.0, fMax = 0.0;
  double spread = 1.0;        // the measured spread of eps' or eps''
  double smallest = 1.0;      // the smallest |eps*| measured
  double modulusScale = 1.0;  // the constant of the modulus residuals
  int maxIterations = 300;
  std::vector<HeldValue> held;
  std::optional<double> heldStatic;  // eps_inf + delta_eps of the one term
};

struct State {
  SpectrumValues values;
  std::vector<ParameterRole> role;  // per slot
  std::vector<bool> upper;          // per slot, with AtBound
};

inline std::size_t Count(const Problem& problem) { return 2 * problem.rows.size(); }

struct LocalFit {
  State state;
  SolverStatus status = SolverStatus::Failed;
  std::string failure;
  double chiSquare = 0.0;
  int iterations = 0;
};

struct Errors {
  std::vector<double> error;       // per slot, 0 where none
  std::vector<bool> undetermined;  // per slot
  std::vector<double> covariance;  // slots x slots, row-major
  bool singular = false;
};

struct SearchSettings {
  int budget = 0;         // starts of the multistart, the data's included; 0: by the model's parts
  bool adaptive = true;   // stop once several starts agree; else spend the whole budget
  bool subModels = true;  // start also from the optimum of every model with one part less
  std::optional<SpectrumValues> callerStart;
  std::function<void(int, int)> progress;
};

struct SearchOutcome {
  LocalFit best;
  SpectrumValues start;  // the first start (the caller's or the data's)
  int startsTried = 0;   // at this level: the multistart's and those from the sub-models
  int startsAtBest = 0;
  int subModelFits = 0;    // starts taken from sub-model optima
  int subModelStarts = 0;  // starts the sub-model searches ran
  int budget = 0;
  bool agreed = false;  // stopped because several starts reached the lowest chi^2
};

// The parts of a model: its terms, then the conduction and the electrode term.
int PartCount(const SpectrumModel& model);
// The problem with part `part` left out (held values of it dropped, the rest renumbered).
Problem WithoutPart(const Problem& problem, int part);
SpectrumValues WithoutPartValues(const Problem& problem, SpectrumValues values, int part);
// The search for the lowest chi^2: the caller's and the data's starts, the
// sub-models' optima and a deterministic multistart.
SearchOutcome Search(const Problem& problem, const SearchSettings& settings);

// Residuals of every row; with `columns`, also their derivatives by the
// values of those slots, column-major (n x columns.size()). False when not finite.
bool Residuals(const Problem& problem, const SpectrumValues& v, std::span<double> out,
               const std::vector<std::size_t>* columns = nullptr, double* jacobian = nullptr);

double SumOfSquares(std::span<const double> r);

// The solver's unbounded coordinate of a slot's value, and back; the value's
// derivative by the coordinate.
double Coordinate(const Problem& problem, const ParameterSlot& slot, double value);

double ValueAt(const Problem& problem, const ParameterSlot& slot, double u, double* slope);

std::vector<std::size_t> SlotsWith(const State& state, ParameterRole role);

const Row& NearestRow(const Problem& problem, double f);

// Whether an amplitude adds less than kNegligible of what is measured where
// it acts most: a term at its own frequency, conduction and electrode at the lowest.
bool Negligible(const Problem& problem, const SpectrumValues& v, const ParameterSlot& slot);

// The slots whose meaning hangs on an amplitude.
bool DependsOn(const ParameterSlot& slot, const ParameterSlot& amplitude);

// Holds each free parameter that sits on a bound there; true when any did.
bool HoldReachedBounds(const Problem& problem, State& state);

// delta_eps of the one term from the held eps_s.
void ApplyTie(const Problem& problem, SpectrumValues& v);

void ApplyHeld(const Problem& problem, SpectrumValues& v);

// Why the held values of the settings cannot be held, or nothing.
std::optional<std::string> HeldProblem(const SpectrumFitSettings& settings, const std::vector<ParameterSlot>& slots);

// Fits the free parameters of `state`; holds what reaches a bound and fits
// the rest again, until nothing more does.
LocalFit RunLocal(const Problem& problem, State state, const SolverTolerances& tolerances, bool holdBounds = true);

State FreshState(const Problem& problem, const SpectrumValues& values);

// Values moved strictly inside their ranges.
void MoveInside(const Problem& problem, SpectrumValues& v);

SpectrumValues ShapeDefaults(const SpectrumModel& model, SpectrumValues v);

// The strength a term at tau would need for the fall of eps' over the decade
// around its frequency; a tenth of the smallest |eps*| when eps' does not fall there.
double LocalStrength(const Problem& problem, double tau);

// From the data: tau at the peaks of the conduction-free loss, each
// strength from the peak's height, eps_inf from the highest frequency, sigma
// from the loss at the lowest frequency that the terms leave, A from eps'
// there likewise.
SpectrumValues DataStart(const Problem& problem);

// The radical inverse of `index` in base `prime`: a Halton coordinate in (0, 1).
double Halton(int index, int prime);

// Start `index` (>= 1) of the multistart: the data's start spread over the
// ranges by a Halton sequence, the same every time.
SpectrumValues SpreadStart(const Problem& problem, const SpectrumValues& data, int index);

// The amplitudes (eps_inf, each delta_eps, sigma, A) enter the model
// linearly: for the shapes of a start, the best of them by linear least
// squares on eps* (relatively weighted but for Weighting::None), when they
// all come out positive. A start so placed needs far fewer steps.
void FitAmplitudes(const Problem& problem, SpectrumValues& v);

// A typical size of a slot's value: the unit its Jacobian column is measured in.
double TypicalSize(const Problem& problem, const SpectrumValues& v, const ParameterSlot& slot);

Errors ErrorsOver(const Problem& problem, const State& state, const std::vector<std::size_t>& columns,
                  double chiSquare);

double Bic(double chiSquare, std::size_t n, std::size_t k);

// The profile interval of one free slot: where chi^2 with the slot held and
// the rest refitted rises by the scaled unit.
std::pair<double, double> ProfileInterval(const Problem& problem, const State& best, std::size_t slotIndex,
                                          double chiSquare, double unit, double error,
                                          const std::function<void()>& tick);

std::optional<std::string> SetUp(std::span<const MeasurementPoint> points, const SpectrumFitSettings& settings,
                                 Problem& problem, std::vector<std::string>& warnings);

}  // namespace kvt::fit_engine
