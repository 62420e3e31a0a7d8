/*
 * Checks how a global fit with a singular covariance is written as text, CSV and JSON. One
 * hand-built GlobalSeries goes through all three printers, and each output is taken apart again by
 * words, by cells or as JSON. An undetermined error has its own form in each: words or "-" in the
 * text, an empty cell in the CSV and null in the JSON, while the known errors of beta and
 * delta_eps must come through as numbers.
 */
#include "cli/global_series_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace kvt {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Splits at every comma and keeps empty cells: "a,,b" gives three cells, an empty line gives one.
// Quotes are not understood, so a quoted comma would split too.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells(1);
  for (char c : line) {
    if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

// A global fit as the engine leaves it when the covariance is singular: the
// errors along the dependence 0 (or not finite), the others as usual.
GlobalSeries SingularFit() {
  GlobalSeries s;
  s.sample = "PZO";
  s.settings.conductivity = true;
  GlobalFit& f = s.fit;
  f.ran = true;
  f.verdict = FitVerdict::Undetermined;
  f.verdictReason = "the covariance is singular";
  // Set together with the zero errors below: an error of 0 is to be read as undetermined in such a
  // fit. Beta and the strengths keep errors above 0, to show that these are still printed.
  f.singularCovariance = true;
  f.alpha = ValueWithError{0.2, 0.0};
  f.beta = ValueWithError{0.6, 0.01};
  f.tauInfinity = {1e-14, 0.0};
  f.energyKjPerMol = {45.0, 0.0};
  f.energyEv = {0.466, 0.0};
  for (int i = 0; i < 3; ++i) {
    GlobalTemperature t;
    t.kelvin = 200.0 + 50.0 * i;
    t.epsInfinity = {4.0, 0.0};
    t.strength = {20.0, 0.125};
    t.tau = 1e-3;
    t.tauError = 0.0;
    // The other mark of an undetermined error: not finite instead of 0. Both have to come out
    // alike.
    t.sigma = {1e-10, NAN};
    t.separateVerdict = "trustworthy";
    f.temperatures.push_back(t);
    s.measurements.push_back({"measurement " + std::to_string(i + 1), {}});
  }
  return s;
}

// An error of 0 from a singular covariance is said as undetermined in every form, never as "± 0" or 0.
TEST(GlobalSeriesOutput, ASingularFitSaysItsUndeterminedErrorsInEveryForm) {
  const GlobalSeries s = SingularFit();

  std::ostringstream text;
  PrintGlobalText(text, s);
  EXPECT_NE(text.str().find("α = 0.2 (error undetermined) (shared)"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("β = 0.6 ± 0.01 (shared)"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Ea = 45 (error undetermined) kJ/mol = 0.466 (error undetermined) eV"), std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find(", singular covariance"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("± 0\n"), std::string::npos) << text.str();
  std::istringstream lines(text.str());
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(lines, line);) {
    // Picks the table rows by their temperature, 200, 250 and 300 K, at the width and two decimals
    // the table prints, so headings and shared parameters are passed over.
    if (line.rfind("   200.00", 0) == 0 || line.rfind("   250.00", 0) == 0 || line.rfind("   300.00", 0) == 0) {
      rows.push_back(Words(line));
    }
  }
  ASSERT_EQ(rows.size(), 3u) << text.str();
  for (const auto& w : rows) {
    // T, eps_inf ±, delta_eps ±, tau ±, sigma ±, chi2, chi2 alone, verdict alone.
    ASSERT_EQ(w.size(), 12u) << text.str();
    // Words 1, 3, 5 and 7 are the values and 2, 4, 6 and 8 their errors. A missing error needs the
    // "-", or the words after it would move up by one.
    EXPECT_EQ(w[2], "-");
    EXPECT_EQ(w[4], "0.125");
    EXPECT_EQ(w[6], "-");
    EXPECT_EQ(w[8], "-");
  }

  std::ostringstream csv;
  PrintGlobalCsv(csv, s);
  std::istringstream csvLines(csv.str());
  std::string header, first;
  std::getline(csvLines, header);
  std::getline(csvLines, first);
  const std::vector<std::string> names = Cells(header), cells = Cells(first);
  ASSERT_EQ(cells.size(), names.size()) << csv.str();
  // Cells are found by the names in the header, so the order of the columns does not matter here.
  for (std::size_t c = 0; c < names.size(); ++c) {
    if (names[c] == "delta_eps_error") {
      EXPECT_EQ(cells[c], "0.125");
    } else if (names[c].ends_with("_error")) {
      EXPECT_EQ(cells[c], "") << names[c];
    }
  }

  const nlohmann::json j = GlobalJson(s);
  EXPECT_TRUE(j["singular_covariance"].get<bool>());
  EXPECT_TRUE(j["shared"]["alpha"]["error"].is_null());
  EXPECT_EQ(j["shared"]["beta"]["error"], 0.01);
  for (const char* key : {"tau_infinity", "ea_kj_per_mol", "ea_ev"})
    EXPECT_TRUE(j["arrhenius"][key]["error"].is_null());
  for (const auto& t : j["temperatures"]) {
    EXPECT_TRUE(t["eps_infinity"]["error"].is_null()) << t.dump();
    EXPECT_TRUE(t["tau"]["error"].is_null()) << t.dump();
    EXPECT_TRUE(t["sigma"]["error"].is_null()) << t.dump();
    EXPECT_EQ(t["delta_eps"]["error"], 0.125) << t.dump();
    // An undetermined error must not take its value with it: tau itself is still written.
    EXPECT_EQ(t["tau"]["value"], 1e-3) << t.dump();
  }
}

}  // namespace
}  // namespace kvt
