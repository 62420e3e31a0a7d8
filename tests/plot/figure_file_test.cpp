/*
 * Draws one made-up figure of each of six kinds and checks the SVG, PNG, PDF and encoded bytes
 * that come of it. The input is calculated or set by hand, with no fitting run, so a changed
 * picture points to the drawing. All but the Arrhenius figure derive from DebyeData, so a change
 * there alters several figures and the stored SVG references with them. Further tests cover the
 * file type taken from a name and the equal scales of the complex plane.
 */
#include "plot/figure_file.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/png_file.h"
#include "plot/figure_codec.h"
#include "plot/figure_drawing.h"
#include "plot/series_figures.h"
#include "plot/spectrum_figure.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

// A Debye relaxation (eps_s 12, eps_inf 3, tau 1 ms) with a little conduction.
std::complex<double> Debye(double f, double tau = 1e-3) {
  const double omega = 2.0 * M_PI * f;
  // The imaginary part comes out negative, so callers flip its sign to get the loss. At omega *
  // tau = 1 this is 3 + 9 / (1 + j) = 7.5 - 4.5j, a loss of 4.5.
  return 3.0 + 9.0 / std::complex<double>(1.0, omega * tau);
}

// Measured rows slightly off the model (deterministic), the lowest two left
// out of the fit, the fit with its two "parts".
SpectrumFigureData DebyeData() {
  SpectrumFigureData data;
  data.title = "Debye, ε_s = 12";
  for (int i = 0; i < 16; ++i) {
    // Sixteen rows from 3.16 Hz to 100 kHz; the two left out are those at 3.16 and 6.31 Hz.
    const double f = std::pow(10.0, 0.5 + 0.3 * i);
    const std::complex<double> e = Debye(f);
    const double wobble = 1.0 + 0.02 * std::sin(3.0 * i);
    MeasurementPoint p{f, e.real() * wobble, -e.imag() * wobble};
    (i < 2 ? data.leftOut : data.fitted).push_back(p);
  }
  SpectrumCurve fit{"fit", {}, {}, {}}, slow{"term 1 (debye)", {}, {}, {}}, fast{"term 2 (debye)", {}, {}, {}};
  for (int i = 0; i <= 60; ++i) {
    const double f = std::pow(10.0, 0.5 + 0.08 * i);
    // Taking off 3.0 leaves each term's own share, so the fit below is exactly 3.0 plus both
    // parts. The second term is weak, 0.05 * 9 = 0.45, and a hundred times faster.
    const std::complex<double> a = Debye(f) - 3.0, b = (Debye(f, 1e-5) - 3.0) * 0.05;
    fit.f.push_back(f), slow.f.push_back(f), fast.f.push_back(f);
    fit.epsReal.push_back(3.0 + a.real() + b.real()), fit.epsImag.push_back(-(a + b).imag());
    slow.epsReal.push_back(a.real()), slow.epsImag.push_back(-a.imag());
    fast.epsReal.push_back(b.real()), fast.epsImag.push_back(-b.imag());
  }
  data.models = {fit};
  data.parts = {slow, fast};
  for (const MeasurementPoint& p : data.fitted) {
    const std::complex<double> e = Debye(p.f);
    // Measured minus model in both parts: e.imag() is negative, so adding it subtracts the model's
    // loss.
    data.residuals.push_back({p.f, p.epsReal - e.real(), p.epsImag + e.imag()});
  }
  return data;
}

// An Arrhenius series of five temperatures, one left out, and both laws.
Figure ArrheniusFixture(double t0) {
  std::vector<TauPoint> points;
  for (int i = 0; i < 5; ++i) {
    const double t = 200.0 + 25.0 * i;
    // tau falls from about 7 ms at 200 K to about 1.7 µs at 300 K, with a tenth of it as error.
    // The point at 250 K (i = 2) is the one left out, and the list of flags passed to
    // ArrheniusFigure must agree.
    points.push_back({t, 1e-13 * std::exp(5000.0 / t), 1e-13 * std::exp(5000.0 / t) * 0.1, i != 2});
  }
  ArrheniusFit arrhenius;
  arrhenius.ran = true;
  arrhenius.lnTauInfinity = std::log(1e-13);
  arrhenius.slope = 5000.0;
  // Goes with the slope: 5000 K times the gas constant 8.314 J/(mol K) is 41.6 kJ/mol.
  arrhenius.energyKjPerMol = {41.6, 0.5};
  VftFit vft;
  vft.ran = true;
  vft.tMin = 200.0;
  vft.t0 = {t0, 3.0};
  vft.b = {2500.0, 100.0};
  vft.lnTau0 = std::log(1e-11);
  return ArrheniusFigure("τ of term 1", points, {true, true, false, true, true}, &arrhenius, &vft);
}

