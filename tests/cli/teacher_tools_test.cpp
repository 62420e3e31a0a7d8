#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <numbers>

#include "cli/exercise_generator.h"
#include "support/kvt_process.h"
#include "cli/measurement_table.h"
#include "cli/reference_materials.h"
#include "cli/user_messages.h"
#include "evaluation/hn_model.h"
#include "store/material_text.h"

namespace kvt {
namespace {

using test::KvtInFolder;

std::vector<Material> MaterialsIn(const KvtInFolder& folder) {
  return ParseMaterialFile(folder.Read("KVT.DAT"), "KVT.DAT");
}

TEST(Generate, RowsLieOnTheModelToTheFilesThreeDecimals) {
  KvtInFolder folder;
  const auto result = folder.Run(
      "generate --name 'Zkouška HN' --eps-static 25 --eps-infinity 4 --tau 2e-6 --alpha 0.2 --beta 0.6");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto materials = MaterialsIn(folder);
  ASSERT_EQ(materials.size(), 1u);
  EXPECT_EQ(materials[0].name, "Zkou\xE7ka HN");
  const double fr = 1.0 / (2.0 * std::numbers::pi * 2e-6);
  EXPECT_NEAR(materials[0].points[1].f, std::round(fr / 100), 0.0);
  EXPECT_NEAR(materials[0].points[20].f, std::round(fr * 100), 0.0);
  for (const MeasurementPoint& row : materials[0].points) {
    EXPECT_EQ(row.f, std::round(row.f)) << "frequencies are whole hertz";
    const ModelPoint exact = EvaluateHnModel(row.f, 25, 4, 2e-6, 0.2, 0.6, std::numbers::pi);
    EXPECT_NEAR(row.epsReal, exact.epsReal, 0.0005 + 1e-12);
    EXPECT_NEAR(row.epsImag, exact.epsImag, 0.0005 + 1e-12);
  }
}

TEST(Generate, TheSeedMakesNoiseReproducible) {
  KvtInFolder a, b, c;
  const std::string args = "generate --name N --material-library example-hn --noise 0.02 --seed ";
  ASSERT_EQ(a.Run(args + "5").exitCode, 0);
  ASSERT_EQ(b.Run(args + "5").exitCode, 0);
  ASSERT_EQ(c.Run(args + "6").exitCode, 0);
  EXPECT_EQ(a.Read("KVT.DAT"), b.Read("KVT.DAT"));
  EXPECT_NE(a.Read("KVT.DAT"), c.Read("KVT.DAT"));
  KvtInFolder exact;
  ASSERT_EQ(exact.Run("generate --name N --material-library example-hn").exitCode, 0);
  EXPECT_NE(exact.Read("KVT.DAT"), a.Read("KVT.DAT")) << "the noise changes the values";
}

TEST(Generate, RefusesATwentyFirstMaterialAndWritesNothing) {
  KvtInFolder folder;
  for (int i = 1; i <= 20; ++i) {
    ASSERT_EQ(folder.Run("generate --name M" + std::to_string(i) + " --material-library water-25").exitCode, 0);
  }
  const std::string before = folder.Read("KVT.DAT");
  const auto result = folder.Run("generate --name M21 --material-library water-25");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("20 materials already"), std::string::npos) << result.err;
  EXPECT_EQ(folder.Read("KVT.DAT"), before);
}

TEST(Generate, RefusesWhatWouldNotMakeASoundMaterial) {
  const std::pair<const char*, const char*> cases[] = {
      {"--name X --eps-static 10 --eps-infinity 2 --tau 1e-3 --f-min 1 --f-max 10", "repeat"},
      {"--name X --eps-static 2 --eps-infinity 10 --tau 1e-3", "above --eps-infinity"},
      {"--name X --eps-static 10 --eps-infinity 2 --tau 1e-3 --alpha 1", "--alpha"},
      {"--name 'a]b' --material-library water-25", "\"]\""},
      {"--name 'Jedenadvacet znaků xx' --material-library water-25", "longer than 20"},
      {"--name X --material-library radium", "no reference material"},
      {"--name X --eps-static 10,5 --eps-infinity 2 --tau 1e-3", "not a number"},
  };
  for (const auto& [args, message] : cases) {
    KvtInFolder folder;
    const auto result = folder.Run(std::string("generate ") + args);
    EXPECT_EQ(result.exitCode, 1) << args;
    EXPECT_NE(result.err.find(message), std::string::npos) << args << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "KVT.DAT")) << args;
  }
}

TEST(Generate, ListNamesEverySourceAndMarksOurOwnSets) {
  KvtInFolder folder;
  const auto result = folder.Run("generate --list");
  ASSERT_EQ(result.exitCode, 0);
  for (const ReferenceMaterial& m : ReferenceMaterials()) {
    EXPECT_NE(result.out.find(std::string(m.id) + ": "), std::string::npos);
    EXPECT_FALSE(m.source.empty());
  }
  EXPECT_NE(result.out.find("Kaatze"), std::string::npos);
  EXPECT_NE(result.out.find("illustrative"), std::string::npos);
}

