/*
 * Drives RunSeriesCommand in-process on synthetic dielectric spectra whose true parameters are
 * known, then checks exit code, text, CSV, JSON and figures against them. The data starts in TauAt
 * and passes through At and Series into a list of labelled measurements out of temperature order;
 * RunWith hands that list over with a SeriesOptions and captures both output streams. Exit 1
 * stands for data that cannot be analysed, 2 for a wrong option and 4 for a result that is not
 * trustworthy. Many expectations rest on the constants in At, so a change to its shape, noise or
 * window shifts what the tests may demand.
 */
#include "cli/series_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <random>
#include <set>
#include <sstream>

#include "cli/series_pictures.h"
#include "plot/series_figures.h"
#include "relaxation/hn_series_fitter.h"
#include "relaxation/temperature_laws.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEa = 45.0;  // kJ/mol

// The factor 1000 turns kJ/mol into the J/mol that go with the gas constant. The result is about
// 5.7e-3 s at 200 K and 2.2e-7 s at 320 K, so 1/(2π tau) runs from about 28 Hz to 720 kHz and
// stays inside the rows At produces.
double TauAt(double t) { return 1e-14 * std::exp(kEa * 1000.0 / (kGasConstant * t)); }

// One HN term of Arrhenius tau and a conductivity, 30 rows from 0.1 Hz to 1 MHz, 0.3 % noise.
Measurement At(double t, unsigned seed) {
  Measurement m;
  m.sample = "PZO film";
  m.temperatureK = t;
  m.sourceName = "pzo_" + std::to_string(static_cast<int>(t)) + "K.txt";
  // The fixed seed makes the noise repeat from run to run, so a tolerance that holds once keeps
  // holding with the same library.
  std::mt19937_64 random(seed);
  std::normal_distribution<double> gauss;
  // Conductivity has an Arrhenius law of its own, with the prefactor 1e-10 · 1e3 = 1e-7 S/m and 20
  // kJ/mol. TheConductivitysActivationEnergy expects both numbers back.
  const double tau = TauAt(t), sigma = 1e-10 * std::exp(-20e3 / (kGasConstant * t)) * 1e3;
  for (int i = 0; i < 30; ++i) {
    // Dividing by 29, not 30, puts the last of the 30 rows on 0.1 · 1e7 = 1e6 Hz. The steps are
    // equal in log f, about four rows to a decade.
    const double f = 0.1 * std::pow(1e7, i / 29.0), w = 2 * kPi * f;
    // The exponents are 1 - alpha and beta, so 0.85 means alpha 0.15; 4 + 20 gives a static
    // permittivity of 24. The global fit's test expects this alpha and beta.
    const std::complex<double> eps =
        4.0 + 20.0 * std::pow(1.0 + std::pow(std::complex<double>(0, w * tau), 0.85), -0.75);
    // The model's imaginary part is negative, so its sign is turned to give a positive loss.
    // Conduction adds sigma / (ε0 w), which grows towards low frequencies.
    const double loss = -eps.imag() + sigma / (8.8541878128e-12 * w);
    // The noise multiplies, so large and small values get the same relative error. A braced list
    // is evaluated left to right, which fixes the order of the two draws.
    m.rows.push_back({f, eps.real() * (1 + 0.003 * gauss(random)), loss * (1 + 0.003 * gauss(random))});
  }
  return m;
}

// Spreads n temperatures evenly, both ends included; n must be at least 2, as the step divides by
// n - 1. Label, seed and source name stay with their measurement through the swap: Series(4, 200,
// 300) lists measurements 3, 2, 1, 4, and Series(2, 200, 300) puts 300 K first.
std::vector<NamedMeasurement> Series(int n, double tLow, double tHigh) {
  std::vector<NamedMeasurement> series;
  for (int i = 0; i < n; ++i) {
    const double t = tLow + (tHigh - tLow) * i / (n - 1);
    Measurement m = At(t, static_cast<unsigned>(i + 1));
    series.push_back({"measurement " + std::to_string(i + 1) + " (" + m.sourceName + ")", m});
  }
  // Not in temperature order, as a lab file may list them.
  std::swap(series[0], series[series.size() / 2]);
  return series;
}

