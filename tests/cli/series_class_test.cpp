/*
 * Runs the kvt program in throwaway folders to test materials generated as temperature series,
 * from the generate command to the check of a class's answers. Each test issues commands through
 * KvtInFolder, then reads back what they left: the data file through ParseMaterialFile, the class
 * key through ParseClassKey and JSON through nlohmann. The class tests depend on order, since
 * readings are built from the key that generate has just written and only then handed to check. No
 * state passes between tests except the constant model options.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "classroom/class_csv.h"
#include "relaxation/temperature_laws.h"
#include "store/material_text.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

using test::KvtInFolder;

// The tau here belongs to the middle temperature of a series; the law given by --ea carries it to
// the others. The VFT tests spell out their own options instead, with tau 1e-5 and neither alpha
// nor beta.
constexpr const char* kSeriesModel = "--eps-static 20 --eps-infinity 4 --tau 1e-4 --alpha 0.1 --beta 0.8";

TEST(GenerateSeries, WritesOneMaterialPerTemperatureOnTheLaw) {
  KvtInFolder folder;
  const auto result = folder.Run(std::string("generate --name PZO --series 200,250,300 --ea 40 ") + kSeriesModel +
                                 " --answer-key key.json");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Material> materials = ParseMaterialFile(folder.Read("KVT.DAT"), "KVT.DAT");
  ASSERT_EQ(materials.size(), 3u);
  EXPECT_EQ(materials[0].name, "PZO 200K");
  EXPECT_EQ(materials[2].name, "PZO 300K");
  const nlohmann::json key = nlohmann::json::parse(folder.Read("key.json"));
  ASSERT_EQ(key["temperatures"].size(), 3u);
  // tau at the middle temperature as given, the others on the Arrhenius line.
  const auto tau = [&](std::size_t i) { return key["temperatures"][i]["true"]["tau"].get<double>(); };
  EXPECT_DOUBLE_EQ(tau(1), 1e-4);
  // The ratio cancels the prefactor, so only Ea and the two temperatures count: 40000 / 8.314 *
  // (1/200 - 1/300) is about 8.02, which makes tau at 200 K roughly 3000 times tau at 300 K.
  EXPECT_NEAR(std::log(tau(0) / tau(2)), 40e3 / kGasConstant * (1.0 / 200 - 1.0 / 300), 1e-9);
  EXPECT_NEAR(key["reachable_ea_kj_per_mol"].get<double>(), 40.0, 1e-6);
  // The summary of a successful run is looked for on standard error, not on standard output.
  EXPECT_NE(result.err.find("Ea 40.00 kJ/mol"), std::string::npos) << result.err;

  // VFT: tau from B and T0 about the middle temperature.
  KvtInFolder vft;
  // The form 200:260:4 is first, last and count, so it stands for 200, 220, 240 and 260 K.
  const auto v = vft.Run(
      "generate --name G --series 200:260:4 --vft-b 800 --vft-t0 120 --eps-static 20 --eps-infinity 4 --tau 1e-5");
  ASSERT_EQ(v.exitCode, 0) << v.err;
  EXPECT_EQ(ParseMaterialFile(vft.Read("KVT.DAT"), "KVT.DAT").size(), 4u);
}

TEST(GenerateSeries, RefusesWhatCannotBeASeries) {
  struct Case {
    std::string options, message;
  };
  // The valid model options are added to every case, which leaves the series options as the only
  // reason to refuse. 250 and 250.2 differ as numbers but still count as 250 K twice. A T0 of 220
  // K lies above the lowest temperature, 200 K, where T - T0 would be negative. In the last case
  // the series itself is valid and only the key's folder is missing, yet the data file must stay
  // unwritten too.
  const std::vector<Case> cases = {
      {"--series 250 --ea 40", "at least two temperatures"},
      {"--series 250,250.2 --ea 40", "250 K twice"},
      {"--series -20,25 --ea 40", "is not above 0 K; temperatures are in kelvin"},
      {"--series 200,300", "--series needs --ea"},
      {"--series 200,300 --ea -5", "--ea (kJ/mol) must be above 0"},
      {"--series 200,300 --vft-b 1500 --vft-t0 220", "--vft-t0 must be at least 0 K and below the lowest"},
      {"--series 100:500:21 --ea 40", "from 2 to 20"},
      {"--ea 40", "go with --series"},
      {"--series 200,300 --ea 40 --answer-key missing/key.json", "nothing was written"},
  };
  for (const Case& c : cases) {
    KvtInFolder folder;
    const auto result = folder.Run("generate --name S " + c.options + " " + kSeriesModel);
    EXPECT_EQ(result.exitCode, 1) << c.options;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.options << ": " << result.err;
    EXPECT_EQ(folder.Read("KVT.DAT"), "") << c.options << ": nothing written";
  }
  // A file without room for every temperature gets none of them.
  KvtInFolder full;
  // Twenty temperatures, 250 to 440 K in steps of 10, are the longest series allowed and also fill
  // the data file, so the next series finds room for 0.
  ASSERT_EQ(full.Run(std::string("generate --name S --series 250:440:20 --ea 10 ") + kSeriesModel).exitCode, 0);
  const std::string before = full.Read("KVT.DAT");
  const auto more = full.Run(std::string("generate --name T --series 200,300 --ea 40 ") + kSeriesModel);
  EXPECT_EQ(more.exitCode, 1);
  EXPECT_NE(more.err.find("room for 0, not 2; nothing was written"), std::string::npos) << more.err;
  EXPECT_EQ(full.Read("KVT.DAT"), before);
}

// The class round trip: each student's series, their reading of the key's
// temperature (the middle one, named in the template) and their activation
// energy, checked.
TEST(GenerateSeries, ClassRoundTripChecksTheActivationEnergy) {
  KvtInFolder folder;
  const auto made =
      folder.Run(std::string("generate --class 3 --series 200:300:5 --ea 40 ") + kSeriesModel + " --out cls");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::vector<ClassKeyRow> key = ParseClassKey(folder.Read("cls/answer-key.csv"), "answer-key.csv");
  ASSERT_EQ(key.size(), 3u);
  for (const ClassKeyRow& k : key) {
    // The energy is optional in a key row, so the test stops here rather than dereference an empty
    // one below.
    ASSERT_TRUE(k.activationEnergy) << k.folder;
    // 5 % of 40 kJ/mol is 2; the 1e-9 only absorbs rounding at the very edge.
    EXPECT_NEAR(*k.activationEnergy, 40.0, 2.0 + 1e-9) << "varied by up to 5 %";
    const std::vector<Material> materials = ParseMaterialFile(folder.Read("cls/" + k.folder + "/KVT.DAT"), "KVT.DAT");
    ASSERT_EQ(materials.size(), 5u);
    EXPECT_EQ(materials[0].name, "Vzorek " + k.folder + " 200K");
    EXPECT_EQ(materials[4].name, "Vzorek " + k.folder + " 300K");
  }
  EXPECT_NE(key[0].activationEnergy, key[1].activationEnergy) << "each student has an Ea of their own";
  EXPECT_EQ(key[0].temperature, 250.0);
  EXPECT_EQ(key[0].name, "Vzorek 01 250K");
  // The template leaves the answers blank but fills in 250, the middle of 200, 225, 250, 275 and
  // 300 K, so students know which material to read.
  EXPECT_EQ(folder.Read("cls/odecty.csv"),
            "folder;eps_real;eps_imag;tau;alpha;beta;ea;temperature_k\n01;;;;;;;250\n02;;;;;;;250\n03;;;;;;;250\n");

  // Student 01 reads Ea right, 02 8 % off, 03 20 % off; every point read at
  // omega tau = 1 of the key's material, within the measured values as the
  // evaluation asks.
  std::ostringstream readings;
  readings << "folder,eps_real,eps_imag,tau,ea,temperature_k\n";
  const double factor[] = {1.0, 1.08, 1.2};
  std::vector<std::string> points;
  for (std::size_t i = 0; i < key.size(); ++i) {
    // Index 2 is the 250 K material, the one the key's answers are for.
    const Material first = ParseMaterialFile(folder.Read("cls/" + key[i].folder + "/KVT.DAT"), "KVT.DAT")[2];
    double highest = 0.0;
    for (const MeasurementPoint& p : first.points) highest = std::max(highest, p.epsImag);
    char line[200];
    // The key's point can lie above the highest measured eps_imag, so the reading is capped there.
    // Seventeen significant digits bring tau back as the same double.
    std::snprintf(line, sizeof line, "%s,%.3f,%.3f,%.17g", key[i].folder.c_str(), key[i].pointEpsReal,
                  std::min(key[i].pointEpsImag, highest), key[i].tau);
    // Kept without Ea, temperature or line end, so that the second readings file can give the same
    // points other endings.
    points.push_back(line);
    // Two decimals shift an Ea near 40 by about 0.01 % at most, well inside the 0.001 allowed on
    // ea_off below.
    std::snprintf(line, sizeof line, ",%.2f,250\n", *key[i].activationEnergy * factor[i]);
    readings << points.back() << line;
  }
  folder.Write("readings.csv", readings.str());
  const auto checked = folder.Run("check --key cls/answer-key.csv readings.csv --json");
  // Exit code 0 is expected even though one student fails: verdicts are results, not errors of the
  // command.
  ASSERT_EQ(checked.exitCode, 0) << checked.err;
  const nlohmann::json results = nlohmann::json::parse(checked.out)["students"];
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0]["verdict"], "pass") << results[0].dump();
  EXPECT_EQ(results[1]["verdict"], "check") << results[1].dump();
  EXPECT_EQ(results[2]["verdict"], "fail") << results[2].dump();
  EXPECT_NEAR(results[1]["ea_off"].get<double>(), 0.08, 0.001);
  EXPECT_NE(results[2]["reason"].get<std::string>().find("Ea 20 % off"), std::string::npos);

  // A wider tolerance passes the second; a student without an Ea is to be checked.
  const auto wide = folder.Run("check --key cls/answer-key.csv readings.csv --json --tolerance-ea 0.1");
  EXPECT_EQ(nlohmann::json::parse(wide.out)["students"][1]["verdict"], "pass");
  // Without an Ea a student is to be checked; without the temperature the
  // reading is incomplete; another temperature is evaluated but not judged.
  std::ostringstream four;
  four << "folder,eps_real,eps_imag,tau,temperature_k\n";
  four << points[0] << ",250\n" << points[1] << ",\n" << points[2] << ",225\n";
  folder.Write("no-ea.csv", four.str());
  const auto noEa = folder.Run("check --key cls/answer-key.csv no-ea.csv --json");
  const nlohmann::json rows = nlohmann::json::parse(noEa.out)["students"];
  EXPECT_EQ(rows[0]["verdict"], "check") << rows[0].dump();
  EXPECT_EQ(rows[0]["reason"], "no activation energy (ea) given");
  EXPECT_EQ(rows[1]["verdict"], "incomplete") << rows[1].dump();
  EXPECT_NE(rows[1]["reason"].get<std::string>().find("line 3: temperature_k is blank"), std::string::npos);
  EXPECT_EQ(rows[2]["verdict"], "check") << rows[2].dump();
  EXPECT_NE(rows[2]["reason"].get<std::string>().find("read at 225 K; the key's answers are for 250 K"),
            std::string::npos);
}

// A VFT law has no single activation energy, so the key holds an apparent one. The bounds are
// loose because B varies per student, yet they would catch B keyed directly as an energy: 800 K
// times the gas constant is only 6.7 kJ/mol.
TEST(GenerateSeries, AVftClassKeysTheApparentActivationEnergy) {
  KvtInFolder folder;
  const auto made = folder.Run(
      "generate --class 2 --series 200:260:4 --vft-b 800 --vft-t0 120 --eps-static 20 --eps-infinity 4 --tau 1e-5 "
      "--out cls");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::vector<ClassKeyRow> key = ParseClassKey(folder.Read("cls/answer-key.csv"), "answer-key.csv");
  ASSERT_EQ(key.size(), 2u);
  for (const ClassKeyRow& k : key) {
    // The slope of ln tau against 1/T, B T^2 / (T - T0)^2, runs from 42 to 23 kJ/mol over 200 to 260 K.
    ASSERT_TRUE(k.activationEnergy);
    EXPECT_GT(*k.activationEnergy, 25.0);
    EXPECT_LT(*k.activationEnergy, 50.0);
  }
  EXPECT_NE(key[0].activationEnergy, key[1].activationEnergy) << "B varied per student";
}

// A class made without --series has no Ea in its key. A reading that gives one is still checked,
// with exit code 0 and a remark, and needs no temperature_k column.
TEST(GenerateSeries, AnEaReadingNeedsASeriesKey) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run(std::string("generate --class 1 ") + kSeriesModel + " --out cls").exitCode, 0);
  const std::vector<ClassKeyRow> key = ParseClassKey(folder.Read("cls/answer-key.csv"), "answer-key.csv");
  char line[200];
  std::snprintf(line, sizeof line, "folder,eps_real,eps_imag,tau,ea\n01,%.3f,%.3f,%.17g,40\n", key[0].pointEpsReal,
                key[0].pointEpsImag, key[0].tau);
  folder.Write("readings.csv", line);
  const auto checked = folder.Run("check --key cls/answer-key.csv readings.csv");
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_NE(checked.out.find("the key has none: it is no class of temperature series"), std::string::npos)
      << checked.out;
}

}  // namespace
}  // namespace kvt
