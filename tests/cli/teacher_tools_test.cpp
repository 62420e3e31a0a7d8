/*
 * Runs the kvt program in scratch folders along a teacher's path: generate writes a material into
 * KVT.DAT and, if asked, an answer key, and fit, import and export then work on the files of the
 * same folder. What the program prints or stores is held against functions called directly, such
 * as EvaluateHnModel, FindReadingBounds and GenerateExercise. Files carry the state from one run
 * to the next, so the order of runs within a folder matters, and outputs to be compared whole come
 * from separate folders. A material's rows count from 1 to 20. Where generate refuses, KVT.DAT
 * must stay absent or unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "classroom/exercise_generator.h"
#include "classroom/reference_materials.h"
#include "import/measurement_table.h"
#include "model/command_error.h"
#include "relaxation/hn_limits.h"
#include "relaxation/hn_model.h"
#include "store/material_text.h"
#include "support/fit_json.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

using test::KvtInFolder;

// Loads the data file with ParseMaterialFile, so tests compare parsed values and not the layout of
// the text.
std::vector<Material> MaterialsIn(const KvtInFolder& folder) {
  return ParseMaterialFile(folder.Read("KVT.DAT"), "KVT.DAT");
}

TEST(Generate, RowsLieOnTheModelToTheFilesThreeDecimals) {
  KvtInFolder folder;
  const auto result =
      folder.Run("generate --name 'Zkouška HN' --eps-static 25 --eps-infinity 4 --tau 2e-6 --alpha 0.2 --beta 0.6");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto materials = MaterialsIn(folder);
  ASSERT_EQ(materials.size(), 1u);
  // The š typed as UTF-8 is stored as the single byte 0xE7, its place in code page 852. The k
  // after it is no hex digit, so the escape in this literal ends where it should.
  EXPECT_EQ(materials[0].name, "Zkou\xE7ka HN");
  for (const MeasurementPoint& row : materials[0].points) {
    EXPECT_EQ(row.f, std::round(row.f)) << "frequencies are whole hertz";
    // The model is evaluated at the stored whole-hertz frequency, so the only difference left is
    // the rounding of the values: at most half of 0.001, plus 1e-12 for floating point.
    const ModelPoint exact = EvaluateHnModel(row.f, 25, 4, 2e-6, 0.2, 0.6, std::numbers::pi);
    EXPECT_NEAR(row.epsReal, exact.epsReal, 0.0005 + 1e-12);
    EXPECT_NEAR(row.epsImag, exact.epsImag, 0.0005 + 1e-12);
  }
}

// Used to type values on a command line and to rebuild numbers the program prints, so the decimals
// must match those of the other side. Text beyond 63 characters would be cut.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// For each shape, with the default range: the end rows come within 1 % of
// (eps_s - eps_inf) of eps_s and eps_inf, one row lies on 1/(2 pi tau), the
// exact point typed with three decimals lies within the measured values, and
// kvt fit with that reading gives the key's reachable alpha and beta, which
// lie within the method's step of the true ones. The key's least squares are
// what kvt fit --auto --json prints.
TEST(Generate, EveryShapeGetsRowsTheMethodCanSolve) {
  struct Shape {
    const char* label;
    double epsStatic, epsInfinity, tau, alpha, beta;
  };
  const Shape shapes[] = {
      {"Debye", 10, 2, 1e-4, 0.0, 1.0},           {"Cole-Cole 0.3", 10, 2, 1e-4, 0.3, 1.0},
      {"Cole-Cole 0.25", 12, 3, 1e-4, 0.25, 1.0},  // the shipped example, which showed beta 1.005
      {"HN 0.2/0.6", 25, 4, 2e-6, 0.2, 0.6},      {"HN 0.1/0.4", 40, 3, 5e-9, 0.1, 0.4},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.label);
    KvtInFolder folder;
    // tau is written in units of 1e-9: 5e-9 s becomes 5.000e-9, whereas three decimals of the
    // plain value would give 0.000.
    const auto made = folder.Run("generate --name X --eps-static " + Fixed(s.epsStatic, 3) + " --eps-infinity " +
                                 Fixed(s.epsInfinity, 3) + " --tau " + Fixed(s.tau * 1e9, 3) + "e-9 --alpha " +
                                 Fixed(s.alpha, 3) + " --beta " + Fixed(s.beta, 3) + " --answer-key key.json");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.err.find("warning"), std::string::npos) << made.err;
    EXPECT_NE(made.err.find("answer for \"X\""), std::string::npos) << "the summary comes always";
    const MaterialPoints rows = MaterialsIn(folder).at(0).points;
    const double strength = s.epsStatic - s.epsInfinity;
    // Rows 1 and 20 are the ends of the range. For the Debye shape the strength is 8, so eps' must
    // start at 9.92 or above and end at 2.08 or below.
    EXPECT_LE(s.epsStatic - rows[1].epsReal, 0.01 * strength);
    EXPECT_LE(rows[20].epsReal - s.epsInfinity, 0.01 * strength);

    // For tau 1e-4 s this is 1591.549 Hz. Rows stand on whole hertz, so the row looked for is the
    // one at 1592 Hz, while the key keeps the unrounded frequency.
    const double fr = 1.0 / (2.0 * std::numbers::pi * s.tau);
    EXPECT_TRUE(
        std::any_of(rows.begin(), rows.end(), [&](const MeasurementPoint& p) { return p.f == std::round(fr); }));

    const auto key = nlohmann::json::parse(folder.Read("key.json"));
    EXPECT_DOUBLE_EQ(key["exact_point"]["f"].get<double>(), fr);
    const ModelPoint exact = EvaluateHnModel(fr, s.epsStatic, s.epsInfinity, s.tau, s.alpha, s.beta, std::numbers::pi);
    EXPECT_NEAR(key["exact_point"]["eps_real"].get<double>(), exact.epsReal, 1e-9);
    EXPECT_NEAR(key["exact_point"]["eps_imag"].get<double>(), exact.epsImag, 1e-9);
    // For the Debye shape at w tau = 1, eps' = 2 + 8/2 = 6 and eps'' = 8/2 = 4, typed as 6.000 and
    // 4.000. It is the rounded reading that has to lie within the measured values, the ends
    // included, since that is what gets typed.
    const std::string typedReal = Fixed(exact.epsReal, 3), typedImag = Fixed(exact.epsImag, 3);
    const ReadingBounds bounds = FindReadingBounds(rows);
    EXPECT_LE(std::stod(typedImag), bounds.imagMax);
    EXPECT_GE(std::stod(typedImag), bounds.imagMin);
    EXPECT_LE(std::stod(typedReal), bounds.realMax);
    EXPECT_GE(std::stod(typedReal), bounds.realMin);

    // dump() writes tau with enough digits to read back as the same double, so the program works
    // with the key's own value.
    const auto fit = folder.Run("fit --material 1 --json --eps-real " + typedReal + " --eps-imag " + typedImag +
                                " --tau " + key["exact_point"]["tau"].dump());
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    EXPECT_EQ(fit.err, "") << "no warning about the reading";
    const auto evaluation = nlohmann::json::parse(fit.out);
    // Compared exactly, because the key states what kvt fit gives for this very reading. How near
    // that comes to the true alpha and beta is a separate question, answered by the tolerances of
    // 0.01 below.
    EXPECT_EQ(evaluation["alpha"].get<double>(), key["reachable"]["alpha"].get<double>());
    EXPECT_EQ(evaluation["beta"].get<double>(), key["reachable"]["beta"].get<double>());
    EXPECT_GE(evaluation["alpha"].get<double>(), s.alpha - 0.01 - 1e-9);
    EXPECT_LE(evaluation["alpha"].get<double>(), s.alpha + 0.01 + 1e-9);
    EXPECT_NEAR(evaluation["beta"].get<double>(), s.beta, 0.01);
    // The screen shows beta with three decimals: never above the model's 1.
    EXPECT_LE(std::stod(Fixed(evaluation["beta"].get<double>(), 3)), 1.0);

    // Exit 0 only for a trustworthy fit; Debye and Cole-Cole rows put beta on its bound.
    const auto automatic = folder.Run("fit --auto --json --material 1");
    // Exit 4 is a completed fit that is not trustworthy; its JSON is printed all the same and read
    // below.
    ASSERT_EQ(automatic.exitCode, key["least_squares"]["trustworthy"].get<bool>() ? 0 : 4) << automatic.err;
    EXPECT_EQ(key["least_squares"]["trustworthy"].get<bool>(), s.beta < 1.0) << key["least_squares"]["verdict"];
    // The key keeps its own flat fields; the numbers are the command's.
    const nlohmann::json printed = nlohmann::json::parse(automatic.out);
    EXPECT_EQ(key["least_squares"]["verdict"], printed["verdict"]);
    for (const char* p : {"eps_static", "eps_infinity", "tau", "alpha", "beta"})
      EXPECT_EQ(key["least_squares"][p].get<double>(), FitValue(printed, p)) << p;
  }
}

// Where the range cannot reach within 1 % of eps_s and eps_inf, the warning
// says so with the alpha and beta that the key, and kvt fit, then give.
TEST(Generate, WarnsWithTheAnswerTheMethodWillGiveWhenTheRangeFallsShort) {
  // In the first case w tau is about 100 at 8 MHz, and 100^-(0.8 · 0.6) is about 0.11, so eps'
  // still stands some 8 % of the strength above eps_inf, far over the 1 % limit. In the last case
  // 1/(2πτ) is 1592 Hz, below the lowest row of 10 kHz, so no row can lie there.
  const std::pair<const char*, const char*> cases[] = {
      {"--eps-static 25 --eps-infinity 4 --tau 2e-6 --alpha 0.2 --beta 0.6 --f-min 800 --f-max 8000000",
       "highest row (8000000 Hz)"},
      {"--material-library water-25", "the source covers frequencies from 1100000000 to 57000000000 Hz"},
      {"--material-library ethanediol-25", "the source covers frequencies up to 5000000000 Hz"},
      {"--eps-static 10 --eps-infinity 2 --tau 1e-4 --f-min 10000 --f-max 100000", "no row lies at 1/(2πτ)"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args);
    KvtInFolder folder;
    const auto result = folder.Run(std::string("generate --name X --answer-key key.json ") + args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("warning: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    const auto key = nlohmann::json::parse(folder.Read("key.json"));
    // With a null alpha the key holds no reachable answer, so there are no numbers to look for in
    // the warning.
    if (key["reachable"]["alpha"].is_null()) continue;
    // Rebuilt from the key with three decimals, so the warning and the key have to agree digit for
    // digit.
    const std::string said = "evaluation gives α " + Fixed(key["reachable"]["alpha"].get<double>(), 3) + ", β " +
                             Fixed(key["reachable"]["beta"].get<double>(), 3);
    EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
  }
}

// With noise the exact point may lie above every measured eps''; the key then
// types the largest one, and says how far noise moves the answer.
TEST(Generate, WithNoiseTheKeyGivesAReadingTheEvaluationTakes) {
  // Several seeds are tried because the noise decides whether the exact point falls inside the
  // measured values.
  for (const char* seed : {"1", "2", "3", "4"}) {
    KvtInFolder folder;
    const auto made = folder.Run(std::string("generate --name N --material-library example-hn --noise 0.02 --seed ") +
                                 seed + " --answer-key key.json");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const auto key = nlohmann::json::parse(folder.Read("key.json"));
    const auto& reading = key["reachable"]["reading"];
    // The reading comes from the key, not from the model, and must be accepted as it stands: exit
    // 0 and nothing on the error stream.
    const auto fit = folder.Run("fit --material 1 --json --eps-real " + Fixed(reading["eps_real"], 3) + " --eps-imag " +
                                Fixed(reading["eps_imag"], 3) + " --tau 2e-6");
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    EXPECT_EQ(fit.err, "") << "seed " << seed;
    const auto evaluation = nlohmann::json::parse(fit.out);
    EXPECT_EQ(evaluation["alpha"].get<double>(), key["reachable"]["alpha"].get<double>());
    EXPECT_EQ(evaluation["beta"].get<double>(), key["reachable"]["beta"].get<double>());
    // The shift keeps its sign: the answer with noise minus the one without.
    EXPECT_DOUBLE_EQ(key["noise"]["alpha_shift"].get<double>(),
                     key["reachable"]["alpha"].get<double>() - key["noise"]["alpha_without_noise"].get<double>());
  }
}

TEST(Generate, TheSeedIsDecimal) {
  const std::string args = "generate --name N --material-library example-hn --noise 0.02 --seed ";
  // Read as octal, 010 would be 8 and 08 would be no number at all. Seeds 10 and 8 also have to
  // give different files, else equal files would say nothing about how the seed was read.
  KvtInFolder ten, tenWithZero, eight, eightWithZero;
  ASSERT_EQ(ten.Run(args + "10").exitCode, 0);
  ASSERT_EQ(tenWithZero.Run(args + "010").exitCode, 0);
  ASSERT_EQ(eight.Run(args + "8").exitCode, 0);
  ASSERT_EQ(eightWithZero.Run(args + "08").exitCode, 0) << "not octal";
  EXPECT_EQ(ten.Read("KVT.DAT"), tenWithZero.Read("KVT.DAT"));
  EXPECT_EQ(eight.Read("KVT.DAT"), eightWithZero.Read("KVT.DAT"));
  EXPECT_NE(ten.Read("KVT.DAT"), eight.Read("KVT.DAT"));
  // Hexadecimal, a sign, a fraction, a word, and 2^64, which is one more than an unsigned 64-bit
  // number can hold. Each is refused before a data file exists.
  for (const char* bad : {"0x10", "-1", "1.5", "ten", "18446744073709551616"}) {
    KvtInFolder folder;
    const auto result = folder.Run(args + bad);
    EXPECT_EQ(result.exitCode, 1) << bad;
    EXPECT_NE(result.err.find("--seed"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "KVT.DAT")) << bad;
  }
}

TEST(Generate, TheSeedMakesNoiseReproducible) {
  // Each run gets its own folder, since a second generate in the same one would add a material to
  // the file already there.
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
  // Twenty runs in one folder fill KVT.DAT to its limit, each adding a material under its own
  // name.
  for (int i = 1; i <= 20; ++i) {
    ASSERT_EQ(folder.Run("generate --name M" + std::to_string(i) + " --material-library water-25").exitCode, 0);
  }
  // Comparing the whole text before and after shows that the refused run left no partial entry
  // either.
  const std::string before = folder.Read("KVT.DAT");
  const auto result = folder.Run("generate --name M21 --material-library water-25");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("20 materials already"), std::string::npos) << result.err;
  EXPECT_EQ(folder.Read("KVT.DAT"), before);
}

TEST(Generate, RefusesWhatWouldNotMakeASoundMaterial) {
  // Rows stand on whole hertz, and from 1 to 10 Hz there are only ten of those for twenty rows, so
  // frequencies would repeat. A name is stored between square brackets, where a ] inside it would
  // look like its end. The Czech name has 21 characters, one too many. The decimal comma in 10,5
  // is refused, not read as 10.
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
  // The loop runs over the library itself, so a material added there is checked without a change
  // to this test.
  for (const ReferenceMaterial& m : ReferenceMaterials()) {
    EXPECT_NE(result.out.find(std::string(m.id) + ": "), std::string::npos);
    EXPECT_FALSE(m.source.empty());
  }
  EXPECT_NE(result.out.find("Kaatze"), std::string::npos);
  EXPECT_NE(result.out.find("correlation at 25 °C, eps_s 78.39, eps_inf 5.085, tau 8.272 ps"), std::string::npos);
  EXPECT_NE(result.out.find("illustrative"), std::string::npos);
  EXPECT_NE(result.out.find("default rows: "), std::string::npos);

  // The default rows of a measured material stay within its source's frequencies.
  for (const ReferenceMaterial& m : ReferenceMaterials()) {
    GeneratorSpec spec;
    spec.model = {m.epsStatic, m.epsInfinity, m.tau, m.alpha, m.beta};
    // A limit of 0 is treated as not given and is not passed on. The lower check below then holds
    // for any frequency, and the upper one has to be skipped, as no row could be at or under 0 Hz.
    if (m.coveredMin > 0) spec.coveredMin = m.coveredMin;
    if (m.coveredMax > 0) spec.coveredMax = m.coveredMax;
    const GeneratedExercise exercise = GenerateExercise(spec);
    EXPECT_GE(exercise.rows[1].f, m.coveredMin) << m.id;
    if (m.coveredMax > 0) {
      EXPECT_LE(exercise.rows[20].f, m.coveredMax) << m.id;
    }
    // Rows count from 1, so a number above 0 points at a real row.
    EXPECT_GT(exercise.relaxationRow, 0) << m.id;
  }
}

// The graphical method on a library material, with the reading taken from the
// measured row at omega tau = 1 (readings must lie within the measured values,
// and the exact peak lies above every row that misses it), gives back alpha
// (to the 0.01 step) and beta.
TEST(Generate, EvaluatingEachLibraryMaterialGivesBackItsAlphaAndBeta) {
  for (const ReferenceMaterial& m : ReferenceMaterials()) {
    KvtInFolder folder;
    const double fr = 1.0 / (2.0 * std::numbers::pi * m.tau);
    // Three decades either side, the tenth of the 20 rows at fr.
    const double fMin = fr / std::pow(1e6, 9.0 / 19.0);
    char range[128];
    std::snprintf(range, sizeof range, " --f-min %.9g --f-max %.9g", fMin, fMin * 1e6);
    ASSERT_EQ(folder.Run("generate --name X --material-library " + std::string(m.id) + range).exitCode, 0);
    // The file is read as text and not with MaterialsIn, so the values go back to the command line
    // exactly as they were written.
    std::istringstream file(folder.Read("KVT.DAT"));
    std::string line, epsReal, epsImag;
    // Starting at 0 makes the first distance infinite, as log(0) is minus infinity, so the first
    // row with a positive frequency always replaces it. Distances are taken in log f because the
    // rows are spaced that way.
    double nearest = 0.0;
    std::getline(file, line);  // the name
    while (std::getline(file, line)) {
      std::istringstream row(line);
      double f = 0.0;
      std::string real, imag;
      row >> f >> real >> imag;
      if (std::fabs(std::log(f / fr)) < std::fabs(std::log(nearest / fr))) nearest = f, epsReal = real, epsImag = imag;
    }
    // Makes sure a row near w tau = 1 was found before its values are typed as the reading; 0.1 %
    // leaves room for rounding the frequency.
    ASSERT_LT(std::fabs(nearest / fr - 1.0), 1e-3) << m.id;
    char args[256];
    std::snprintf(args, sizeof args, "fit --material 1 --eps-real %s --eps-imag %s --tau %.9g --json", epsReal.c_str(),
                  epsImag.c_str(), m.tau);
    const auto result = folder.Run(args);
    ASSERT_EQ(result.exitCode, 0) << m.id << ": " << result.err;
    const auto json = nlohmann::json::parse(result.out);
    // The tolerance is one-sided: alpha may come out up to one step of 0.01 too high, but not too
    // low. The 1e-9 only absorbs floating-point error.
    EXPECT_GE(json["alpha"].get<double>(), m.alpha - 1e-9) << m.id;
    EXPECT_LE(json["alpha"].get<double>(), m.alpha + 0.01 + 1e-9) << m.id;
    EXPECT_NEAR(json["beta"].get<double>(), m.beta, 0.03) << m.id;
  }
}

// eps_real carries the row's number, 1 for the first, so a test can tell from a picked row where
// it stood in the table. The frequencies form a geometric series with the given factor.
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
  // 77 rows make 76 steps, and 76 / 19 = 4, so pick i is table row 1 + 4 · (i - 1); the twentieth
  // is row 77, the last.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(many[i].epsReal, 1.0 + 4 * (i - 1)) << i;

  auto falling = Rows(40, 1, 1.5);
  // Reversed, the first row carries number 40 and the highest frequency. The picks must run
  // downwards too and still include both ends.
  std::reverse(falling.begin(), falling.end());
  const auto picked = SelectLogSpacedRows(falling);
  EXPECT_EQ(picked[1].epsReal, 40) << "the table's order is kept";
  EXPECT_EQ(picked[20].epsReal, 1);
  for (int i = 2; i <= 20; ++i) EXPECT_LT(picked[i].f, picked[i - 1].f);

  // One row fewer than the twenty needed is an error; no row is repeated to fill the gap.
  EXPECT_THROW(SelectLogSpacedRows(Rows(19, 1, 2)), CommandError);
}

TEST(ImportExport, ARoundTripThroughTheDataFile) {
  KvtInFolder folder;
  std::string table = "f;eps1;eps2\n";
  for (int i = 0; i < 30; ++i) {
    // Frequencies run from 100 to 3000 Hz, and eps1 falls in steps of 0.25, so the file's three
    // decimals lose nothing.
    table += std::to_string(100 * (i + 1)) + ";" + std::to_string(10 - 0.25 * i) + ";0.5\n";
  }
  folder.Write("table.csv", table);
  auto result = folder.Run("import table.csv --name 'Sklo č. 2'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The name is typed as UTF-8 here and has to be found in the data file, then come back as UTF-8
  // in the comment line.
  result = folder.Run("export --material 'Sklo č. 2' --comments");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind("# material: Sklo č. 2\nf_hz,eps_real,eps_imag\n", 0), 0u) << result.out;
  // The export goes back in with its comment line and its header, so the import has to cope with
  // both.
  folder.Write("again.csv", result.out);
  ASSERT_EQ(folder.Run("import again.csv --name Kopie").exitCode, 0);
  const auto materials = MaterialsIn(folder);
  ASSERT_EQ(materials.size(), 2u);
  // The second import gets exactly twenty rows and takes them all, so the two materials must match
  // point for point. Choosing 20 of the 30 rows keeps both ends, as the next checks show.
  EXPECT_EQ(materials[0].points, materials[1].points);
  EXPECT_EQ(materials[0].points[1].f, 100);
  EXPECT_EQ(materials[0].points[20].f, 3000);

  // A table too short for a material is refused, and the two materials already stored stay.
  folder.Write("short.csv", "1,2,3\n");
  result = folder.Run("import short.csv --name X");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("has 1 row;"), std::string::npos) << result.err;
  EXPECT_EQ(MaterialsIn(folder).size(), 2u);
}

TEST(ImportExport, ExportOfAFixture) {
  KvtInFolder folder;
  // A data file written by hand: the name in square brackets, then twenty indented rows, with CRLF
  // line ends.
  std::string file = "[Voda]\r\n";
  for (int i = 1; i <= 20; ++i) file += "      " + std::to_string(1000 + i) + " 12.346 0.100\r\n";
  folder.Write("KVT.DAT", file);
  const auto result = folder.Run("export --material 1");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // 46 characters cover the header, the first row and the start of the second. The stored 0.100
  // comes out as 0.1, without its trailing zeros, and lines end in a bare line feed.
  EXPECT_EQ(result.out.substr(0, 46), "f_hz,eps_real,eps_imag\n1001,12.346,0.1\n1002,12");
  // The name beside the table: in a JSON sidecar, or as a comment line before it.
  EXPECT_EQ(folder.Run("export --material 1 --metadata -").exitCode, 2);
  ASSERT_EQ(folder.Run("export --material 1 --metadata voda.json").exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(folder.Read("voda.json"))["material"], "Voda");
  EXPECT_EQ(folder.Run("export --material 1 --comments").out.rfind("# material: Voda\nf_hz,", 0), 0u);
  // A material number beyond the last and a data file that does not exist both give exit 1, unlike
  // the usage error above with exit 2.
  EXPECT_EQ(folder.Run("export --material 2").exitCode, 1);
  EXPECT_EQ(folder.Run("export --material 1 --data nowhere.dat").exitCode, 1);
}

}  // namespace
}  // namespace kvt
