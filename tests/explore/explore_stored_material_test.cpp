// The explore screen started from inside the program (the web page's
// "Průzkum") on a stored material.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "evaluation/evaluation_readings.h"
#include "explore/explore_entry.h"
#include "explore_fixture.h"
#include "messages/czech.h"
#include "store/row_writer.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

using test::HnRows;

// Each case puts its own KVT.DAT in one scratch folder, opens the explore screen on a material
// number under scripted keys, and compares the returned text with the expected refusal. An empty
// text means the screen ran, which the snapshot must confirm.
TEST(ExploreStoredMaterial, AStoredMaterialRunsOrIsRefusedWithTheEvaluationsMessages) {
  MaterialPoints noLoss = HnRows();
  for (MeasurementPoint& p : noLoss) p.epsImag = 0.0;
  test::ScratchFolder folder;
  struct Case {
    const char* name;
    std::string file;  // empty: none
    int material;
    std::string refusal;  // empty: the screen runs
  };
  // Materials count from 1, so 2 picks the lossless one and 3 is already past the end.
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
    // The cases share one path: without this, "no data file" would find the file of the case
    // before it. A missing file is no error here.
    std::filesystem::remove(file);
    // A lone space stands for the empty data file, since "" already means none. The temporary
    // stream closes at the end of the statement, so the bytes are written before the screen reads
    // them.
    if (!c.file.empty()) std::ofstream(file, std::ios::binary) << c.file;
    HeadlessBackend backend(ParseKeyScript("snap shown Esc"), {});
    Platform platform(backend);
    MaterialStore store;
    store.DataFile = file;
    EXPECT_EQ(ExploreStoredMaterial(platform, store, c.material), c.refusal);
    // A refused material must not reach the keys, so no snapshot may exist then.
    EXPECT_EQ(backend.snapshotState("shown") != nullptr, c.refusal.empty());
  }
}

}  // namespace
}  // namespace kvt
