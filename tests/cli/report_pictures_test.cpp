// The report's pictures are the evaluation's two diagrams as a student sees
// them, fonts included, without the prompts; the print version is on white.
#include "cli/report_pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "diagram/diagram_fixture.h"
#include "evaluation/evaluation_dialogue.h"
#include "platform/png_file.h"
#include "platform/snapshot.h"
#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_limits.h"
#include "relaxation/hn_model.h"
#include "store/row_writer.h"
#include "support/data_file_builder.h"
#include "support/file_bytes.h"
#include "support/headless_run.h"
#include "support/picture_compare.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

// Where "Stiskni klávesu" and "O.K. ? [A/N]" stand, right-aligned on x = 600.
constexpr test::PixelRect kPromptArea{470, 462, 610, 478};

// Seventeen significant digits bring a double back unchanged, so the key script types the very
// number the test computes with. Fewer digits could shift alpha and beta a little, and with them
// pixels of the curve.
std::string Exact(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// The report must be blank in the prompt rectangle, the screen must not be, and outside it the two
// must agree; the rectangle's right and bottom edges belong to it. Counting the lit pixels guards
// the test itself: if the prompt moved elsewhere, the rectangle would hide a part of the picture
// from the comparison for nothing.
void ExpectSameOutsidePrompt(const Screen& report, const Screen& shown, const char* what) {
  int promptPixels = 0;
  for (int y = kPromptArea.top; y <= kPromptArea.bottom; ++y)
    for (int x = kPromptArea.left; x <= kPromptArea.right; ++x) {
      // Pixels lie row by row, so the point (470, 462) is number 462 * Screen::Width + 470.
      const std::size_t i = static_cast<std::size_t>(y * Screen::Width + x);
      promptPixels += shown.pixels[i] != 0;
      EXPECT_EQ(report.pixels[i], 0) << what << ": no prompt at (" << x << ", " << y << ")";
    }
  EXPECT_GT(promptPixels, 0) << what << ": the screen shows its prompt there";
  EXPECT_TRUE(test::SamePixels(report, shown, what, kPromptArea)) << what;
}

TEST(ReportPictures, AreTheEvaluationsDiagramsWithoutItsPrompts) {
  const MaterialPoints rows = test::FixtureRows();
  const double epsReal1 = rows[10].epsReal, epsImag1 = rows[10].epsImag, tau = test::kFixtureTau;
  // Each snap comes while its prompt still waits: "reading" before the Enter that leads on to the
  // three values, "comparison" before the "A" that answers the question.
  test::HeadlessRun run("Enter snap reading Enter \"" + Exact(epsReal1) + "\" Enter \"" + Exact(epsImag1) +
                        "\" Enter \"" + Exact(tau) + "\" Enter Enter snap comparison \"A\" Enter");
  test::WriteDataFile(run.state.store.DataFile, {Material{"Sklo 20 %", rows}}, test::WrittenText);
  for (FontImage font : {FontImage::GOTH, FontImage::SANS, FontImage::LITT, FontImage::TRIP}) {
    run.platform.graphics.RegisterLinkedFont(font);
  }
  RunEvaluation(run.state, run.platform);

  // The limits, alpha, beta and the curve are computed from the points the run loaded, not from
  // rows: the file holds them as text, and any digits lost there would otherwise set the two
  // pictures apart.
  const MaterialPoints& loaded = run.state.store.CurrentPoints;
  const RelaxationLimits limits = FindRelaxationLimits(loaded);
  const HnParameters hn = SolveAlphaBeta(epsReal1, epsImag1, limits.epsStatic, limits.epsInfinity);
  const ModelCurve model = ComputeModelCurve(loaded, limits.epsStatic, limits.epsInfinity, tau, hn.alpha, hn.beta);
  const ReportPictures pictures = DrawReportPictures("Sklo 20 %", loaded, hn, model);

  ExpectSameOutsidePrompt(pictures.reading, run.Snap("reading"), "reading");
  ExpectSameOutsidePrompt(pictures.comparison, run.Snap("comparison"), "comparison");
}

TEST(ReportPictures, TheirFilesHoldThePicturesPixels) {
  const MaterialPoints rows = test::FixtureRows();
  const RelaxationLimits limits = FindRelaxationLimits(rows);
  const HnParameters hn = SolveAlphaBeta(rows[10].epsReal, rows[10].epsImag, limits.epsStatic, limits.epsInfinity);
  const ModelCurve model =
      ComputeModelCurve(rows, limits.epsStatic, limits.epsInfinity, test::kFixtureTau, hn.alpha, hn.beta);
  const ReportPictures pictures = DrawReportPictures("Sklo 20 %", rows, hn, model);
  test::ScratchFolder scratch;
  // The first entry spells out its pair type, and the braced second one takes its type from it.
  for (const auto& [name, screen] : {std::pair{"reading", &pictures.reading}, {"comparison", &pictures.comparison}}) {
    const std::filesystem::path shown = scratch / (std::string(name) + ".png");
    const std::filesystem::path print = scratch / (std::string(name) + "-print.png");
    WriteFramebufferPng(*screen, shown);
    WritePrintPictureFile(*screen, print);
    const testing::IndexedPng png = testing::ReadIndexedPng(test::ReadBytes(shown));
    // Four bits hold the colour numbers 0 to 15, and the indices read back must equal the screen's
    // own numbers, not just look alike.
    EXPECT_EQ(png.bitDepth, 4) << name;
    EXPECT_TRUE(png.indices == std::vector<std::uint8_t>(screen->pixels.begin(), screen->pixels.end())) << name;
    EXPECT_TRUE(testing::ReadPng(print).pixels == PrintPicture(*screen).pixels) << name;
  }
}

TEST(ReportPictures, PrintVersionIsTwiceTheSizeOnWhiteWithDarkLines) {
  Screen screen;
  screen.pixels[static_cast<std::size_t>(10 * Screen::Width + 20)] = 15;  // white text
  screen.pixels[static_cast<std::size_t>(11 * Screen::Width + 20)] = 12;  // a light red point
  const ScreenPicture print = PrintPicture(screen);
  ASSERT_EQ(print.width, 1280);
  ASSERT_EQ(print.height, 960);
  EXPECT_EQ(print.at(0, 0), 0xFFFFFFu) << "black is the paper";
  // One screen pixel becomes a block of two by two: (20, 10) covers x 40 to 41 and y 20 to 21, and
  // (20, 11) covers rows 22 and 23 below it.
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      EXPECT_EQ(print.at(40 + dx, 20 + dy), 0x000000u) << "white prints black";
      const Rgb8 red = UnpackRgb(print.at(40 + dx, 22 + dy));
      EXPECT_GT(red.red, 2 * red.green) << "light red stays red";
      // A sum under 480 means an average under 160 of 255 for the three channels.
      EXPECT_LT(red.red + red.green + red.blue, 3 * 160) << "and is dark enough to print";
    }
}

}  // namespace
}  // namespace kvt
