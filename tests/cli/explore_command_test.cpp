/*
 * Drives the explore screen with scripted keys and no display, and judges it by its exit code, its
 * error text and the JSON state that each "snap" in the script saves. Most tests write a data file
 * or lab file and a key script into a folder, run kvt there and parse out/<name>.json afterwards.
 * A snapshot holds the state at its place in the script, so the order of the keys is part of what
 * is tested. The last test calls the loading and the session directly instead, because it has to
 * act between the two.
 */
#include "cli/explore_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "explore/explore_fixture.h"
#include "lab/lab_file.h"
#include "platform/headless/headless_backend.h"
#include "store/row_writer.h"
#include "support/fit_json.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

using test::KvtInFolder;

// Rows with some scatter, so that the fit has something to do.
MaterialPoints NoisyRows() {
  MaterialPoints rows = test::HnRows();
  // The scatter is fixed, not random: (i * 37) % 11 runs over 0 to 10, so wobble stays within 1 %
  // of 1. For i = 1, 37 % 11 = 4 gives 0.998, so eps' shrinks by 0.2 % while eps'' grows by 0.2 %.
  // Rows count from 1.
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const double wobble = 1.0 + 0.01 * ((i * 37) % 11 - 5) / 5.0;
    rows[i].epsReal *= wobble;
    rows[i].epsImag *= 2.0 - wobble;
  }
  return rows;
}

TEST(ExploreCommand, TheLeastSquaresKeyGivesWhatFitAutoGives) {
  KvtInFolder folder;
  folder.Write("KVT.DAT", FormatMaterial("Vzorek", NoisyRows()));
  folder.Write("keys", "\"M\" \"++\" snap moved \"L\" snap fitted Esc");
  const auto explore = folder.Run("explore --material 1 --headless --keys keys --snap-dir out");
  ASSERT_EQ(explore.exitCode, 0) << explore.err;
  const auto fit = folder.Run("fit --auto --material 1 --json");
  ASSERT_EQ(fit.exitCode, 0) << fit.err;
  const nlohmann::json want = nlohmann::json::parse(fit.out);
  const nlohmann::json moved = nlohmann::json::parse(folder.Read("out/moved.json"))["model"];
  const nlohmann::json got = nlohmann::json::parse(folder.Read("out/fitted.json"))["model"];
  // Guards the comparison below: "++" has to move eps_static away from the fit first, or L could
  // do nothing and the values would still agree.
  EXPECT_NE(moved["eps_static"], got["eps_static"]);
  for (const char* p : {"eps_static", "eps_infinity", "tau", "alpha", "beta"}) {
    // The tolerance is relative, so that a tiny tau is held as tightly as the permittivities; for
    // a value of 25 it allows 2.5e-8.
    EXPECT_NEAR(got[p].get<double>(), FitValue(want, p), 1e-9 * std::fabs(FitValue(want, p))) << p;
  }
  EXPECT_NEAR(got["rms"].get<double>(), want["rms"].get<double>(), 1e-9 * want["rms"].get<double>());
  EXPECT_FALSE(folder.Read("out/fitted.png").empty());
}

// A class's exercise keeps the fit and K's point to itself, in the snapshots'
// JSON too, until the teacher lifts the mark; no key of the screen lifts it.
TEST(ExploreCommand, AnExerciseHidesTheAnswersUntilTheTeacherRevealsThem) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run("generate --class 1 --out trida --material-library example-hn").exitCode, 0);
  folder.Write("keys", "\"K\" snap k \"L\" snap l Esc");
  const auto hidden = folder.Run("explore --data trida/01/KVT.DAT --headless --keys keys --snap-dir out");
  ASSERT_EQ(hidden.exitCode, 0) << hidden.err;
  const nlohmann::json k = nlohmann::json::parse(folder.Read("out/k.json"));
  const nlohmann::json l = nlohmann::json::parse(folder.Read("out/l.json"));
  EXPECT_TRUE(k["exercise"].get<bool>());
  EXPECT_TRUE(k["construction"]["hidden"].get<bool>()) << k["construction"].dump();
  EXPECT_FALSE(k["construction"].contains("eps_real"));
  EXPECT_EQ(l["model"], k["model"]) << "L changes nothing";
  EXPECT_EQ(l["least_squares"], nullptr);

  ASSERT_EQ(folder.Run("class reveal trida").exitCode, 0);
  // The same keys and the same snapshot folder as before: this run overwrites out/k.json, which is
  // why the hidden state was parsed into k and l first.
  const auto shown = folder.Run("explore --data trida/01/KVT.DAT --headless --keys keys --snap-dir out");
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const nlohmann::json k2 = nlohmann::json::parse(folder.Read("out/k.json"));
  EXPECT_FALSE(k2["exercise"].get<bool>());
  EXPECT_TRUE(k2["construction"].contains("eps_real"));
  // The teacher can also show a file as an exercise on purpose.
  const auto asked = folder.Run("explore --exercise --data trida/01/KVT.DAT --headless --keys keys --snap-dir out");
  ASSERT_EQ(asked.exitCode, 0) << asked.err;
  // The class mark is already lifted at this point, so --exercise alone must bring the exercise
  // back.
  EXPECT_TRUE(nlohmann::json::parse(folder.Read("out/k.json"))["exercise"].get<bool>());
}