// The common starting point that tests copy and then change. Conductivity is fitted because At
// adds one; the sum of two terms, whose data has none, switches it off.
SeriesOptions Options() {
  SeriesOptions o;
  o.sample = "PZO film";
  o.fit.conductivity = true;
  // An optional value: tests of another law, or of the global fit, reset it so that this one is
  // not asked for.
  o.arrhenius = "";
  return o;
}

// The characters of UTF-8 text, as a terminal shows them.
std::size_t Characters(const std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so ±, stored as C2 B1,
  // counts once.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The lines of the table whose header starts with `header`: the header and the rows up to an empty line.
std::vector<std::string> TableLines(const std::string& text, const std::string& header) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Until the header turns up, a line is taken only if it starts with it; from then on an empty
    // line ends the table. Without such a header the result is empty, which the callers' size
    // checks catch.
    if (lines.empty() ? line.rfind(header, 0) == 0 : !line.empty()) {
      lines.push_back(line);
    } else if (!lines.empty()) {
      break;
    }
  }
  return lines;
}

struct Outcome {
  int code;
  std::string out, err;
};
// The list comes by value and is moved on into the command, so a caller that passes a named list
// still has it afterwards, for example to look up its labels.
Outcome RunWith(const SeriesOptions& o, std::vector<NamedMeasurement> m) {
  std::ostringstream out, err;
  const int code = RunSeriesCommand(o, std::move(m), out, err);
  return {code, out.str(), err.str()};
}

TEST(SeriesCommand, FindsTheActivationEnergyAndDrawsThePictures) {
  test::ScratchFolder folder;
  SeriesOptions o = Options();
  o.json = true;
  o.vft = "1";
  o.out = folder / "pictures";
  const Outcome run = RunWith(o, Series(13, 200, 320));
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["temperatures"].size(), 13u);
  // Strictly rising temperatures show that the command sorted the list, which Series had put out
  // of order.
  double previous = 0.0;
  for (const auto& row : j["temperatures"]) {
    EXPECT_GT(row["temperature_k"].get<double>(), previous);
    previous = row["temperature_k"].get<double>();
    EXPECT_EQ(row["parameters"].size(), 7u);  // five of the term, sigma and N
  }
  const auto& ea = j["arrhenius"]["ea_kj_per_mol"];
  // This check and the next belong together: the value may be off by three of its own errors, and
  // the error must stay under 1 kJ/mol, so a huge error cannot make a wrong value pass.
  EXPECT_NEAR(ea["value"].get<double>(), kEa, 3 * ea["error"].get<double>()) << j["arrhenius"].dump();
  EXPECT_LT(ea["error"].get<double>(), 1.0);
  // One eV per particle is 96.485332 kJ/mol, so 45 kJ/mol is about 0.466 eV.
  EXPECT_NEAR(j["arrhenius"]["ea_ev"]["value"].get<double>(), ea["value"].get<double>() / 96.485332, 1e-6);
  EXPECT_TRUE(j["vft"]["ran"].get<bool>());
  EXPECT_NE(run.err.find("loss.png"), std::string::npos);
  for (const char* name : {"loss.png", "arrhenius.png"}) {
    std::ifstream png(folder / "pictures" / name, std::ios::binary);
    // Zeroed so that a picture that cannot be read fails the comparison. A PNG file starts with
    // the byte 0x89 followed by the letters PNG, hence the offset of 1 below.
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << name;
  }
}

// Returns the first series whose name begins with the prefix, or null. The pointer leads into
// panel.series, so it may be read only while that panel lives and its vector is unchanged.
const FigureSeries* SeriesNamed(const FigurePanel& panel, const std::string& prefix) {
  for (const FigureSeries& s : panel.series) {
    if (s.name.rfind(prefix, 0) == 0) return &s;
  }
  return nullptr;
}