// The graphical method on a library material, with the reading taken from its
// exact curve at omega tau = 1, gives back alpha (to the 0.01 step) and beta.
TEST(Generate, EvaluatingEachLibraryMaterialGivesBackItsAlphaAndBeta) {
  for (const ReferenceMaterial& m : ReferenceMaterials()) {
    KvtInFolder folder;
    const double fr = 1.0 / (2.0 * std::numbers::pi * m.tau);
    char range[128];
    std::snprintf(range, sizeof range, " --f-min %.6g --f-max %.6g", std::max(1.0, fr * 1e-5), fr * 1e5);
    ASSERT_EQ(folder.Run("generate --name X --material-library " + std::string(m.id) + range).exitCode, 0);
    const ModelPoint reading = EvaluateHnModel(fr, m.epsStatic, m.epsInfinity, m.tau, m.alpha, m.beta,
                                               std::numbers::pi);
    char args[256];
    std::snprintf(args, sizeof args, "fit --material 1 --eps-real %.9g --eps-imag %.9g --tau %.9g --json",
                  reading.epsReal, reading.epsImag, m.tau);
    const auto result = folder.Run(args);
    ASSERT_EQ(result.exitCode, 0) << m.id << ": " << result.err;
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_GE(json["alpha"].get<double>(), m.alpha - 1e-9) << m.id;
    EXPECT_LE(json["alpha"].get<double>(), m.alpha + 0.01 + 1e-9) << m.id;
    EXPECT_NEAR(json["beta"].get<double>(), m.beta, 0.03) << m.id;
  }
}

std::vector<MeasurementPoint> Rows(int n, double fStart, double factor) {
  std::vector<MeasurementPoint> rows;
  for (int i = 0; i < n; ++i) rows.push_back({fStart * std::pow(factor, i), 1.0 + i, 0.5});
  return rows;
}

TEST(MeasurementTable, TakesTwentyLogSpacedRows) {
  const auto twenty = SelectLogSpacedRows(Rows(20, 10, 2));
  EXPECT_EQ(twenty[1].f, 10);
  EXPECT_EQ(twenty[20].epsReal, 20) << "exactly 20: all of them in order";

  // 77 rows at a constant log step: every fourth row is exactly log-spaced.
  const auto many = SelectLogSpacedRows(Rows(77, 1, 1.1));
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(many[i].epsReal, 1.0 + 4 * (i - 1)) << i;

  auto falling = Rows(40, 1, 1.5);
  std::reverse(falling.begin(), falling.end());
  const auto picked = SelectLogSpacedRows(falling);
  EXPECT_EQ(picked[1].epsReal, 40) << "the table's order is kept";
  EXPECT_EQ(picked[20].epsReal, 1);
  for (int i = 2; i <= 20; ++i) EXPECT_LT(picked[i].f, picked[i - 1].f);

  EXPECT_THROW(SelectLogSpacedRows(Rows(19, 1, 2)), CommandError);
}

TEST(ImportExport, ARoundTripThroughTheDataFile) {
  KvtInFolder folder;
  std::string table = "f;eps1;eps2\n";
  for (int i = 0; i < 30; ++i) {
    table += std::to_string(100 * (i + 1)) + ";" + std::to_string(10 - 0.25 * i) + ";0.5\n";
  }
  folder.Write("table.csv", table);
  auto result = folder.Run("import table.csv --name 'Sklo č. 2'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  result = folder.Run("export --material 'Sklo č. 2'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind("# material: Sklo č. 2\nf,eps_real,eps_imag\n", 0), 0u) << result.out;
  folder.Write("again.csv", result.out);
  ASSERT_EQ(folder.Run("import again.csv --name Kopie").exitCode, 0);
  const auto materials = MaterialsIn(folder);
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(materials[0].points, materials[1].points);
  EXPECT_EQ(materials[0].points[1].f, 100);
  EXPECT_EQ(materials[0].points[20].f, 3000);

  folder.Write("short.csv", "1,2,3\n");
  result = folder.Run("import short.csv --name X");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("has 1 row;"), std::string::npos) << result.err;
  EXPECT_EQ(MaterialsIn(folder).size(), 2u);
}

TEST(ImportExport, ExportOfAFixture) {
  KvtInFolder folder;
  std::string file = "[Voda]\r\n";
  for (int i = 1; i <= 20; ++i) file += "      " + std::to_string(1000 + i) + " 12.346 0.100\r\n";
  folder.Write("KVT.DAT", file);
  const auto result = folder.Run("export --material 1");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, 60), "# material: Voda\nf,eps_real,eps_imag\n1001,12.346,0.1\n1002,12");
  EXPECT_EQ(folder.Run("export --material 2").exitCode, 1);
  EXPECT_EQ(folder.Run("export --material 1 --data nowhere.dat").exitCode, 1);
}

}  // namespace
}  // namespace kvt
