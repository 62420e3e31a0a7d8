// The explore screen as the browser build has it (no least-squares solver),
// and its start from inside the program on a stored material.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/explore_entry.h"
#include "evaluation/evaluation_readings.h"
#include "explore_fixture.h"
#include "messages/czech.h"
#include "store/row_writer.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

using test::ExploreSession;
using test::HnRows;

// Carries just the five fit parameters under the key names of the snapshot's model, so one
// comparison of whole objects checks them together.
nlohmann::json ModelOf(const HnFitValues& m) {
  return {{"eps_static", m.epsStatic},
          {"eps_infinity", m.epsInfinity},
          {"tau", m.tau},
          {"alpha", m.alpha},
          {"beta", m.beta}};
}

TEST(ExploreWithoutSolver, StartsFromTheFitsGuessAndTheLeastSquaresKeySaysWhereTheFitIs) {
  const MaterialPoints rows = HnRows();
  // The three snapshots are taken before any key, after M+ and after L, so fitless shows what L
  // did to the moved model.
  const ExploreSession s("snap start \"M+\" snap moved \"L\" snap fitless Esc", rows);
  const nlohmann::json start = s.Json("start"), moved = s.Json("moved"), fitless = s.Json("fitless");
  nlohmann::json model = start["model"];
  // ModelOf has no rms or selected, and an extra key would make the two objects unequal.
  model.erase("rms");
  model.erase("selected");
  EXPECT_EQ(model, ModelOf(*GuessHnParameters(rows)));
  EXPECT_TRUE(start["least_squares"].is_null());
  EXPECT_EQ(start["message"], Cp852ToUtf8(LeastSquaresElsewhereMessage(true)));
  EXPECT_NE(fitless["message"].get<std::string>().find("kvt fit --auto"), std::string::npos);
  EXPECT_EQ(fitless["model"], moved["model"]);  // L changes nothing
  EXPECT_TRUE(fitless["least_squares"].is_null());
}

TEST(ExploreWithoutSolver, AStoredMaterialRunsOrIsRefusedWithTheEvaluationsMessages) {
  MaterialPoints noLoss = HnRows();
  for (MeasurementPoint& p : noLoss) p.epsImag = 0.0;
  test::ScratchFolder folder;
  struct Case {
    const char* name;
    std::string file;  // empty: none
    int material;
    std::string refusal;  // empty: the screen runs
  };
  // Materials count from 1: Vzorek is 1 and Suchý 2, so asking for 3 lies beyond the file.
  const std::string two = FormatMaterial("Vzorek", HnRows()) + FormatMaterial("Suchý", noLoss);
  const Case cases[] = {
      {"a good material", two, 1, ""},
      {"no data file", "", 1, "Nebyl nalezen soubor KVT.DAT !!!"},
      {"an empty data file", " ", 1, "Hodnocený materiál: žádný není zadán !!!"},
      {"a material beyond the file", two, 3, "Materiál č. 3 v souboru není (materiálů je 2)."},
      {"all eps'' zero", two, 2,
       Cp852ToUtf8(czech::ReadingsProblemText(ReadingsProblem::ZeroLoss)) + " Tento materiál nelze vyhodnotit."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder.path() / "KVT.DAT";
    // The cases share one folder, so without this the "no data file" case would find the file
    // written by the case before it.
    std::filesystem::remove(file);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store reads it.
    if (!c.file.empty()) std::ofstream(file, std::ios::binary) << c.file;
    HeadlessBackend backend(ParseKeyScript("snap shown Esc"), {});
    Platform platform(backend);
    MaterialStore store;
    store.DataFile = file;
    EXPECT_EQ(ExploreStoredMaterial(platform, store, c.material), c.refusal);
    // A snapshot exists only if the screen ran the key script, so a refusal must come with none.
    EXPECT_EQ(backend.snapshotState("shown") != nullptr, c.refusal.empty());
  }
}

}  // namespace
}  // namespace kvt