// The place in the panel's order. The pointer must lead into this panel's own vector, else the
// subtraction has no meaning.
std::ptrdiff_t IndexOf(const FigurePanel& panel, const FigureSeries* s) { return s - panel.series.data(); }

// Calls AnalyseSeries directly instead of the command, so the analysis can be altered by hand
// before a figure is made from it.
TEST(SeriesCommand, FiguresShowEveryTemperatureWithItsFitAndLeftOutPointsOverTheLaws) {
  SeriesRequest request;
  request.sample = "PZO film";
  FitSettings settings;
  settings.conductivity = true;
  request.fitter = MakeHnTemperatureFitter(settings);
  request.arrheniusTerm = 1;
  std::vector<NamedMeasurement> series = Series(7, 200, 320);
  const SeriesAnalysis analysis = AnalyseSeries(series, request);

  // Every temperature: its markers and its fitted curve in one colour, the colours in temperature order.
  const Figure loss = SeriesLossFigure(analysis);
  ASSERT_EQ(loss.panels.size(), 1u);
  std::vector<std::uint32_t> markerColours, lineColours;
  for (const FigureSeries& s : loss.panels[0].series) {
    // Series without points are skipped. The line width tells a curve from markers, and both lists
    // keep the panel's order, so equal lists mean that markers and curves pair up in colour one by
    // one.
    if (s.x.empty()) continue;
    (s.style.lineWidth > 0.0 ? lineColours : markerColours).push_back(s.style.colour);
  }
  EXPECT_EQ(markerColours.size(), 7u);
  EXPECT_EQ(lineColours, markerColours);
  // A set drops duplicates, so seven entries mean that no two temperatures share a colour.
  EXPECT_EQ(std::set<std::uint32_t>(markerColours.begin(), markerColours.end()).size(), 7u);
  ASSERT_TRUE(loss.colourScale);
  EXPECT_EQ(loss.colourScale->low, 200.0);
  EXPECT_EQ(loss.colourScale->high, 320.0);

  // One temperature marked as left out is drawn after (over) the law lines.
  SeriesAnalysis withOneLeftOut = analysis;
  // The flag has to be true beforehand, else clearing it would change nothing and prove nothing.
  // The fitted law itself stays as it was.
  ASSERT_TRUE(withOneLeftOut.arrhenius->used[3]);
  withOneLeftOut.arrhenius->used[3] = false;
  // A copy of the panel, because the figure is a temporary; the pointers below lead into this
  // copy.
  const FigurePanel arrhenius = SeriesArrheniusFigure(withOneLeftOut).panels.at(0);
  const FigureSeries* left = SeriesNamed(arrhenius, "left out");
  const FigureSeries* law = SeriesNamed(arrhenius, "Arrhenius");
  ASSERT_TRUE(left && law);
  // Both lists are rebuilt as 1000/T (200 K gives 5.0) in the order of lawPoints, and compared
  // exactly with what the figure holds.
  std::vector<double> leftOut, fitted;
  for (std::size_t i = 0; i < analysis.lawPoints.size(); ++i)
    (withOneLeftOut.arrhenius->used[i] ? fitted : leftOut).push_back(1000.0 / analysis.lawPoints[i].temperature);
  EXPECT_EQ(left->x, leftOut);
  EXPECT_NE(std::find(left->x.begin(), left->x.end(), 1000.0 / analysis.lawPoints[3].temperature), left->x.end());
  EXPECT_GT(IndexOf(arrhenius, left), IndexOf(arrhenius, law));
  EXPECT_EQ(SeriesNamed(arrhenius, "fitted")->x, fitted);
  EXPECT_EQ(SeriesNamed(arrhenius, "fitted")->yError.size(), fitted.size());

  // A VFT law is drawn with T0 between 0 K and the temperatures fitted; with T0 below 0 K it means nothing.
  SeriesAnalysis withVft = analysis;
  // A result filled in by hand lets T0 be chosen freely. The fitted temperatures start at 200 K,
  // so of the four values only 150 K lies between 0 and 200; 0.0 shows that the lower limit itself
  // is excluded.
  withVft.vft = VftFit{};
  withVft.vft->ran = true;
  withVft.vft->used = analysis.arrhenius->used;
  withVft.vft->tMin = 200.0;
  withVft.vft->b = {1500.0, 50.0};
  withVft.vft->lnTau0 = std::log(1e-12);
  for (double t0 : {150.0, -13.7, 0.0, 205.0}) {
    withVft.vft->t0.value = t0;
    const FigureSeries* vft = SeriesNamed(SeriesArrheniusFigure(withVft).panels.at(0), "VFT");
    EXPECT_EQ(vft != nullptr, t0 == 150.0) << t0;
  }
}

