/*
 * Draws the two diagrams on an in-memory screen and copies it out after each, and turns such
 * screens into larger pictures for paper. Both diagrams share the base layer of measured points;
 * the comparison uses a wider value window and adds the model on top. For print, a pixel's colour
 * index is looked up in kPrintColours. PrintPicture and WritePrintPictureFile do this separately
 * and have to give the same image.
 */
#include "cli/report_pictures.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "diagram/diagram_screen.h"
#include "diagram/value_window.h"
#include "files/whole_file.h"
#include "platform/drawing_only_backend.h"
#include "platform/framebuffer_png.h"
#include "platform/platform.h"

namespace kvt {

namespace {

constexpr int kPrintScale = 2;

// The print colour of each of the 16 colours on white paper.
constexpr std::array<std::uint32_t, 16> kPrintColours = {
    0xFFFFFF,                                                                        // black: the paper
    0x00007F, 0x006000, 0x005F5F, 0x7F0000, 0x5F005F, 0x5F3F00, 0x404040,            // dark colours, grey frame
    0x606060, 0x0000C0, 0x007F00, 0x007070, 0xC00000, 0x800080, 0x806000, 0x000000,  // light ones, white text
};

// Fonts are registered before the graphics mode is opened, and the viewport is cleared before a
// layer is drawn.
void DrawInGraphicsMode(Platform& platform) {
  GraphicsDevice& graphics = platform.graphics;
  for (FontImage font : {FontImage::GOTH, FontImage::SANS, FontImage::LITT, FontImage::TRIP}) {
    graphics.RegisterLinkedFont(font);
  }
  graphics.OpenGraphics();
  graphics.ClearViewport();
}

}  // namespace

ReportPictures DrawReportPictures(std::string_view name, const MaterialPoints& points, const HnParameters& hn,
                                  const ModelCurve& model) {
  DrawingOnlyBackend backend;
  auto platform = std::make_unique<Platform>(backend);
  ReportPictures pictures;
  PlotBuffer measured;
  FillPlotBuffer(measured, points);
  // Taken from the measured points alone; the comparison starts from the same extremes and widens
  // them.
  const ValueExtremes extremes = ExtremesOf(measured, RowsPerMaterial);

  DrawInGraphicsMode(*platform);
  DrawBaseLayer(platform->graphics, measured, FormValueWindow(extremes), RowsPerMaterial, name);
  // Screen is stored by value, so this picture survives the replacement of the platform below.
  pictures.reading = platform->screen();

  // A new platform gives the second diagram its own screen, with nothing left from the first. It
  // is built before the old one is destroyed, so for a moment both use the same backend.
  platform = std::make_unique<Platform>(backend);
  DrawInGraphicsMode(*platform);
  // The model can run beyond the measured values. Both layers must get this one window, or points
  // and curve would be drawn to different scales.
  const ValueWindow window = FormValueWindow(WidenedByModel(extremes, model));
  DrawBaseLayer(platform->graphics, measured, window, RowsPerMaterial, name);
  PlotBuffer computed;
  FillPlotBuffer(computed, model);
  DrawOverlayLayer(platform->graphics, computed, window, RowsPerMaterial, hn);
  pictures.comparison = platform->screen();
  return pictures;
}

ScreenPicture PrintPicture(const Screen& screen) {
  ScreenPicture picture;
  picture.width = Screen::Width * kPrintScale;
  picture.height = Screen::Height * kPrintScale;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Integer division makes the blocks: print columns 6 and 7 both read screen column 3. The
      // mask below keeps the index inside the 16 table entries.
      const std::uint8_t index =
          screen.pixels[static_cast<std::size_t>((y / kPrintScale) * Screen::Width + x / kPrintScale)];
      picture
          .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] =
          kPrintColours[index & 0x0F];
    }
  }
  return picture;
}

void WritePictureFile(const ScreenPicture& picture, const std::filesystem::path& file) {
  WriteWholeFile(
      file, [&](std::FILE* out) { WritePicturePng(picture, out, file.string()); }, Durability::Scratch);
}

void WritePrintPictureFile(const Screen& screen, const std::filesystem::path& file) {
  // The print picture's indices and palette, not its colours: PrintPicture
  // pixel for pixel, without finding each colour again.
  constexpr std::size_t scale = kPrintScale, columns = Screen::Width, lines = Screen::Height;
  constexpr std::size_t width = columns * scale, height = lines * scale;
  std::vector<std::uint8_t> indices(width * height);
  const std::uint8_t* pixels = screen.pixels.data();
  for (std::size_t y = 0; y < lines; ++y) {
    std::uint8_t* row = &indices[y * scale * width];
    for (std::size_t x = 0; x < width; ++x) row[x] = pixels[y * columns + x / scale] & 0x0F;
    for (std::size_t copy = 1; copy < scale; ++copy) std::copy(row, row + width, row + copy * width);
  }
  std::array<Rgb8, 16> palette{};
  // Palette entry i is the print colour of screen index i, so the indices need no translation.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = UnpackRgb(kPrintColours[i]);
  WriteWholeFile(file, EncodeIndexedPng(indices.data(), static_cast<int>(width), static_cast<int>(height), palette),
                 Durability::Scratch);
}

}  // namespace kvt
