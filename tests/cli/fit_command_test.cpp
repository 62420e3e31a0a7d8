/*
 * Tests kvt fit and kvt report through the command line: rows made from known parameters go into
 * KVT.DAT, the program runs on them, and its exit code, text, JSON and output files are compared
 * with what the rows were made from. The exit code carries the outcome: 0 for a fit that may be
 * trusted, 4 for one that ran but got another verdict, 1 for data or readings that cannot be used,
 * 2 for wrong options. The helpers at the top build the rows, and two fixtures write the data
 * files for the least-squares tests, one with single relaxations and one with a sum of two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numbers>
#include <ostream>
#include <regex>

#include "classroom/exercise_generator.h"
#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_limits.h"
#include "relaxation/hn_model.h"
#include "store/row_writer.h"
#include "support/data_file_builder.h"
#include "support/fit_json.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

using test::KvtInFolder;

// The text of one material. Such texts can be joined with + into a data file of several materials,
// as the fixture below does.
std::string FileOf(const std::string& name, const MaterialPoints& rows) { return test::WrittenText({name, rows}); }

// Rows of a model over three decades on either side of its omega tau = 1. For tau = 2e-6 that
// frequency is about 79.6 kHz, so the rows run from 79.6 Hz to 79.6 MHz. Calls that give just the
// model get rows without noise.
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
  // The tenth of the 20 rows lies at omega tau = 1; the reading is that row.
  const double fr = 1.0 / (2.0 * std::numbers::pi * 1e-4);
  GeneratorSpec spec;
  spec.model = {12, 3, 1e-4, 0.25, 1.0};
  // The window is shifted on purpose. Twenty rows have no middle one, so a symmetric window would
  // put omega tau = 1 between rows 10 and 11; starting 1e6^(9/19), about 695 times, below fr puts
  // row 10 on it. Here fr is 1591.5 Hz and the window runs from about 2.29 Hz to 2.29 MHz.
  spec.fMin = fr / std::pow(1e6, 9.0 / 19.0);
  spec.fMax = *spec.fMin * 1e6;
  const MaterialPoints rows = GenerateRows(spec);
  folder.Write("KVT.DAT", FileOf("Sklo", rows));
  // Looks the row up by its distance from fr, so that a frequency which was rounded is still
  // found.
  const MeasurementPoint& reading = *std::min_element(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    return std::fabs(a.f - fr) < std::fabs(b.f - fr);
  });
  char readings[160];
  // The reading is typed with three decimals, the precision of the data file, so it stays the
  // value of a row and within the measured range.
  std::snprintf(readings, sizeof readings, " --eps-real %.3f --eps-imag %.3f --tau 1e-4", reading.epsReal,
                reading.epsImag);

  auto result = folder.Run(std::string("fit --material Sklo") + readings);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Material 1: Sklo"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("α = 0.250"), std::string::npos) << result.out;
  // One line for each of the 20 rows and five lines above them; a new line in the report has to be
  // counted here too.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 3 + 1 + 1 + 20);

  // The same evaluation again, this time with the material chosen by its number instead of its
  // name.
  result = folder.Run(std::string("fit --material 1 --json") + readings);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["material"], "Sklo");
  // The rows of lowest and highest frequency, three decades from the peak.
  EXPECT_NEAR(json["eps_static"].get<double>(), 12.0, 0.05);
  // The limits are read from the end rows and are not extrapolated, hence the wide tolerance: with
  // alpha = 0.25 the first row has eps' of about 11.97 and the last about 3.01.
  EXPECT_NEAR(json["eps_infinity"].get<double>(), 3.0, 0.05);
  EXPECT_EQ(json["tau"].get<double>(), 1e-4);
  ASSERT_EQ(json["rows"].size(), 20u);
  for (const auto& row : json["rows"]) {
    EXPECT_NEAR(row["model_real"].get<double>(), row["eps_real"].get<double>(), 0.05);
    EXPECT_NEAR(row["model_imag"].get<double>(), row["eps_imag"].get<double>(), 0.05);
  }
}

TEST(FitCommand, ErrorsAreClearAndExitWithOneOrTwo) {
  KvtInFolder folder;
  folder.Write("KVT.DAT", FileOf("Sklo", Generated({12, 3, 1e-4, 0.25, 1.0})));
  // The material and the reading are valid except for the one thing each case is about. A value
  // that is wrong in itself or does not suit the data exits with 1, an option left out altogether
  // with 2.
  const std::tuple<const char*, int, const char*> cases[] = {
      {"fit --material 1 --eps-real 7 --eps-imag 2 --tau 1e-4 --data missing.dat", 1, "cannot be opened"},
      {"fit --material 2 --eps-real 7 --eps-imag 2 --tau 1e-4", 1, "no material 2"},
      {"fit --material Voda --eps-real 7 --eps-imag 2 --tau 1e-4", 1, "no material named \"Voda\""},
      {"fit --material 1 --eps-real 7,5 --eps-imag 2 --tau 1e-4", 1, "--eps-real: \"7,5\" is not a number"},
      {"fit --material 1 --eps-real 7 --eps-imag 0 --tau 1e-4", 1, "ε'' must lie within"},
      {"fit --material 1 --eps-real 7 --eps-imag 2 --tau 0", 1, "tau must not be 0"},
      {"fit --material 1 --eps-real 7 --eps-imag 2 --tau -1", 1, "tau is negative"},
      {"fit --material 1 --eps-real 7 --eps-imag 2", 2, "--tau"},
      {"fit --eps-real 7 --eps-imag 2 --tau 1", 2, "--material"},
  };
  for (const auto& [args, code, message] : cases) {
    const auto result = folder.Run(args);
    EXPECT_EQ(result.exitCode, code) << args;
    EXPECT_NE(result.err.find(message), std::string::npos) << args << ": " << result.err;
  }
  // Outside the measured values is an error, as in the evaluation's prompts.
  const auto outside = folder.Run("fit --material 1 --eps-real 100 --eps-imag 2 --tau 1e-4");
  EXPECT_EQ(outside.exitCode, 1);
  // The text stops after "3." because the lower limit is the eps' of the last row, about 3.02, and
  // not the eps_inf of 3 behind the rows.
  EXPECT_NE(outside.err.find("outside the measured values: ε' must lie within 3."), std::string::npos) << outside.err;
}

// A data file with the materials the least-squares tests use.
MaterialPoints WithConductivity(const ModelSpec& m, double sigma) {
  // Keeps the generated frequencies but computes both values anew, so that the conductivity is
  // added before the rounding to three decimals. Its loss goes as 1/f: for sigma = 1e-6 and tau =
  // 2e-6 it is about 226 in the lowest row and 0.0002 in the highest, where it is too small for
  // the third decimal.
  MaterialPoints rows = Generated(m);
  for (auto& row : rows) {
    const ModelPoint p = EvaluateHnModel(row.f, m.epsStatic, m.epsInfinity, m.tau, m.alpha, m.beta, std::numbers::pi);
    row.epsReal = std::round(p.epsReal * 1000) / 1000;
    row.epsImag = std::round((p.epsImag + sigma / (8.8541878128e-12 * 2 * std::numbers::pi * row.f)) * 1000) / 1000;
  }
  return rows;
}

MaterialPoints StraightLine() {
  MaterialPoints rows;
  // Data that a fit can start from but a relaxation cannot describe: eps' falls from 29.5 to 20 as
  // a limit check wants, while eps'' climbs steadily from 2.1 to 4.0 between 100 Hz and 2 kHz.
  for (int i = 1; i <= RowsPerMaterial; ++i) rows[i] = {100.0 * i, 30.0 - 0.5 * i, 2.0 + 0.1 * i};
  return rows;
}

// One data file with a material for each outcome of the search, picked by name in the tests. The
// file is written anew before each test, and the helper runs a command and returns its parsed
// report.
class LeastSquaresCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    MaterialPoints flat = Generated(kHn);
    // Constant eps' and no loss: there is no step to fit, so the search must refuse this material
    // instead of giving it a verdict.
    for (auto& row : flat) row.epsReal = 5.0, row.epsImag = 0.0;
    folder_.Write("KVT.DAT", FileOf("HN", Generated(kHn)) + FileOf("Debye", Generated({78.4, 5.1, 8.27e-12, 0, 1})) +
                                 FileOf("Cole-Cole", Generated({12, 3, 1e-4, 0.25, 1})) +
                                 FileOf("Cole-Davidson", Generated({40.75, 4.7, 1.337e-10, 0, 0.859})) +
                                 FileOf("Vodivost", WithConductivity(kHn, 1e-6)) + FileOf("Bez ztrat", flat) +
                                 FileOf("Primka", StraightLine()));
  }
  // Checks the exit code with EXPECT because ASSERT cannot be used in a function that returns a
  // value. Output that is not JSON makes the parse throw, which fails the test.
  nlohmann::json Json(const std::string& args, int expectedExit) {
    const auto result = folder_.Run(args + " --json");
    EXPECT_EQ(result.exitCode, expectedExit) << args << "\n" << result.err;
    return nlohmann::json::parse(result.out);
  }
  // Alpha and beta both lie well inside their ranges, so that a full fit of these rows has no
  // parameter at a bound.
  static constexpr ModelSpec kHn{25, 4, 2e-6, 0.2, 0.6};
  KvtInFolder folder_;
};

TEST_F(LeastSquaresCommand, VerdictDecidesTheExitCode) {
  struct Case {
    const char* args;
    int exit;
    const char* verdict;
  };
  // The pairs show what decides. The Debye rows have alpha = 0 and beta = 1, the ends of the
  // ranges, so the full model stops at a bound while --model debye, which holds both, is trusted.
  // A conductivity term does the same to the HN rows, which have no conductivity, and so does a
  // free exponent for rows made with exponent 1.
  const Case cases[] = {
      {"--material HN", 0, "trustworthy"},
      {"--material Debye", 4, "at-bound"},
      {"--material Debye --model debye", 0, "trustworthy"},
      {"--material Cole-Cole", 4, "at-bound"},
      {"--material Cole-Cole --model cole-cole", 0, "trustworthy"},
      {"--material Cole-Davidson --model cole-davidson", 0, "trustworthy"},
      {"--material Vodivost --conductivity", 0, "trustworthy"},
      {"--material Vodivost --conductivity --conductivity-exponent free", 4, "at-bound"},
      {"--material HN --conductivity", 4, "at-bound"},
      {"--material Primka", 4, "poor-fit"},
  };
  for (const Case& c : cases) {
    const std::string args = std::string("fit --auto ") + c.args;
    const auto json = Json(args, c.exit);
    EXPECT_EQ(json["verdict"], c.verdict) << args << "\n" << json.dump(2);
    EXPECT_EQ(json["trustworthy"].get<bool>(), c.exit == 0) << args;
    // A bare NaN would already have failed the parse; this finds the word inside the report's
    // strings.
    EXPECT_EQ(json.dump().find("NaN"), std::string::npos) << args;
    const auto plain = folder_.Run(args);
    EXPECT_EQ(plain.exitCode, c.exit) << args;
    // The verdict comes first, right after the material's name.
    const std::string second = plain.out.substr(plain.out.find('\n') + 1);
    // rfind with position 0 tests whether the second line begins with the verdict, and does not
    // accept it further down.
    EXPECT_EQ(second.rfind(std::string("Verdict: ") + c.verdict + " — ", 0), 0u) << args << "\n" << plain.out;
  }
}

TEST_F(LeastSquaresCommand, JsonTellsWhatTheVerdictRestsOn) {
  auto json = Json("fit --auto --material HN", 0);
  for (const char* field : {"eps_static", "eps_infinity", "tau", "alpha", "beta"}) {
    EXPECT_EQ(FitParameterJson(json, field)["role"], "free") << field;
    EXPECT_GT(FitParameterJson(json, field)["error"].get<double>(), 0.0) << field;
    // The interval stays null under the default --intervals covariance; the spread is then given
    // by the error alone.
    EXPECT_TRUE(FitParameterJson(json, field)["interval"].is_null()) << field;
  }
  EXPECT_NEAR(FitValue(json, "alpha"), 0.2, 0.01);
  EXPECT_TRUE(json["warnings"].empty());
  EXPECT_TRUE(json["conductivity"].is_null());
  EXPECT_TRUE(json["electrode"].is_null());

  json = Json("fit --auto --material Debye", 4);
  // At a bound the report also says which one: alpha reached its lower end 0 and beta its upper
  // end 1, which together are the Debye model that the warning proposes.
  EXPECT_EQ(FitParameterJson(json, "alpha")["role"], "at-bound");
  EXPECT_EQ(FitParameterJson(json, "alpha")["bound"], "lower");
  EXPECT_EQ(FitParameterJson(json, "beta")["bound"], "upper");
  EXPECT_NE(json["warnings"].dump().find("--model debye"), std::string::npos) << json["warnings"];

  json = Json("fit --auto --material Vodivost --conductivity", 0);
  // The rows were made with sigma = 1e-6; the fit may miss it by 1 %.
  EXPECT_NEAR(FitValue(json, "sigma"), 1e-6, 1e-8);
  EXPECT_GT(FitParameterJson(json, "sigma")["error"].get<double>(), 0.0);
  EXPECT_FALSE(json["model"]["conductivity_exponent_free"].get<bool>());

  // No conductivity to find: the words say so once, not also of its exponent.
  json = Json("fit --auto --material HN --conductivity --conductivity-exponent free", 4);
  EXPECT_NE(json["warnings"].dump().find("σ = 0"), std::string::npos) << json["warnings"];
  EXPECT_EQ(json["warnings"].dump().find("N = 1"), std::string::npos) << json["warnings"];

  // Without the term the conductivity spoils the fit, and the words say what to try.
  const auto plain = folder_.Run("fit --auto --material Vodivost");
  EXPECT_EQ(plain.exitCode, 4);
  EXPECT_NE(plain.out.find("try --conductivity"), std::string::npos) << plain.out;

  json = Json("fit --auto --material HN --f-min 1e3 --f-max 1e7", 0);
  // The window cuts both ends off the 79.6 Hz to 79.6 MHz of the rows. The range reported is that
  // of the rows used, so it has to lie inside the limits asked for.
  EXPECT_LT(json["rows"].get<int>(), 20);
  EXPECT_GE(json["f_range"][0].get<double>(), 1e3);
  EXPECT_LE(json["f_range"][1].get<double>(), 1e7);

  // A reading given with --auto does not steer the fit: it is reported beside it, with its
  // distance from the fitted values in units of their errors.
  json = Json("fit --auto --material HN --eps-real 18 --eps-imag 6 --tau 2e-6", 0);
  EXPECT_EQ(json["reading"]["tau"].get<double>(), 2e-6);
  EXPECT_TRUE(json["reading"]["distance_sigma"]["alpha"].is_number());
  EXPECT_TRUE(json["reading"]["distance_sigma"]["eps_static"].is_number());
  const auto compared = folder_.Run("fit --auto --material HN --eps-real 18 --eps-imag 6 --tau 2e-6");
  EXPECT_NE(compared.out.find("Your reading beside the fit"), std::string::npos);
  EXPECT_NE(compared.out.find("σ"), std::string::npos);
}

TEST_F(LeastSquaresCommand, HeldValuesAreTheOnesGiven) {
  // A fit with held values is judged on the parameters it fits.
  auto json = Json("fit --auto --material HN --fix alpha=0.15,beta=0.65", 0);
  EXPECT_EQ(json["schema_version"], 3);
  EXPECT_TRUE(json["correlations"].is_array());
  EXPECT_TRUE(json.contains("systematic_miss"));
  // Compared exactly, since a held value must pass through the search untouched. Neither is the
  // value the rows were made with (0.2 and 0.6), so a fit that ignored --fix would show.
  EXPECT_EQ(FitValue(json, "alpha"), 0.15);
  EXPECT_EQ(FitValue(json, "beta"), 0.65);
  EXPECT_EQ(json["held"], nlohmann::json({"alpha", "beta"}));
  // A held parameter has no error of its own, while the free tau still gets one.
  EXPECT_TRUE(FitParameterJson(json, "beta")["error"].is_null());
  EXPECT_EQ(FitParameterJson(json, "beta")["role"], "held");
  EXPECT_GT(FitParameterJson(json, "tau")["error"].get<double>(), 0.0);

  // Names alone hold the student's alpha and beta, from the reading typed.
  const MaterialPoints rows = Generated(kHn);
  // Works out the student's alpha and beta here from the same reading, with the limits taken from
  // the generated rows instead of the written file.
  const HnParameters mine =
      SolveAlphaBeta(18, 6, FindRelaxationLimits(rows).epsStatic, FindRelaxationLimits(rows).epsInfinity);
  json = Json("fit --auto --material HN --fix alpha,beta --eps-real 18 --eps-imag 6 --tau 2e-6", 0);
  EXPECT_EQ(FitValue(json, "alpha"), json["reading"]["alpha"].get<double>());
  EXPECT_EQ(FitValue(json, "beta"), json["reading"]["beta"].get<double>());
  // The file holds three decimals, so eps_s and eps_inf differ a little from the generated rows.
  EXPECT_NEAR(FitValue(json, "alpha"), mine.alpha, 1e-3);
  EXPECT_NEAR(FitValue(json, "beta"), mine.beta, 1e-3);
  // Alpha can be compared exactly although the limits differ slightly, because the graphical
  // method gives it in steps of 0.01; beta follows the limits and is compared to 1e-3.
  EXPECT_EQ(json["reading"]["alpha"].get<double>(), mine.alpha);
  // The tau typed is 2.1e-6 and not the 2e-6 of the rows, so that the held value cannot be
  // mistaken for a fitted one.
  json = Json("fit --auto --material HN --fix tau --eps-real 18 --eps-imag 6 --tau 2.1e-6", 0);
  EXPECT_EQ(FitValue(json, "tau"), 2.1e-6);

  const auto plain = folder_.Run("fit --auto --material HN --fix alpha=0.2");
  EXPECT_NE(plain.out.find("(held)"), std::string::npos) << plain.out;
}

TEST_F(LeastSquaresCommand, WrongOptionsAreUsageErrors) {
  // Each case is added to a command that is valid without it, so the exit code 2 comes from these
  // options. Some are wrong in themselves, others just in combination, such as sigma held without
  // the conductivity term or a parameter held that the model already holds.
  const std::pair<const char*, const char*> cases[] = {
      {"--fix alpha,beta", "holds the value of your reading"},
      {"--fix alpha,", "empty parameter name"},
      {"--fix gamma", "unknown parameter \"gamma\""},
      {"--fix alpha=1.5", "alpha must be at least 0 and below 1"},
      {"--fix beta=x", "is not a number"},
      {"--fix alpha=0.1,alpha=0.2", "given twice"},
      {"--fix sigma=1e-9", "needs --conductivity"},
      {"--model debye --fix alpha=0.1", "already holds it"},
      {"--model gauss", "--model"},
      {"--conductivity-exponent free", "needs --conductivity"},
      {"--conductivity --conductivity-exponent 2", "use 1 or free"},
      {"--f-min 100 --f-max 10", "--f-min must not lie above --f-max"},
      {"--eps-real 18", "give all of"},
  };
  for (const auto& [args, message] : cases) {
    const auto result = folder_.Run(std::string("fit --auto --material HN ") + args);
    EXPECT_EQ(result.exitCode, 2) << args;
    EXPECT_NE(result.err.find(message), std::string::npos) << args << ": " << result.err;
  }
  // The reverse case: the graphical evaluation is complete here, but --model belongs to the
  // least-squares fit and is refused instead of being ignored.
  const auto graphical = folder_.Run("fit --material HN --eps-real 18 --eps-imag 6 --tau 2e-6 --model debye");
  EXPECT_EQ(graphical.exitCode, 2);
  EXPECT_NE(graphical.err.find("need --auto"), std::string::npos) << graphical.err;
}

TEST_F(LeastSquaresCommand, AFitThatCannotRunExitsWithOne) {
  // The options are well formed but the rows do not allow a fit. Between 50 and 200 Hz lie just
  // the rows at about 80 and 165 Hz; each gives eps' and eps'', so 4 values face 5 parameters. The
  // window from 1e12 Hz starts far above the last row.
  const std::pair<const char*, const char*> cases[] = {
      {"--material \"Bez ztrat\"", "no relaxation"},
      {"--material HN --f-min 1e12", "no row lies inside the frequency window"},
      {"--material HN --f-min 50 --f-max 200", "2 rows give 4 values, too few for 5 free parameters"},
  };
  for (const auto& [args, message] : cases) {
    auto result = folder_.Run(std::string("fit --auto ") + args);
    EXPECT_EQ(result.exitCode, 1) << args;
    EXPECT_NE(result.err.find(message), std::string::npos) << args << ": " << result.err;
    EXPECT_EQ(result.out.find("Verdict"), std::string::npos) << "never shown as a fit";
    // With --json the report is still written to standard output, so that a script can parse it:
    // ran is false and the verdict is null.
    result = folder_.Run(std::string("fit --auto --json ") + args);
    EXPECT_EQ(result.exitCode, 1) << args;
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_FALSE(json["ran"].get<bool>());
    EXPECT_TRUE(json["verdict"].is_null());
  }
  // Nothing is written for a fit that could not run.
  const auto result = folder_.Run("fit --auto --material HN --f-min 1e12 --picture fit.png --curves fit.csv");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "fit.png"));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "fit.csv"));
}

// Options that ask the same fit (the defaults written out, outputs beside the
// report) give the same report byte for byte: the same numbers, keys and text.
TEST_F(LeastSquaresCommand, OptionsThatAskTheSameFitGiveTheSameReport) {
  // With the starts the default search spent of its own (those from the models
  // with one part less aside).
  const std::pair<const char*, int> fits[] = {
      {"fit --auto --material HN", 8},
      {"fit --auto --material Vodivost --conductivity", 8},
      {"fit --auto --material HN --eps-real 18 --eps-imag 6 --tau 2e-6", 8},
      {"fit --auto --material Cole-Cole --model cole-cole --fix eps_infinity=3", 4},
  };
  for (const auto& [fit, starts] : fits) {
    const auto json = folder_.Run(std::string(fit) + " --json");
    const auto text = folder_.Run(fit);
    ASSERT_EQ(json.exitCode, text.exitCode) << fit;
    // Two runs that both failed would also agree, so a fit that could not run is ruled out first.
    // A verdict other than trustworthy would not matter here.
    ASSERT_NE(json.exitCode, 1) << fit << ": " << json.err;
    for (const std::string& same :
         {std::string("--weight none"), "--starts " + std::to_string(starts), std::string("--picture fit.svg"),
          std::string("--curves fit.csv"), std::string("--intervals covariance")}) {
      const std::string args = std::string(fit) + " " + same;
      const auto otherJson = folder_.Run(args + " --json");
      EXPECT_EQ(otherJson.exitCode, json.exitCode) << args << ": " << otherJson.err;
      // The whole text is compared, so nothing that differs between runs or names an output file
      // may enter the report.
      EXPECT_EQ(otherJson.out, json.out) << args;
      const auto otherText = folder_.Run(args);
      EXPECT_EQ(otherText.out, text.out) << args;
    }
  }
}

// Every key of the schema is there whatever the model: null where it does not apply.
TEST_F(LeastSquaresCommand, EveryFitHasTheSameKeys) {
  // The library keeps an object's keys sorted, so comparing the lists compares the names and not
  // the order in which the report wrote them.
  const auto keys = [](const nlohmann::json& json) {
    std::vector<std::string> names;
    for (const auto& [key, value] : json.items()) names.push_back(key);
    return names;
  };
  const auto one = Json("fit --auto --material HN", 0);
  // Asks far more than these rows hold, a second relaxation, a conductivity and an electrode term,
  // hence the exit code 4. It is the fullest report to set beside the plain one.
  const auto sum = Json("fit --auto --material HN --model hn+debye --conductivity --electrode", 4);
  EXPECT_EQ(keys(one), keys(sum));
  // A term of the single HN fit against the second term of the sum: terms of different fits must
  // also share their keys.
  EXPECT_EQ(keys(one["terms"][0]), keys(sum["terms"][1]));
  EXPECT_TRUE(sum["eps_static"].is_null());
  EXPECT_TRUE(sum["reading"].is_null());
  EXPECT_TRUE(sum["conductivity"].is_object());
  const auto failed = folder_.Run("fit --auto --material HN --f-min 1e12 --json");
  // A fit that did not run keeps the same top-level keys too, so a reader need not check which
  // ones exist.
  EXPECT_EQ(keys(nlohmann::json::parse(failed.out)), keys(one));
  // An undetermined parameter has no error, never 0.
  for (const nlohmann::json& json : {one, sum}) {
    for (const auto& term : json["terms"]) {
      for (const auto& [name, p] : term["parameters"].items()) {
        if (p["undetermined"].get<bool>()) {
          EXPECT_TRUE(p["error"].is_null()) << name;
        }
        if (p["error"].is_number()) {
          EXPECT_GT(p["error"].get<double>(), 0.0) << name;
        }
      }
    }
  }
}

// kvt fit, kvt fit --auto with readings and kvt report refuse the same readings
// with the same words; the dialogue's prompt asks again (its own test shows it).
TEST(ReadingsCheck, EveryRoadRefusesTheSameReadings) {
  KvtInFolder folder;
  folder.Write("KVT.DAT", FileOf("HN", Generated({25, 4, 2e-6, 0.2, 0.6})));
  // In each line one part of the reading is wrong. The rows have eps' between about 4 and 25, so
  // 100 lies outside, and a loss of 60 is more than the whole step of 21 could give.
  const std::pair<const char*, const char*> readings[] = {
      {"--eps-real 18 --eps-imag 6 --tau 0", "tau must not be 0"},
      {"--eps-real 100 --eps-imag 6 --tau 2e-6", "the reading lies outside the measured values: ε' must lie within"},
      {"--eps-real 18 --eps-imag 60 --tau 2e-6", "the reading lies outside the measured values: ε'' must lie within"},
      {"--eps-real 18 --eps-imag 6 --tau -1", "tau is negative"},
  };
  for (const auto& [typed, message] : readings) {
    for (const std::string road : {"fit", "fit --auto", "report --out rep"}) {
      const auto result = folder.Run(road + " --material 1 " + typed);
      EXPECT_EQ(result.exitCode, 1) << road << " " << typed;
      EXPECT_NE(result.err.find(message), std::string::npos) << road << " " << typed << ": " << result.err;
    }
  }
  // The report must check the reading before it creates its folder, so a refusal leaves nothing
  // behind.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "rep"));
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

// Runs the report with the same reading several times, each into a folder of its own, so that the
// files of one run cannot stand in for those of another.
TEST(ReportCommand, WritesTheDiagramsTheFitAndASummary) {
  test::KvtInFolder folder;
  folder.Write("KVT.DAT", FormatMaterial("Sklo", Generated({25, 4, 2e-6, 0.2, 0.6})));
  auto result = folder.Run("report --material 1 --eps-real 16 --eps-imag 6 --tau 2e-6 --out rep");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const char* file : {"reading.png", "comparison.png", "reading-print.png", "comparison-print.png",
                           "complex-plane.png", "spectrum.png", "fit.json", "report.md"}) {
    // The size limit catches a file that was created but never filled; file_size throws for one
    // that is missing, which fails the test as well.
    EXPECT_GT(std::filesystem::file_size(folder.path() / "rep" / file), 100u) << file;
  }
  result = folder.Run("report --material 1 --eps-real 16 --eps-imag 6 --tau 2e-6 --out svg --figures svg");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(folder.Read("svg/complex-plane.svg").substr(0, 5), "<?xml");
  EXPECT_EQ(folder.Run("report --material 1 --eps-real 16 --eps-imag 6 --tau 2e-6 --out x --figures eps").exitCode, 2);
  const std::string png = folder.Read("rep/comparison.png");
  // A PNG begins with one byte that is not text, followed by these three letters, hence the start
  // at 1.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const std::string summary = folder.Read("rep/report.md");
  EXPECT_NE(summary.find("# Dielectric relaxation: Sklo"), std::string::npos) << summary;
  // alpha of the graphical method, a multiple of 0.01, as the program's closing box shows it
  EXPECT_TRUE(std::regex_search(summary, std::regex("\\| α \\| 0\\.[0-9]{2}0 \\|"))) << summary;
  const auto fit = nlohmann::json::parse(folder.Read("rep/fit.json"));
  EXPECT_TRUE(fit["converged"].get<bool>());
  EXPECT_EQ(fit["verdict"], "trustworthy");
  EXPECT_NE(summary.find("Verdict: **trustworthy**"), std::string::npos) << summary;
  // A Czech class reads its report in Czech, the verdict too; fit.json keeps its codes.
  ASSERT_EQ(folder.Run("report --material 1 --eps-real 16 --eps-imag 6 --tau 2e-6 --out cs", "cs_CZ.UTF-8").exitCode,
            0);
  const std::string czech = folder.Read("cs/report.md");
  EXPECT_NE(czech.find("# Dielektrická relaxace: Sklo"), std::string::npos) << czech;
  EXPECT_NE(czech.find("Verdikt: **důvěryhodný** — model data popisuje"), std::string::npos) << czech;
  // The code stays in English whatever the locale, so that a program reading fit.json needs no
  // translation.
  EXPECT_EQ(nlohmann::json::parse(folder.Read("cs/fit.json"))["verdict"], "trustworthy");

  result = folder.Run("report --material 1 --eps-real 100 --eps-imag 6 --tau 2e-6 --out rep2");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("outside the measured values"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "rep2"));
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

// The sum-of-terms fit through kvt fit: two relaxations a decade apart in one material.
class SumOfTermsCommand : public ::testing::Test {
 protected:
  // Writes two Debye terms, a step of 20 with tau = 1e-3 and one of 8 with tau = 1e-5, over
  // eps_inf = 3. Their loss peaks lie near 159 Hz and 15.9 kHz, both inside the 100 Hz to 100 MHz
  // of the rows.
  void SetUp() override {
    MaterialPoints rows;
    for (int i = 1; i <= RowsPerMaterial; ++i) {
      const double f = std::round(100.0 * std::pow(1e6, (i - 1) / 19.0));
      const double omega = 2.0 * std::numbers::pi * f;
      const std::complex<double> eps = 3.0 + 20.0 / (1.0 + std::complex<double>(0, omega * 1e-3)) +
                                       8.0 / (1.0 + std::complex<double>(0, omega * 1e-5));
      // The complex value is eps' - i eps'', so the sign is turned to store a positive loss. In
      // row 1, at 100 Hz, omega tau of the slow term is 0.63, which gives about 25.3 and 9.06. The
      // static value of 31 is not reached in the rows, and the fit has to find it.
      rows[i] = {f, std::round(eps.real() * 1000) / 1000, std::round(-eps.imag() * 1000) / 1000};
    }
    folder_.Write("KVT.DAT", test::WrittenText({"Dve", rows}));
  }
  KvtInFolder folder_;
};

TEST_F(SumOfTermsCommand, ReportsEachTermOrderedByTauInTextAndJson) {
  auto result = folder_.Run(
      "fit --auto --material Dve --model debye+debye --weight relative --curves curves.csv --picture "
      "fit.png --json");
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["verdict"], "trustworthy");
  EXPECT_EQ(json["weighting"], "relative");
  EXPECT_EQ(json["schema_version"], 3);
  EXPECT_TRUE(json["starts"]["agreed"].is_boolean());
  ASSERT_EQ(json["terms"].size(), 2u);
  // Terms are sorted by rising tau, not in the order the rows were made from: index 0 is the fast
  // term with tau = 1e-5, and index 1 the slow one with the step of 20.
  EXPECT_NEAR(json["terms"][0]["parameters"]["tau"]["value"].get<double>(), 1e-5, 1e-7);
  EXPECT_NEAR(json["terms"][1]["parameters"]["delta_eps"]["value"].get<double>(), 20.0, 0.05);
  EXPECT_GE(json["starts"]["at_best"].get<int>(), 1);
  EXPECT_EQ(json.dump().find("NaN"), std::string::npos);
  const std::string csv = folder_.Read("curves.csv");
  // The measured values come first, then the whole model, then a pair of columns for each term, so
  // the header grows with the model.
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "f_hz,eps_real,eps_imag,model_real,model_imag,term1_real,term1_imag,term2_real,term2_imag");
  // The header and one line for each of the 20 rows.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 21);
  EXPECT_EQ(folder_.Read("fit.png").substr(1, 3), "PNG");

  // "-" is standard output: the figure goes through a pipe and what the fit says to standard error; "./-" is a file.
  result = folder_.Run("fit --auto --material Dve --model debye+debye --picture - 2>said.txt | cat");
  // The exit code is not checked because in a pipe it would be that of cat.
  EXPECT_EQ(result.out.substr(1, 3), "PNG");
  EXPECT_NE(folder_.Read("said.txt").find("Verdict: trustworthy"), std::string::npos) << folder_.Read("said.txt");
  // The ending in capitals must be recognised as a figure type too, and "./-" names a real file,
  // so the report stays on standard output.
  result = folder_.Run("fit --auto --material Dve --model debye+debye --picture fit.SVG --curves ./-");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Verdict: trustworthy"), std::string::npos);
  EXPECT_EQ(folder_.Read("-").substr(0, 14), "f_hz,eps_real,");
  EXPECT_EQ(folder_.Read("fit.SVG").substr(0, 5), "<?xml");
  // A name of no figure type, or two outputs on standard output, are refused before the fit runs.
  for (const char* options : {"--picture fit.jpg", "--picture fit", "--picture - --curves -"}) {
    result = folder_.Run(std::string("fit --auto --material Dve --model debye+debye ") + options);
    EXPECT_EQ(result.exitCode, 2) << options << ": " << result.err;
    // Nothing may reach standard output, which a pipe could otherwise take for a figure or a
    // table.
    EXPECT_EQ(result.out, "") << options;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "fit.jpg"));

  result = folder_.Run("fit --auto --material Dve --model debye+debye --starts 3");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Verdict: trustworthy"), std::string::npos) << result.out;
  // The text is matched from "starts" onwards, so the number of starts that reached the best value
  // is left open. The 4 are extra to the 3 asked for.
  EXPECT_NE(result.out.find("starts reached the best χ² (4 from the models with one part less)"), std::string::npos)
      << result.out;
  EXPECT_LT(result.out.find("term 1 (debye)"), result.out.find("term 2 (debye)"));

  // One term too many is named, and the exit code says the fit is not to be trusted.
  result = folder_.Run("fit --auto --material Dve --model debye+debye+debye");
  EXPECT_EQ(result.exitCode, 4) << result.out;
  EXPECT_NE(result.out.find("Verdict: undetermined"), std::string::npos) << result.out;
}

TEST_F(SumOfTermsCommand, WrongOptionsAreUsageErrors) {
  // The wrong part is named back to the user, even when it is empty as after "hn+". Alpha cannot
  // be held in a sum by its bare name, since more than one term may have it.
  const std::pair<const char*, const char*> cases[] = {
      {"--model hn+gauss", "\"gauss\" is not a term"},
      {"--model hn+", "\"\" is not a term"},
      {"--electrode --weight square", "use none, relative or modulus"},
      {"--electrode --starts 0", "a whole number from 1 to 1000"},
      {"--electrode --starts x", "a whole number"},
      {"--electrode --intervals wide", "use covariance or profile"},
      {"--model hn+hn --fix alpha=0.1", "does not go with a sum"},
      {"--electrode --conductivity-exponent free", "needs --conductivity"},
  };
  for (const auto& [args, message] : cases) {
    const auto result = folder_.Run(std::string("fit --auto --material Dve ") + args);
    EXPECT_EQ(result.exitCode, 2) << args;
    EXPECT_NE(result.err.find(message), std::string::npos) << args << ": " << result.err;
  }
  const auto plain = folder_.Run("fit --material Dve --eps-real 10 --eps-imag 5 --tau 1e-3 --electrode");
  EXPECT_EQ(plain.exitCode, 2);
  EXPECT_NE(plain.err.find("need --auto"), std::string::npos) << plain.err;
  // More parameters than values: refused in words.
  const auto tooMany = folder_.Run("fit --auto --material Dve --model hn+hn+hn+hn+hn --f-min 1e5");
  EXPECT_EQ(tooMany.exitCode, 1);
  EXPECT_NE(tooMany.err.find("free parameters"), std::string::npos) << tooMany.err;
}

}  // namespace
}  // namespace kvt