// A second, weaker process beside the first, of a lower activation energy,
// crossing it near 260 K: a sum of two terms keeps each on its own line
// through the crossing.
TEST(SeriesCommand, ASumOfTermsKeepsEachTermOnItsOwnLaw) {
  std::vector<NamedMeasurement> series;
  for (int i = 0; i < 9; ++i) {
    const double t = 225.0 + 10.0 * i;
    Measurement m;
    m.sample = "PZO film";
    m.temperatureK = t;
    // The two times are equal where 30000/(RT) = ln(1.07e-8 / 1e-14) = 13.88, at about 260 K. The
    // nine temperatures, 225 to 305 K in steps of 10, step over that point; at the nearest two,
    // 255 and 265 K, the times differ by a factor of about 1.3.
    const double tauA = TauAt(t), tauB = 1.07e-8 * std::exp(15e3 / (kGasConstant * t));
    for (int k = 0; k < 40; ++k) {
      const double f = 0.1 * std::pow(1e7, k / 39.0), w = 2 * kPi * f;
      const std::complex<double> eps =
          4.0 + 20.0 / (1.0 + std::complex<double>(0, w * tauA)) + 3.0 / (1.0 + std::complex<double>(0, w * tauB));
      m.rows.push_back({f, eps.real(), -eps.imag()});
    }
    series.push_back({"measurement " + std::to_string(i + 1), m});
  }
  SeriesOptions o = Options();
  // These rows were built without conduction.
  o.fit.conductivity = false;
  o.fit.model = "debye+debye";
  o.json = true;
  const Outcome run = RunWith(o, series);
  ASSERT_NE(run.code, 1) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  // The term that is the slower one at the first temperature stays the one of Ea 45 kJ/mol.
  std::size_t slow = 2;
  for (const auto& row : j["temperatures"]) {
    ASSERT_TRUE(row["ran"].get<bool>()) << row.dump();
    const double t = row["temperature_k"].get<double>();
    const double a = row["terms"][0]["tau"].get<double>(), b = row["terms"][1]["tau"].get<double>();
    // The term nearer to TauAt in ln tau counts as the 45 kJ/mol one. Its index is settled at the
    // first temperature (2 means not yet settled) and must then stay, although this term is the
    // slower one below the crossing and the faster one above it.
    const std::size_t which = std::fabs(std::log(a / TauAt(t))) < std::fabs(std::log(b / TauAt(t))) ? 0 : 1;
    if (slow == 2) slow = which;
    EXPECT_EQ(which, slow) << t << " K: the terms traded places";
    // 0.05 decades is a factor of about 1.12. At 255 and 265 K the two terms lie about 0.12
    // decades apart, so one cannot pass for the other.
    EXPECT_NEAR(std::log10(row["terms"][slow]["tau"].get<double>() / TauAt(t)), 0.0, 0.05) << t << " K";
  }
  // --arrhenius follows term 1: whichever of the two that is, its own law.
  EXPECT_NEAR(j["arrhenius"]["ea_kj_per_mol"]["value"].get<double>(), slow == 0 ? kEa : 15.0, 0.5)
      << j["arrhenius"].dump();
}