std::vector<std::pair<std::string, Figure>> EveryKind() {
  const SpectrumFigureData debye = DebyeData();
  std::vector<LossAtTemperature> losses;
  for (int i = 0; i < 4; ++i) {
    LossAtTemperature t{250.0 + 10.0 * i, {}, SpectrumCurve{}};
    // Each step of 10 K moves rows and curve up by a factor of 3 in frequency, 27 at 280 K, and
    // leaves the loss values alone. The same factor must be used for both, or the points slide off
    // their curve.
    for (const MeasurementPoint& p : debye.fitted) t.rows.push_back({p.f * std::pow(3.0, i), p.epsReal, p.epsImag});
    t.fit->f = debye.models[0].f;
    for (double& f : t.fit->f) f *= std::pow(3.0, i);
    t.fit->epsImag = debye.models[0].epsImag;
    losses.push_back(t);
  }
  std::vector<double> derived;
  std::vector<KramersKronigPoint> kk;
  for (const MeasurementPoint& p : debye.fitted) {
    derived.push_back(p.epsImag * 0.9);
    // The four rows above 10 kHz, from 12.6 kHz on, get the large deviation and the flag, so the
    // figure holds both flagged and unflagged points.
    kk.push_back({p.f, p.epsReal, p.epsReal * 1.01, p.f > 1e4 ? 4.0 : 0.3, p.f > 1e4});
  }
  return {{"spectrum", SpectrumFigure(debye)},
          {"complex-plane", ComplexPlaneFigure(debye)},
          {"loss", LossFigure("Loss at 4 temperatures", losses)},
          {"arrhenius", ArrheniusFixture(120.0)},
          {"derivative", DerivativeFigure("Conduction-free loss", debye.fitted, derived)},
          {"kramers-kronig", KramersKronigFigure("Kramers–Kronig check", kk, 3.0)}};
}

// Read as binary so that line ends stay as stored. A file that can't be opened gives an empty
// string, which is why the reference is checked for existence first.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The SVG of three kinds against the references in data/ (text, diffable).
// KVT_UPDATE_FIGURES=1 writes the references anew after a deliberate change.
TEST(FigureFile, SvgMatchesTheReferenceFigures) {
  // Only the presence of the variable counts, so even KVT_UPDATE_FIGURES=0 rewrites the
  // references. Such a run compares nothing with them.
  const bool update = std::getenv("KVT_UPDATE_FIGURES") != nullptr;
  for (const auto& [name, figure] : EveryKind()) {
    if (name != "spectrum" && name != "complex-plane" && name != "arrhenius") continue;
    const std::filesystem::path reference = std::filesystem::path(KVT_TEST_DATA_DIR) / (name + ".svg");
    const std::string svg = RenderFigure(figure, FigureFileType::Svg);
    EXPECT_EQ(svg, RenderFigure(figure, FigureFileType::Svg)) << name << ": a second drawing differs";
    if (update) {
      std::ofstream(reference, std::ios::binary) << svg;
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(reference)) << reference;
    // EXPECT_TRUE on the comparison, as EXPECT_EQ would print both SVG texts in full on a
    // mismatch.
    EXPECT_TRUE(svg == ReadFile(reference))
        << name << " differs from " << reference << " (KVT_UPDATE_FIGURES=1 writes it anew)";
  }
}

