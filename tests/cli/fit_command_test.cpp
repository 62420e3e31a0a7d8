#include <gtest/gtest.h>
#include <ostream>
#include <nlohmann/json.hpp>

#include <cmath>
#include <numbers>
#include <regex>

#include "cli/exercise_generator.h"
#include "support/data_file_builder.h"
#include "support/kvt_process.h"
#include "evaluation/hn_least_squares.h"
#include "evaluation/hn_model.h"
#include "store/row_writer.h"

namespace kvt {
namespace {

using test::KvtInFolder;

std::string FileOf(const std::string& name, const MaterialPoints& rows) { return test::WrittenText({name, rows}); }

MaterialPoints Generated(const ModelSpec& model, double noise = 0.0, std::uint64_t seed = 1) {
  GeneratorSpec spec;
  spec.model = model;
  const double fr = 1.0 / (2.0 * std::numbers::pi * model.tau);
  spec.fMin = fr / 1000;
  spec.fMax = fr * 1000;
  spec.noise = noise;
  spec.seed = seed;
  return GenerateRows(spec);
}

TEST(FitCommand, PlainAndJsonReportOfOneEvaluation) {
  KvtInFolder folder;
  folder.Write("KVT.DAT", FileOf("Sklo", Generated({12, 3, 1e-4, 0.25, 1.0})));
  const double fr = 1.0 / (2.0 * std::numbers::pi * 1e-4);
  const ModelPoint reading = EvaluateHnModel(fr, 12, 3, 1e-4, 0.25, 1.0, std::numbers::pi);
  char readings[160];
  std::snprintf(readings, sizeof readings, " --eps-real %.6f --eps-imag %.6f --tau 1e-4", reading.epsReal,
                reading.epsImag);

  auto result = folder.Run(std::string("fit --material Sklo") + readings);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Material 1: Sklo"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("α = 0.250"), std::string::npos) << result.out;
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 3 + 1 + 1 + 20);

  result = folder.Run(std::string("fit --material 1 --json") + readings);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["material"], "Sklo");
  // The rows of lowest and highest frequency, three decades from the peak.
  EXPECT_NEAR(json["eps_static"].get<double>(), 12.0, 0.05);
  EXPECT_NEAR(json["eps_infinity"].get<double>(), 3.0, 0.05);
  ASSERT_EQ(json["rows"].size(), 20u);
  for (const auto& row : json["rows"]) {
    EXPECT_NEAR(row["model_real"].get<double>(), row["eps_real"].get<double>(), 0.05);
    EXPECT_NEAR(row["model_imag"].get<double>(), row["eps_imag"].get<double>(), 0.05);
  }
}

TEST(FitCommand, ErrorsAreClearAndExitWithOneOrTwo) {
  KvtInFolder folder;
  folder.Write("KVT.DAT", FileOf("Sklo", Generated({12, 3, 1e-4, 0.25, 1.0})));
  const std::tuple<const char*, int, const char*> cases[] = {
      {"fit --material 1 --eps-real 7 --eps-imag 2 --tau 1e-4 --data missing.dat", 1, "cannot be opened"},
      {"fit --material 2 --eps-real 7 --eps-imag 2 --tau 1e-4", 1, "no material 2"},
      {"fit --material Voda --eps-real 7 --eps-imag 2 --tau 1e-4", 1, "no material named \"Voda\""},
      {"fit --material 1 --eps-real 7,5 --eps-imag 2 --tau 1e-4", 1, "--eps-real: \"7,5\" is not a number"},
      {"fit --material 1 --eps-real 7 --eps-imag 0 --tau 1e-4", 1, "eps'' of the reading is 0"},
      {"fit --material 1 --eps-real 7 --eps-imag 2 --tau -1", 1, "tau is negative"},
      {"fit --material 1 --eps-real 7 --eps-imag 2", 2, "--tau"},
      {"fit --eps-real 7 --eps-imag 2 --tau 1", 2, "--material"},
  };
  for (const auto& [args, code, message] : cases) {
    const auto result = folder.Run(args);
    EXPECT_EQ(result.exitCode, code) << args;
    EXPECT_NE(result.err.find(message), std::string::npos) << args << ": " << result.err;
  }
  const auto outside = folder.Run("fit --material 1 --eps-real 100 --eps-imag 2 --tau 1e-4");
  EXPECT_EQ(outside.exitCode, 0);
  EXPECT_NE(outside.err.find("warning: the reading lies outside"), std::string::npos) << outside.err;
}