TEST(SeriesCommand, TableAsTextAndCsv) {
  SeriesOptions o = Options();
  const Outcome text = RunWith(o, Series(5, 220, 300));
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("Arrhenius, term 1: Ea = "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("kJ/mol"), std::string::npos);
  EXPECT_NE(text.out.find("  220.00  trustworthy"), std::string::npos) << text.out;
  // The parameters' columns (each value and its ±) stand under their titles.
  const std::vector<std::string> table = TableLines(text.out, "    T [K]");
  ASSERT_EQ(table.size(), 6u) << text.out;
  // Cuts a line before the first column that follows the parameters and counts characters, since ±
  // takes two bytes. Rows are cut at "inside" and the header at "term 1"; equal counts mean
  // aligned columns.
  const auto parameters = [](const std::string& line, const char* next) {
    return Characters(line.substr(0, line.find(next)));
  };
  for (std::size_t i = 1; i < table.size(); ++i) {
    EXPECT_EQ(parameters(table[i], "  inside"), parameters(table[0], "  term 1")) << text.out;
  }
  o.csv = true;
  const Outcome csv = RunWith(o, Series(5, 220, 300));
  ASSERT_EQ(csv.code, 0) << csv.err;
  std::istringstream lines(csv.out);
  std::string header, first;
  std::getline(lines, header);
  std::getline(lines, first);
  EXPECT_EQ(header,
            "temperature_k,measurement,verdict,start,eps_static,eps_static_error,eps_infinity,eps_infinity_error,tau_s,"
            "tau_s_error,alpha,alpha_error,beta,beta_error,sigma_s_per_m,sigma_s_per_m_error,sigma_exponent,"
            "sigma_exponent_error,term_1_outside,fitted_in_tau_t,tau_jump");
  // Series lists 220 K third here, yet it has to be the first row.
  EXPECT_EQ(first.rfind("220,measurement ", 0), 0u) << first;
  // Read from the left, the empty field is the error of the held exponent, then come
  // term_1_outside = no and fitted_in_tau_t = yes.
  EXPECT_NE(first.find(",,no,yes"), std::string::npos) << first << ": N held, inside, fitted";
  // Plain CSV: no comment lines unless asked for.
  EXPECT_EQ(csv.out.find('#'), std::string::npos) << csv.out;
  o.comments = true;
  EXPECT_NE(RunWith(o, Series(5, 220, 300)).out.find("\n# Arrhenius, term 1: Ea = "), std::string::npos);
}