TEST(ExploreCommand, MaterialsThatCannotBeExploredEndWithTheEvaluationsMessages) {
  MaterialPoints noLoss = test::HnRows();
  for (MeasurementPoint& p : noLoss) p.epsImag = 0.0;
  MaterialPoints rising = test::HnRows();
  // Mirrors the curve so that eps' rises with frequency: values falling from 25 to 4 would become
  // values rising from 5 to 26, which leaves no positive step between the two limits.
  for (MeasurementPoint& p : rising) p.epsReal = 30.0 - p.epsReal;
  struct Case {
    const char* name;
    std::string file;  // empty: no data file at all
    std::string arguments;
    std::string message;
  };
  const std::string one = FormatMaterial("Vzorek", test::HnRows());
  const Case cases[] = {
      {"no data file", "", "", "V aktuálním adresáři nebyl nalezen soubor KVT.DAT !!!"},
      {"another data file that is missing", one, "--data jiny.dat", "Nebyl nalezen soubor jiny.dat !!!"},
      {"an empty data file", " ", "", "Hodnocený materiál: žádný není zadán !!!"},
      {"a material beyond the file", one, "--material 3", "no material 3 (the file holds 1)"},
      {"all eps'' zero", FormatMaterial("Suchý", noLoss), "", "ε\" se nesmí rovnat nule ! Tento materiál nelze"},
      {"eps_s not above eps_inf", FormatMaterial("Obrácený", rising), "",
       "ε' při nejnižší frekvenci není větší než při nejvyšší ! Tento materiál nelze vyhodnotit."},
      {"no VGA", one, "--adapter ega", "Graf je zobrazitelný pouze na kartě VGA !!!"},
  };
  for (const Case& c : cases) {
    KvtInFolder folder;
    // An empty string means that no file is written, while the single blank of the "empty data
    // file" case does create one that holds no material. The two must end with different messages.
    if (!c.file.empty()) folder.Write("KVT.DAT", c.file);
    folder.Write("keys", "Esc");
    const auto r = folder.Run("explore " + c.arguments + " --headless --keys keys");
    EXPECT_EQ(r.exitCode, 1) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    // Degenerate rows can lead to divisions by zero; their result must not show up as a number in
    // the message.
    EXPECT_EQ(r.err.find("nan"), std::string::npos) << c.name;
  }
}

// A lab file with a whole measurement of `count` rows (and one of a single row).
struct LabFolder {
  // Stores 300 exact rows of the known model and a copy cut to its first row. The lab object ends
  // with this constructor, before a test runs the command on the file; the two ids are kept
  // because the command line selects a measurement by id.
  LabFolder() {
    Measurement whole;
    whole.sample = "PPG";
    whole.temperatureK = 253.15;
    const test::HnTruth t;
    const double fr = 1.0 / (2.0 * std::numbers::pi * t.tau);
    for (int i = 0; i < 300; ++i) {
      // Frequencies run evenly on a log scale from three decades below fr, where omega tau = 1, to
      // two decades above it: the exponent is -3 at i = 0 and 2 at i = 299.
      const double f = fr * std::pow(10.0, -3.0 + 5.0 * i / 299.0);
      const ModelPoint p = EvaluateHnModel(f, t.epsStatic, t.epsInfinity, t.tau, t.alpha, t.beta, std::numbers::pi);
      whole.rows.push_back({f, p.epsReal, p.epsImag});
    }
    Measurement single = whole;
    single.rows.resize(1);
    LabFile lab = LabFile::Open(folder.path() / "lab.sqlite", LabFile::Access::Write);
    wholeId = lab.Add(whole);
    singleId = lab.Add(single);
  }
  KvtInFolder folder;
  std::int64_t wholeId = 0, singleId = 0;
};

