#include "platform/terminal/iterm_image.h"

#include <chafa.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kvt {

namespace {
struct CanvasConfigFree {
  void operator()(ChafaCanvasConfig* c) const { chafa_canvas_config_unref(c); }
};
struct CanvasFree {
  void operator()(ChafaCanvas* c) const { chafa_canvas_unref(c); }
};
struct StringFree {
  void operator()(GString* s) const { g_string_free(s, TRUE); }
};
}  // namespace

std::string EncodeItermImage(const Screen& screen, int columns, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(Screen::Width) * Screen::Height * 4);
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
    const Rgb8 c = screen.ShownColor(screen.pixels[i]);
    rgba[4 * i] = c.red;
    rgba[4 * i + 1] = c.green;
    rgba[4 * i + 2] = c.blue;
    rgba[4 * i + 3] = 255;
  }
  // Cells of a size that keeps the image near 640x480 pixels; the terminal
  // scales it to the cells.
  const std::unique_ptr<ChafaCanvasConfig, CanvasConfigFree> config(chafa_canvas_config_new());
  chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_ITERM2);
  chafa_canvas_config_set_geometry(config.get(), columns, rows);
  chafa_canvas_config_set_cell_geometry(config.get(), std::max((Screen::Width + columns - 1) / columns, 1),
                                        std::max((Screen::Height + rows - 1) / rows, 1));
  chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
  const std::unique_ptr<ChafaCanvas, CanvasFree> canvas(chafa_canvas_new(config.get()));
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), Screen::Width, Screen::Height,
                               Screen::Width * 4);
  ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  const std::unique_ptr<GString, StringFree> printed(chafa_canvas_print(canvas.get(), info));
  chafa_term_info_unref(info);
  return std::string(printed->str, printed->len);
}

}  // namespace kvt