TEST(SeriesCommand, RefusesWhatIsNoSeries) {
  std::vector<NamedMeasurement> noTemperature = Series(4, 200, 300);
  noTemperature[2].measurement.temperatureK.reset();
  std::vector<NamedMeasurement> sameTemperature = Series(4, 200, 300);
  sameTemperature[1].measurement.temperatureK = *sameTemperature[3].measurement.temperatureK;
  std::vector<NamedMeasurement> celsius = Series(4, 200, 300);
  celsius[0].measurement.temperatureK = -20.0;
  struct Case {
    std::string name;
    std::vector<NamedMeasurement> measurements;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"none", {}, "no measurement of sample \"PZO film\""},
      {"one", Series(2, 200, 300), "has one measurement (measurement 2 (pzo_300K.txt), 300.00 K): a series needs"},
      {"without temperature", noTemperature,
       noTemperature[2].label +
           " has no temperature: remove it (kvt lab remove ID) and import it again with --temperature"},
      {"the same temperature", sameTemperature, " are both at "},
      {"Celsius", celsius, "temperature -20.00 K is not above 0 K; degrees Celsius given as kelvin?"},
  };
  for (Case c : cases) {
    // Series needs at least two measurements, so the single one is made by cutting. The swap had
    // put measurement 2 of 300 K first, which is why the expected message names that one.
    if (c.name == "one") c.measurements.resize(1);
    const Outcome run = RunWith(Options(), c.measurements);
    EXPECT_EQ(run.code, 1) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name << ": nothing fitted through nonsense";
  }
  // Both measurements at one temperature are named.
  const Outcome same = RunWith(Options(), sameTemperature);
  EXPECT_NE(same.err.find(sameTemperature[1].label), std::string::npos);
  EXPECT_NE(same.err.find(sameTemperature[3].label), std::string::npos);

  // Usage errors: exit 2.
  SeriesOptions both = Options();
  both.json = both.csv = true;
  EXPECT_EQ(RunWith(both, Series(4, 200, 300)).code, 2);
  SeriesOptions fixTau = Options();
  // A tau held at one value for the whole series would leave no activation energy to find.
  fixTau.fit.fixed = "tau=1e-3";
  EXPECT_EQ(RunWith(fixTau, Series(4, 200, 300)).code, 2);
  // Other values may be held, the same at every temperature.
  SeriesOptions fixInfinity = Options();
  // 4 is the value built into At, so holding it agrees with the data and exit 0 can be demanded.
  fixInfinity.fit.fixed = "eps_infinity=4";
  fixInfinity.json = true;
  const Outcome held = RunWith(fixInfinity, Series(4, 200, 300));
  ASSERT_EQ(held.code, 0) << held.err;
  const nlohmann::json heldJson = nlohmann::json::parse(held.out);
  for (const auto& row : heldJson["temperatures"]) {
    EXPECT_EQ(row["parameters"][1]["name"], "eps_infinity");
    EXPECT_EQ(row["parameters"][1]["value"], 4.0);
    EXPECT_TRUE(row["parameters"][1]["held"].get<bool>());
  }
  SeriesOptions badTerm = Options();
  badTerm.arrhenius = "x";
  EXPECT_EQ(RunWith(badTerm, Series(4, 200, 300)).code, 2);
}

// What the user typed comes back in the message cut short, its control bytes escaped.
TEST(SeriesCommand, AnOptionsValueInAMessageIsShortAndEscaped) {
  // On a terminal, ESC ]0; up to BEL sets the window title and ESC [2J clears the screen, so these
  // bytes must come back only in escaped form. The 500 letters make the value much longer than the
  // 160 bytes allowed for the message.
  const std::string typed = "1\x1b]0;owned\x07\x1b[2J" + std::string(500, 'x');
  SeriesOptions arrhenius = Options();
  arrhenius.arrhenius = typed;
  SeriesOptions vft = Options();
  // With this law unset, the refusal has to come from the vft value.
  vft.arrhenius.reset();
  vft.vft = typed;
  SeriesOptions laws = Options();
  laws.laws = typed;
  const std::string shown = "\"1\\x1b]0;owned\\x07\\x1b[2Jxxx";
  for (const SeriesOptions& o : {arrhenius, vft, laws}) {
    const Outcome run = RunWith(o, Series(4, 200, 300));
    EXPECT_EQ(run.code, 2) << run.err;
    EXPECT_NE(run.err.find(shown), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("...\" is no "), std::string::npos) << run.err;
    EXPECT_LT(run.err.size(), 160u) << run.err;
    // Where char is signed, the bytes of multi-byte characters are negative; b >= 0 keeps them out
    // of the count.
    EXPECT_EQ(std::count_if(run.err.begin(), run.err.end(), [](char b) { return b >= 0 && b < 0x20; }), 1)
        << "only the line's end is a control byte: " << run.err;
  }
}

