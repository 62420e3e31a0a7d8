/*
 * Builds tables whose relaxation time follows a known Arrhenius law, imports them as one sample
 * and checks that the series command finds the activation energy again. The rest of the test
 * relies on that first import: a sixth measurement without a temperature then joins the sample,
 * and the series must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "relaxation/temperature_laws.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

using test::KvtInFolder;

// A table of one Debye term of Arrhenius tau (40 kJ/mol), with its temperature line when given.
std::string Table(std::optional<double> kelvin, double tauKelvin) {
  std::ostringstream out;
  // The stated temperature is separate from the one that sets tau, so a table can be physically
  // sound and still not say how warm the sample was.
  if (kelvin) out << "T = " << *kelvin << " K\n";
  out << "f,eps',eps''\n";
  // At 200 K tau is about 2.8e-3 s and at 300 K about 9.2e-7 s. The loss peaks, near 57 Hz and 173
  // kHz, both lie inside the 1 Hz to 10 MHz of the table.
  const double tau = 1e-13 * std::exp(40e3 / (kGasConstant * tauKelvin));
  for (int i = 0; i < 25; ++i) {
    const double f = std::pow(10.0, 7.0 * i / 24), w = 2 * std::numbers::pi * f;
    const std::complex<double> eps = 3.0 + 10.0 / (1.0 + std::complex<double>(0, w * tau));
    char line[100];
    std::snprintf(line, sizeof line, "%.10g,%.10g,%.10g\n", f, eps.real(), -eps.imag());
    out << line;
  }
  return out.str();
}

TEST(LabSeries, FromTheLabFileToTheActivationEnergy) {
  KvtInFolder folder;
  std::filesystem::create_directory(folder.path() / "pzo");
  // The file names rise with the temperature, so t200.csv becomes measurement 1, as the check on
  // the first entry expects.
  for (double t : {200.0, 225.0, 250.0, 275.0, 300.0}) {
    folder.Write("pzo/t" + std::to_string(static_cast<int>(t)) + ".csv", Table(t, t));
  }
  ASSERT_EQ(folder.Run("lab import pzo --sample PZO").exitCode, 0);
  const auto run = folder.Run("lab series --sample PZO --model debye --arrhenius --json --out pictures");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["temperatures"].size(), 5u);
  // The tables are exact but for rounding to ten digits, hence the narrow limit of 0.01 kJ/mol.
  EXPECT_NEAR(j["arrhenius"]["ea_kj_per_mol"]["value"].get<double>(), 40.0, 0.01) << j["arrhenius"].dump();
  EXPECT_EQ(j["temperatures"][0]["measurement"], "measurement 1 (pzo/t200.csv)");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "pictures" / "arrhenius.png"));

  // A measurement without a temperature joins the sample: refused by name.
  folder.Write("loose.csv", Table(std::nullopt, 260.0));
  // The import accepts a table without a temperature and gives it id 6; only the series needs the
  // temperature.
  ASSERT_EQ(folder.Run("lab import loose.csv --sample PZO").exitCode, 0);
  const auto refused = folder.Run("lab series --sample PZO");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("measurement 6 (loose.csv) has no temperature"), std::string::npos) << refused.err;
  // The five good measurements do not lead to a partial result on stdout.
  EXPECT_EQ(refused.out, "");

  const auto unknown = folder.Run("lab series --sample Other");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("no measurement of sample \"Other\""), std::string::npos) << unknown.err;
  const auto noLab = folder.Run("lab series --sample PZO --lab missing.sqlite");
  EXPECT_EQ(noLab.exitCode, 1);
  EXPECT_NE(noLab.err.find("missing.sqlite"), std::string::npos) << noLab.err;
}

}  // namespace
}  // namespace kvt