// Every kind as PNG: two pixels a point, white paper, antialiased edges (many
// shades, not a 16-colour palette). KVT_FIGURE_DIR=DIR keeps them there to look at.
TEST(FigureFile, EveryKindIsAnAntialiasedPngOfItsSize) {
  const char* keep = std::getenv("KVT_FIGURE_DIR");
  const test::ScratchFolder scratch;  // of this run alone: other runs draw at the same time
  for (const auto& [name, figure] : EveryKind()) {
    // The folder named by KVT_FIGURE_DIR must exist already, since an ofstream creates no folders.
    const std::filesystem::path file = (keep ? std::filesystem::path(keep) : scratch.path()) / (name + ".png");
    { std::ofstream(file, std::ios::binary) << RenderFigure(figure, FigureFileType::Png); }
    // The temporary stream is closed by now, so the whole PNG is written before it is read back.
    const ScreenPicture png = testing::ReadPng(file);
    EXPECT_EQ(png.width, static_cast<int>(2 * figure.width)) << name;
    EXPECT_EQ(png.height, static_cast<int>(2 * figure.height)) << name;
    std::set<std::uint32_t> colours(png.pixels.begin(), png.pixels.end());
    EXPECT_GT(colours.size(), 64u) << name;
    // The mask drops the top byte, so only the 24 colour bits of the two opposite corners are
    // compared.
    EXPECT_EQ(png.pixels.front() & 0xFFFFFF, 0xFFFFFFu) << name;
    EXPECT_EQ(png.pixels.back() & 0xFFFFFF, 0xFFFFFFu) << name;
  }
}

TEST(FigureFile, PdfIsTheSameFileEveryTime) {
  const Figure figure = SpectrumFigure(DebyeData());
  // Anything taken from the clock, such as a creation date, could make two drawings of one figure
  // differ.
  const std::string pdf = RenderFigure(figure, FigureFileType::Pdf);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(pdf, RenderFigure(figure, FigureFileType::Pdf));
}

TEST(FigureFile, TheTypeComesFromTheName) {
  EXPECT_EQ(FigureFileTypeFor("a/fit.PNG"), FigureFileType::Png);
  EXPECT_EQ(FigureFileTypeFor("fit.svg"), FigureFileType::Svg);
  EXPECT_EQ(FigureFileTypeFor("fit.pdf"), FigureFileType::Pdf);
  // Only the bare "-" stands for PNG without an extension; "./-" is a path with none and is
  // refused. Upper case in an extension is accepted.
  EXPECT_EQ(FigureFileTypeFor("-"), FigureFileType::Png);
  EXPECT_THROW(FigureFileTypeFor("fit.jpg"), std::runtime_error);
  EXPECT_THROW(FigureFileTypeFor("./-"), std::runtime_error);
}

// The complex plane at equal scales: a Debye arc is a half circle.
TEST(FigureDrawing, TheComplexPlaneHasOneScaleAcrossAndUp) {
  // The context is there because PlaceFigurePanels asks for one. Only the placements it returns
  // are examined, so 10 by 10 pixels do for figures up to 800 high.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
  cairo_t* cr = cairo_create(surface);
  for (double height : {300.0, 420.0, 800.0}) {
    Figure figure = ComplexPlaneFigure(DebyeData());
    figure.height = height;
    const std::vector<PanelPlacement> places = PlaceFigurePanels(cr, figure);
    ASSERT_EQ(places.size(), 1u);
    const PanelPlacement& p = places[0];
    // Data units per unit of drawing in each direction. Vertical positions grow downwards, hence
    // bottom minus top.
    const double across = (p.x.high - p.x.low) / (p.right - p.left), up = (p.y.high - p.y.low) / (p.bottom - p.top);
    EXPECT_NEAR(across / up, 1.0, 1e-9) << height;
    // Still every point in view.
    EXPECT_LE(p.x.low, 3.0);
    // The ideal arc runs from 3 to 12 and peaks at half that width, 4.5. Equal scales must
    // therefore come from widening a range, not from cutting one.
    EXPECT_GE(p.x.high, 12.0);
    EXPECT_LE(p.y.low, 0.0);
    EXPECT_GE(p.y.high, 4.5);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST(FigureCodec, AFigureCrossesWholeOrIsRefused) {
  for (const auto& [name, figure] : EveryKind()) {
    const std::string bytes = EncodeFigure(figure);
    EXPECT_TRUE(DecodeFigure(bytes) == figure) << name;
    // Half the bytes must throw rather than give a partial figure, and one byte too many must
    // throw as well, so the decoder has to account for the entire input.
    EXPECT_THROW(DecodeFigure(std::string_view(bytes).substr(0, bytes.size() / 2)), std::runtime_error) << name;
    EXPECT_THROW(DecodeFigure(bytes + "x"), std::runtime_error) << name;
  }
}

}  // namespace
}  // namespace kvt