TEST(SeriesCommand, WarnsOfCelsiusAndOfATermLeavingTheWindow) {
  // Temperatures of 20 to 100: kelvin as the lab file says, but likely Celsius.
  std::vector<NamedMeasurement> series = Series(5, 210, 290);
  // Only the stated temperatures move, to 20 to 100 K; the spectra stay those of 210 to 290 K.
  for (std::size_t i = 0; i < series.size(); ++i) *series[i].measurement.temperatureK -= 190.0;
  const Outcome celsius = RunWith(Options(), series);
  EXPECT_NE(celsius.out.find("if these are degrees Celsius"), std::string::npos) << celsius.out;

  // Down to 150 K the peak lies below 0.1 Hz: followed, marked, left out of Arrhenius.
  SeriesOptions o = Options();
  o.json = true;
  // At 150 K tau is about 47 s, so 1/(2π tau) is about 0.003 Hz, far below the first row.
  const Outcome run = RunWith(o, Series(11, 150, 300));
  const nlohmann::json j = nlohmann::json::parse(run.out);
  // Records that at least one term was marked; without it the loop would also pass if its inner
  // check had not run at all.
  bool outside = false;
  for (const auto& row : j["temperatures"]) {
    if (row["ran"].get<bool>() && row["terms"][0]["outside_window"].get<bool>()) {
      outside = true;
      const double t = row["temperature_k"].get<double>();
      EXPECT_EQ(std::count(j["arrhenius"]["temperatures_used"].begin(), j["arrhenius"]["temperatures_used"].end(), t),
                0);
    }
  }
  EXPECT_TRUE(outside);
  bool warned = false;
  for (const auto& w : j["warnings"])
    warned |= w.get<std::string>().find("outside the frequency window") != std::string::npos;
  EXPECT_TRUE(warned) << j["warnings"].dump();
  const auto& ea = j["arrhenius"]["ea_kj_per_mol"];
  EXPECT_NEAR(ea["value"].get<double>(), kEa, 3 * ea["error"].get<double>());
}

TEST(SeriesCommand, TheConductivitysActivationEnergy) {
  SeriesOptions o = Options();
  o.arrhenius.reset();
  o.laws = "sigma";
  o.json = true;
  const Outcome run = RunWith(o, Series(9, 220, 300));
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  const auto& law = j["sigma_arrhenius"];
  ASSERT_TRUE(law["ran"].get<bool>()) << law.dump();
  // sigma = 1e-7 S/m exp(-20 kJ/mol / RT) in At().
  const auto& ea = law["ea_kj_per_mol"];
  // The tolerance does not fall under 0.5 kJ/mol, however small the reported error is.
  EXPECT_NEAR(ea["value"].get<double>(), 20.0, std::max(3 * ea["error"].get<double>(), 0.5)) << law.dump();
  EXPECT_LT(ea["error"].get<double>(), 1.0);
  // The prefactor is the law extended to 1/T = 0, where a small error in slope becomes a large
  // factor, so it is compared in decades: 0.2 is a factor of about 1.6.
  EXPECT_NEAR(std::log10(law["sigma0"]["value"].get<double>()), -7.0, 0.2);
  EXPECT_FALSE(law.contains("fragility"));

  o.json = false;
  const Outcome text = RunWith(o, Series(9, 220, 300));
  EXPECT_NE(text.out.find("Arrhenius of σdc: Ea = "), std::string::npos) << text.out;
}

