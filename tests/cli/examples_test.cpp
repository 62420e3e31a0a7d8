// The shipped examples: every material can be solved as its key says, and its
// name, the comparison diagram's title, leaves "Alfa = ..." and "Beta = ..." free.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "classroom/reading_evaluation.h"
#include "diagram/diagram_screen.h"
#include "diagram/value_window.h"
#include "model/charset.h"
#include "platform/fonts/fonts.h"
#include "relaxation/hn_model.h"
#include "store/material_text.h"
#include "support/headless_run.h"

namespace kvt {
namespace {

// The path is folded as text, without touching the disk, so a wrong data directory shows up only
// when a file is read from it.
const std::filesystem::path kExamples =
    (std::filesystem::path(KVT_TEST_DATA_DIR) / ".." / ".." / ".." / "examples").lexically_normal();

// Binary mode keeps the bytes and line ends as stored. A file that cannot be opened gives an empty
// string rather than an error; for a key file the JSON parser then throws, which fails the test.
std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts inside out, so that the first pixel found sets all four edges through min and max. The
// edges are inclusive, and right alone tells whether a pixel was found.
struct Box {
  int left = Screen::Width, right = -1, top = Screen::Height, bottom = -1;
  bool empty() const { return right < 0; }
};

Box BoxOfColour(const Screen& screen, std::uint8_t colour, int rows) {
  Box box;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < Screen::Width; ++x) {
      if (screen.pixels[static_cast<std::size_t>(y * Screen::Width + x)] != colour) continue;
      box = {std::min(box.left, x), std::max(box.right, x), std::min(box.top, y), std::max(box.bottom, y)};
    }
  }
  return box;
}

TEST(Examples, EachIsSolvableAsItsKeySaysAndItsTitleLeavesAlfaAndBetaFree) {
  const auto materials = ParseMaterialFile(ReadWhole(kExamples / "KVT.DAT"), "examples/KVT.DAT");
  // Each material is paired with a numbered key file below, counted from 1, so a sixth example
  // needs answer-key-6.json and a new count here.
  ASSERT_EQ(materials.size(), 5u);
  for (std::size_t k = 1; k <= materials.size(); ++k) {
    const Material& material = materials[k - 1];
    const std::string name = Cp852ToUtf8(material.name);
    const auto key = nlohmann::json::parse(ReadWhole(kExamples / ("answer-key-" + std::to_string(k) + ".json")));
    ASSERT_EQ(key["material"], name);

    // The key's reading, as typed, is accepted and gives the key's alpha and beta.
    const auto& reachable = key["reachable"];
    const Reading reading{reachable["reading"]["eps_real"], reachable["reading"]["eps_imag"],
                          reachable["reading"]["tau"]};
    const ReadingOutcome outcome = EvaluateReading(material.points, reading);
    ASSERT_TRUE(outcome.accepted()) << name << ": " << outcome.refusal;
    // Compared without a tolerance: a change in the solver's arithmetic that moves even the last
    // digit needs new keys.
    EXPECT_EQ(outcome.parameters.alpha, reachable["alpha"].get<double>()) << name;
    EXPECT_EQ(outcome.parameters.beta, reachable["beta"].get<double>()) << name;
    // As the diagram shows them (three decimals), inside the model's range.
    EXPECT_GE(TypedWithThreeDecimals(outcome.parameters.alpha), 0.0) << name;
    // Checked on the three-decimal value, so a beta of 1.0004 passes as 1.000.
    EXPECT_LE(TypedWithThreeDecimals(outcome.parameters.beta), 1.0) << name;
    EXPECT_FALSE(reachable["clamped"].get<bool>()) << name << ": the exact point lies within the measured values";
    EXPECT_GT(key["range"]["relaxation_row"].get<int>(), 0) << name;

    // The comparison diagram, drawn headless: the title's yellow pixels stay
    // clear of the white "Alfa = " and "Beta = " texts.
    test::HeadlessRun run("");
    const ModelCurve curve = ComputeModelCurve(material.points, outcome.limits.epsStatic, outcome.limits.epsInfinity,
                                               reading.tau, outcome.parameters.alpha, outcome.parameters.beta);
    PlotBuffer measured, computed;
    FillPlotBuffer(measured, material.points);
    FillPlotBuffer(computed, curve);
    // The window comes from the measured values alone, and both layers are drawn with it.
    const ValueWindow window = FormValueWindow(ExtremesOf(measured, RowsPerMaterial));
    GraphicsDevice& graphics = run.platform.graphics;
    graphics.RegisterLinkedFont(FontImage::TRIP);
    graphics.OpenGraphics();
    graphics.ClearViewport();
    DrawBaseLayer(graphics, measured, window, 20, material.name);
    // Taken before the overlay is drawn, so that nothing in the second layer can widen the title's
    // box. Only rows 0 to 69 are searched.
    const Box title = BoxOfColour(run.platform.screen(), 14, 70);
    DrawOverlayLayer(graphics, computed, window, 20, outcome.parameters);
    const Box texts = BoxOfColour(run.platform.screen(), 15, 70);
    ASSERT_FALSE(title.empty()) << name;
    ASSERT_FALSE(texts.empty()) << name;
    // Asks for at least eight clear columns: a title ending at x 300 needs the white text to start
    // at 309 or later.
    EXPECT_LT(title.right + 8, texts.left)
        << name << ": the title ends at x " << title.right << ", \"Alfa = \" starts at x " << texts.left;
  }
}

}  // namespace
}  // namespace kvt
