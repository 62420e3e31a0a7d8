#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "support/kvt_process.h"

namespace kvt {
namespace {

// A Debye term with a conduction, `rows` rows from 10 Hz to 10 MHz; `distort`
// raises eps' by 10 % between 1 and 100 kHz.
std::string DebyeTable(bool distort, int rows = 60) {
  std::string text = "f\teps'\teps''\n";
  for (int i = 0; i < rows; ++i) {
    const double f = 10.0 * std::pow(1e6, i / (rows - 1.0)), omega = 2.0 * std::numbers::pi * f;
    const std::complex<double> eps = 4.0 + 30.0 / (1.0 + std::complex<double>(0.0, omega * 1e-5));
    const double real = eps.real() * (distort && f > 1e3 && f < 1e5 ? 1.1 : 1.0);
    const double loss = -eps.imag() + 1e-8 / (8.8541878128e-12 * omega);
    char line[120];
    std::snprintf(line, sizeof line, "%.12g\t%.12g\t%.12g\n", f, real, loss);
    text += line;
  }
  return text;
}

TEST(LabAnalysis, DerivativeAndKramersKronigOfALabMeasurement) {
  test::KvtInFolder folder;
  folder.Write("exact.txt", DebyeTable(false));
  folder.Write("distorted.txt", DebyeTable(true));
  folder.Write("sparse.txt", DebyeTable(false, 30));
  ASSERT_EQ(folder.Run("lab import exact.txt").exitCode, 0);
  ASSERT_EQ(folder.Run("lab import distorted.txt").exitCode, 0);
  ASSERT_EQ(folder.Run("lab import sparse.txt").exitCode, 0);

  auto result = folder.Run("lab derivative 1");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind("f_hz,eps_imag_der\n", 0), 0u);
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 61);
  result = folder.Run("lab derivative 1 --format json");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  ASSERT_EQ(json["rows"].size(), 60u);
  // The conduction-free loss peaks near the Debye term's own frequency with about its half strength.
  double peak = 0.0, peakF = 0.0;
  for (const auto& row : json["rows"]) {
    if (row["eps_imag_der"].get<double>() > peak) {
      peak = row["eps_imag_der"].get<double>();
      peakF = row["f"].get<double>();
    }
  }
  EXPECT_NEAR(std::log10(peakF), std::log10(1.0 / (2.0 * std::numbers::pi * 1e-5)), 0.2);
  EXPECT_NEAR(peak, std::numbers::pi / 4.0 * 30.0, 1.5);

  result = folder.Run("lab kk 1");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("  consistent: "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("a decade beyond each end"), std::string::npos) << result.out;
  result = folder.Run("lab kk 2 --json");
  EXPECT_EQ(result.exitCode, 4) << result.err;
  const auto kk = nlohmann::json::parse(result.out);
  EXPECT_EQ(kk["schema_version"], 2);
  EXPECT_EQ(kk["answer"], "inconsistent");
  ASSERT_FALSE(kk["ranges"].empty());
  for (const auto& range : kk["ranges"]) {
    EXPECT_GE(range["f_low"].get<double>(), 5e2);
    EXPECT_LE(range["f_high"].get<double>(), 2e5);
  }
  // Five rows a decade cannot tell noise from the spectrum: refused, nothing printed.
  result = folder.Run("lab kk 3");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.out.empty()) << result.out;
  EXPECT_NE(result.err.find("rows a decade"), std::string::npos) << result.err;
  // Each with its figure; "-" puts the figure on standard output and the table on standard error.
  result = folder.Run("lab kk 2 --picture kk.pdf");
  EXPECT_EQ(result.exitCode, 4) << result.err;
  EXPECT_EQ(folder.Read("kk.pdf").substr(0, 5), "%PDF-");
  result = folder.Run("lab derivative 1 --picture - 2>table.csv | cat");
  EXPECT_EQ(result.out.substr(1, 3), "PNG");
  EXPECT_EQ(folder.Read("table.csv").rfind("f_hz,eps_imag_der\n", 0), 0u);
  EXPECT_EQ(folder.Run("lab derivative 1 --picture loss.gif").exitCode, 2);

  // The sum-of-terms fit takes every row of a lab measurement.
  result = folder.Run("fit --auto --measurement 1 --model debye --conductivity --starts 2 --json");
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const auto fit = nlohmann::json::parse(result.out);
  EXPECT_EQ(fit["measurement"], 1);
  EXPECT_EQ(fit["rows"], 60);
  EXPECT_NEAR(fit["conductivity"]["parameters"]["sigma"]["value"].get<double>(), 1e-8, 1e-12);
  EXPECT_EQ(folder.Run("fit --auto --measurement 1 --material 1 --electrode").exitCode, 2);
  // A Debye term is a KWW term of beta 1; kww, jonscher and none go to the sum-of-terms fit on their own.
  result = folder.Run("fit --auto --measurement 1 --model kww --conductivity --json");
  ASSERT_NE(result.exitCode, 2) << result.err;
  const auto kww = nlohmann::json::parse(result.out);
  EXPECT_EQ(kww["model"]["terms"][0], "kww");
  EXPECT_NEAR(kww["conductivity"]["parameters"]["sigma"]["value"].get<double>(), 1e-8, 1e-10);
  result = folder.Run("fit --auto --measurement 1 --model kww+ --conductivity");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("jonscher"), std::string::npos) << result.err;

  result = folder.Run("lab kk 9");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no measurement 9"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace kvt