TEST(SeriesCommand, RefusesALawItCannotFit) {
  // Both sets of options are wrong in themselves, hence exit 2: one asks for a law of a
  // conductivity that is not fitted, the other for a law name that is not accepted. The cold
  // series below has valid options and fails on its data, hence exit 1.
  SeriesOptions noConduction = Options();
  noConduction.fit.conductivity = false;
  noConduction.laws = "sigma";
  SeriesOptions unknown = Options();
  unknown.laws = "tau";
  for (const SeriesOptions& o : {noConduction, unknown}) {
    const Outcome run = RunWith(o, Series(4, 220, 300));
    EXPECT_EQ(run.code, 2) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // From 150 to 170 K the peak lies below the window everywhere: no temperature to trust.
  const Outcome cold = RunWith(Options(), Series(4, 150, 170));
  EXPECT_EQ(cold.code, 1) << cold.out;
  EXPECT_EQ(cold.out, "");
  EXPECT_NE(cold.err.find("no temperature's fit is trustworthy"), std::string::npos) << cold.err;
  SeriesOptions all = Options();
  all.all = true;
  EXPECT_NE(RunWith(all, Series(4, 150, 170)).code, 1) << "--all fits them anyway";
}

TEST(SeriesCommand, AGlobalFitSharesTheShapeAndFitsTheLawInside) {
  SeriesOptions o = Options();
  o.arrhenius.reset();
  o.global = true;
  o.json = true;
  const Outcome run = RunWith(o, Series(11, 200, 300));
  ASSERT_NE(run.code, 1) << run.err;
  ASSERT_NE(run.code, 2) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  // At() holds alpha 0.15, beta 0.75 and Ea 45 kJ/mol at every temperature.
  const auto near = [&](const nlohmann::json& v, double truth) {
    // The added 1e-4 keeps a reported error close to zero from turning this into an exact
    // comparison.
    EXPECT_NEAR(v["value"].get<double>(), truth, 4 * v["error"].get<double>() + 1e-4) << v.dump();
  };
  near(j["shared"]["alpha"], 0.15);
  near(j["shared"]["beta"], 0.75);
  near(j["arrhenius"]["ea_kj_per_mol"], kEa);
  // Eleven alphas and eleven betas become one of each, and eleven tau values become the constants
  // of one law, so the global fit has to count fewer parameters.
  EXPECT_LT(j["parameters"].get<int>(), j["separate"]["parameters"].get<int>());
  EXPECT_EQ(j["temperatures"].size(), 11u);
  EXPECT_EQ(run.code, j["verdict"] == "trustworthy" ? 0 : 4);

  o.json = false;
  const Outcome text = RunWith(o, Series(11, 200, 300));
  EXPECT_NE(text.out.find("α and β shared, τ(T) by Arrhenius inside the fit"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("for the separate fits"), std::string::npos) << text.out;
  // Every row as wide as the header up to the separate fit's verdict (ε∞, τ, ± and χ² are more bytes than
  // characters): the columns stand under their titles.
  const std::vector<std::string> table = TableLines(text.out, "    T [K]");
  ASSERT_EQ(table.size(), 12u) << text.out;
  // The verdict is the last column and varies in length, so the line is cut at its last double
  // space before counting.
  const auto beforeVerdict = [](const std::string& line) { return Characters(line.substr(0, line.rfind("  "))); };
  for (const std::string& row : table) EXPECT_EQ(beforeVerdict(row), beforeVerdict(table[0])) << text.out;

  // Refused: two temperatures (exit 1, nothing written); a sum, --share without --global (exit 2).
  auto twoSeries = Series(3, 200, 300);
  // Leaves 250 and 200 K, one temperature short of the minimum.
  twoSeries.pop_back();
  const Outcome few = RunWith(o, twoSeries);
  EXPECT_EQ(few.code, 1);
  EXPECT_EQ(few.out, "");
  EXPECT_NE(few.err.find("a global fit needs at least three"), std::string::npos) << few.err;
  // sum and badShare are copies of o and keep its global fit; shareAlone starts from Options(),
  // which does not ask for one. So each is refused for a single reason.
  SeriesOptions sum = o;
  sum.fit.model = "hn+debye";
  SeriesOptions shareAlone = Options();
  shareAlone.share = "alpha";
  SeriesOptions badShare = o;
  badShare.share = "tau";
  for (const SeriesOptions& bad : {sum, shareAlone, badShare}) {
    const Outcome refused = RunWith(bad, Series(4, 200, 300));
    EXPECT_EQ(refused.code, 2) << refused.err;
    EXPECT_EQ(refused.out, "");
  }
}

}  // namespace
}  // namespace kvt