struct FitCase {
  const char* name;
  ModelSpec model;
  double noise;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class LeastSquares : public ::testing::TestWithParam<FitCase> {};

TEST_P(LeastSquares, RecoversTheParametersWithinTheirErrors) {
  const FitCase& c = GetParam();
  const HnFitResult fit = FitHavriliakNegami(Generated(c.model, c.noise, 3));
  ASSERT_TRUE(fit.converged) << fit.failure;
  const HnFitValues truth{c.model.epsStatic, c.model.epsInfinity, c.model.tau, c.model.alpha, c.model.beta};
  for (int p = 0; p < kHnParameterCount; ++p) {
    const auto parameter = static_cast<HnParameter>(p);
    if (fit.held[static_cast<std::size_t>(p)]) {
      EXPECT_EQ(parameter, HnParameter::Alpha) << "only alpha meets its bound";
      EXPECT_EQ(fit.values.alpha, 0.0);
      continue;
    }
    // A few standard errors, or what the file's three decimals allow.
    const double tolerance = std::max(5 * fit.errors[parameter], 2e-3 * std::fabs(truth[parameter]) + 1e-4);
    EXPECT_NEAR(fit.values[parameter], truth[parameter], tolerance) << HnParameterName(parameter);
  }
  EXPECT_LT(fit.rms, c.noise * c.model.epsStatic + 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Materials, LeastSquares,
                         ::testing::Values(FitCase{"Debye", {78.4, 5.1, 8.27e-12, 0.0, 1.0}, 0.0},
                                           FitCase{"ColeCole", {12, 3, 1e-4, 0.25, 1.0}, 0.0},
                                           FitCase{"HavriliakNegami", {25, 4, 2e-6, 0.2, 0.6}, 0.0},
                                           FitCase{"NoisyHN", {25, 4, 2e-6, 0.2, 0.6}, 0.01},
                                           FitCase{"NoisyDebye", {40, 5, 1e-9, 0.0, 1.0}, 0.005}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LeastSquaresCommand, FixingAndFailingThroughTheCommandLine) {
  KvtInFolder folder;
  std::string file = FileOf("HN", Generated({25, 4, 2e-6, 0.2, 0.6}));
  MaterialPoints flat = Generated({25, 4, 2e-6, 0.2, 0.6});
  for (auto& row : flat) row.epsImag = 0.0;
  file += FileOf("Bez ztrát", flat);
  folder.Write("KVT.DAT", file);

  auto result = folder.Run("fit --auto --material 1 --json");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  auto json = nlohmann::json::parse(result.out);
  EXPECT_TRUE(json["converged"].get<bool>());
  for (const char* field : {"eps_static", "eps_infinity", "tau", "alpha", "beta"}) {
    EXPECT_TRUE(json.contains(field) && json.contains(std::string(field) + "_err")) << field;
  }
  EXPECT_NEAR(json["alpha"].get<double>(), 0.2, 0.01);

  result = folder.Run("fit --auto --material 1 --json --fix alpha,beta");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  json = nlohmann::json::parse(result.out);
  const auto guess = GuessHnParameters(Generated({25, 4, 2e-6, 0.2, 0.6}));
  EXPECT_NEAR(json["alpha"].get<double>(), guess->alpha, 1e-3) << "held at the graphical-method value";
  EXPECT_EQ(json["alpha_err"].get<double>(), 0.0);
  EXPECT_EQ(json["beta_err"].get<double>(), 0.0);
  EXPECT_GT(json["tau_err"].get<double>(), 0.0);

  result = folder.Run("fit --auto --material 2");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("did not converge"), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find("converged"), std::string::npos) << "never shown as converged";

  result = folder.Run("fit --auto --material 1 --eps-real 18 --eps-imag 6 --tau 2e-6");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Your reading beside the fit"), std::string::npos);
  EXPECT_NE(result.out.find("σ"), std::string::npos);

  EXPECT_EQ(folder.Run("fit --auto --material 1 --fix gamma").exitCode, 1);
  EXPECT_EQ(folder.Run("fit --material 1 --eps-real 18 --eps-imag 6 --tau 2e-6 --fix alpha").exitCode, 2);
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

TEST(ReportCommand, WritesTheDiagramsTheFitAndASummary) {
  test::KvtInFolder folder;
  folder.Write("KVT.DAT", FormatMaterial("Sklo", Generated({25, 4, 2e-6, 0.2, 0.6})));
  auto result = folder.Run("report --material 1 --eps-real 16 --eps-imag 6 --tau 2e-6 --out rep");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const char* file :
       {"reading.png", "comparison.png", "reading-print.png", "comparison-print.png", "fit.json", "report.md"}) {
    EXPECT_GT(std::filesystem::file_size(folder.path() / "rep" / file), 100u) << file;
  }
  const std::string png = folder.Read("rep/comparison.png");
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const std::string summary = folder.Read("rep/report.md");
  EXPECT_NE(summary.find("# Dielektrická relaxace: Sklo"), std::string::npos);
  // alpha of the graphical method, a multiple of 0.01, as the program's closing box shows it
  EXPECT_TRUE(std::regex_search(summary, std::regex("\\| α \\| 0\\.[0-9]{2}0 \\|"))) << summary;
  EXPECT_TRUE(nlohmann::json::parse(folder.Read("rep/fit.json"))["converged"].get<bool>());

  result = folder.Run("report --material 1 --eps-real 100 --eps-imag 6 --tau 2e-6 --out rep2");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("outside the measured values"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "rep2"));
}

}  // namespace
}  // namespace kvt