TEST(ExploreCommand, AMeasurementOfTheLabFileWithEveryRow) {
  LabFolder lab;
  lab.folder.Write("keys", "snap start \"K\" snap k \"VV\" snap modulus Esc");
  const auto r = lab.folder.Run("explore --lab lab.sqlite --measurement " + std::to_string(lab.wholeId) +
                                " --headless --keys keys --snap-dir out");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json start = nlohmann::json::parse(lab.folder.Read("out/start.json"));
  EXPECT_EQ(start["points"].size(), 300u);
  // The fit of all 300 rows starts the screen, and K finds omega tau = 1 from it.
  EXPECT_EQ(start["least_squares"]["verdict"], "trustworthy") << start["message"];
  // The rows went in unrounded and without noise, so the fit can be asked to return the tau they
  // were made with to nine digits.
  EXPECT_NEAR(start["model"]["tau"].get<double>(), test::HnTruth{}.tau, 1e-9 * test::HnTruth{}.tau);
  const nlohmann::json k = nlohmann::json::parse(lab.folder.Read("out/k.json"));
  // No row lies close enough to pass by itself: the nearest, i = 179, has omega tau = 0.985,
  // outside the tolerance of 0.01. K's frequency therefore has to come from the model.
  EXPECT_NEAR(2.0 * std::numbers::pi * k["construction"]["f"].get<double>() * test::HnTruth{}.tau, 1.0, 0.01);
  EXPECT_EQ(nlohmann::json::parse(lab.folder.Read("out/modulus.json"))["view"], "modulus");
  // The stored temperature is 253.15 K; the title shows one decimal.
  EXPECT_EQ(start["title"], "PPG, 253.2 K");
}

TEST(ExploreCommand, LabFilesAndMeasurementsThatCannotBeExploredSayWhy) {
  LabFolder lab;
  lab.folder.Write("keys", "Esc");
  struct Case {
    const char* name;
    std::string arguments;
    int exitCode;
    std::string message;
  };
  // Exit code 1 is for a lab file or measurement that cannot be used, 2 for options that are
  // incomplete or contradict each other. The ids are those the lab file gave out, hence singleId
  // for the one-row case.
  const Case cases[] = {
      {"no such lab file", "--lab none.sqlite --measurement 1", 1, "none.sqlite"},
      {"no such measurement", "--lab lab.sqlite --measurement 999", 1, "no measurement 999"},
      {"one row", "--lab lab.sqlite --measurement " + std::to_string(lab.singleId), 1,
       "Tento materiál nelze vyhodnotit."},
      {"a lab file without a measurement", "--lab lab.sqlite", 2, "--measurement"},
      {"a measurement and a material", "--lab lab.sqlite --measurement 1 --material 1", 2, "--material"},
  };
  for (const Case& c : cases) {
    const auto r = lab.folder.Run("explore " + c.arguments + " --headless --keys keys");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST(ExploreCommand, ALabFileThatDisappearsAfterLoadingLeavesTheScreenWorking) {
  LabFolder lab;
  ExploreOptions options;
  options.lab = lab.folder.path() / "lab.sqlite";
  options.measurement = lab.wholeId;
  std::ostringstream err;
  const auto subject = LoadExploreSubject(options, err);
  ASSERT_TRUE(subject) << err.str();
  // Has to stand between loading and the session: from here on the screen can work just with what
  // the subject already holds in memory.
  std::filesystem::remove(options.lab);
  // Goes through K, the views, the fit and the parameter keys before the snapshot, so that a step
  // which went back to the lab file would fail here.
  HeadlessBackend backend(ParseKeyScript("\"K\" \"VVVV\" \"L\" \"++--\" Tab Enter \"R\" snap end Esc"), {});
  Platform platform(backend);
  EXPECT_EQ(RunExploreSession(platform, *subject, err), 0) << err.str();
  const nlohmann::json end = nlohmann::json::parse(*backend.snapshotState("end"));
  EXPECT_EQ(end["points"].size(), 300u);
  EXPECT_FALSE(end["reading"].is_null()) << end["message"];
}

}  // namespace
}  // namespace kvt
