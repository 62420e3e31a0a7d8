/*
 * Runs the kvt program in a folder with its own KVT.DAT and key script, then judges it by exit
 * code, error text and the files it leaves. One test drives the explore screen by keys and
 * compares its snapshots with the JSON of a separate fit run on the same data. The other gives
 * explore input it must refuse and looks for the expected message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "explore_fixture.h"
#include "store/row_writer.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

using test::KvtInFolder;

// Rows with some scatter, so that the fit has something to do.
MaterialPoints NoisyRows() {
  MaterialPoints rows = test::HnRows();
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    // The remainder runs 0 to 10, so the factor stays within 0.99 to 1.01 and is the same on every
    // run. For i = 1, 37 % 11 = 4 gives 0.998.
    const double wobble = 1.0 + 0.01 * ((i * 37) % 11 - 5) / 5.0;
    rows[i].epsReal *= wobble;
    // Mirrors the factor, so eps'' goes up where eps' goes down: 0.998 becomes 1.002.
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
  // Shows that L changed the model; otherwise a screen already holding the fit would pass with L
  // doing nothing.
  EXPECT_NE(moved["eps_static"], got["eps_static"]);
  for (const char* p : {"eps_static", "eps_infinity", "tau", "alpha", "beta", "rms"}) {
    // The tolerance is relative, since tau is many orders smaller than the permittivities.
    EXPECT_NEAR(got[p].get<double>(), want[p].get<double>(), 1e-9 * std::fabs(want[p].get<double>())) << p;
  }
  EXPECT_FALSE(folder.Read("out/fitted.png").empty());
}

TEST(ExploreCommand, MaterialsThatCannotBeExploredEndWithTheEvaluationsMessages) {
  MaterialPoints noLoss = test::HnRows();
  for (MeasurementPoint& p : noLoss) p.epsImag = 0.0;
  MaterialPoints rising = test::HnRows();
  // eps' lies between 4 and 25, so the mirrored values stay positive, between 5 and 26, but rise
  // with frequency.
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
    // A single space still writes a file, which keeps "empty file" apart from "no file".
    if (!c.file.empty()) folder.Write("KVT.DAT", c.file);
    folder.Write("keys", "Esc");
    const auto r = folder.Run("explore " + c.arguments + " --headless --keys keys");
    EXPECT_EQ(r.exitCode, 1) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(r.err.find("nan"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace kvt
