// The module's side: the picture to an iTerm2 inline image through libchafa.
#include "platform/terminal/iterm_module.h"

#include <chafa.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#define KVT_EXPORT __attribute__((visibility("default")))

extern "C" {

KVT_EXPORT int kvt_iterm_interface_version() { return kKvtItermInterfaceVersion; }

KVT_EXPORT char* kvt_iterm_encode(const unsigned char* rgba, int width, int height, int columns, int rows,
                                  std::size_t* length) {
  // Both counts are divisors below, so zero or less is raised to one.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  // Cells of a size that keeps the image near its own size in pixels; the
  // terminal scales it to the cells.
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_ITERM2);
  chafa_canvas_config_set_geometry(config, columns, rows);
  // Rounded up, so the canvas is never smaller than the picture: 640 pixels over 80 columns give
  // cells 8 wide, over 100 columns 7 wide, which makes 700.
  chafa_canvas_config_set_cell_geometry(config, std::max((width + columns - 1) / columns, 1),
                                        std::max((height + rows - 1) / rows, 1));
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  if (canvas == nullptr) return nullptr;
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba, width, height, width * 4);
  // The fallback entry supplies the sequences without looking at the environment, so the output
  // does not depend on where the program runs.
  ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  GString* printed = chafa_canvas_print(canvas, info);
  chafa_term_info_unref(info);
  chafa_canvas_unref(canvas);
  if (printed == nullptr) return nullptr;
  // Copied out of GLib's string into malloc memory, so that kvt_iterm_free can release it with
  // plain free. The extra byte holds a terminator that *length does not count.
  char* bytes = static_cast<char*>(std::malloc(printed->len + 1));
  if (bytes != nullptr) {
    std::memcpy(bytes, printed->str, printed->len);
    bytes[printed->len] = '\0';
    *length = printed->len;
  }
  g_string_free(printed, TRUE);
  return bytes;
}

// Must stay paired with the malloc in kvt_iterm_encode; a null pointer is accepted and does
// nothing.
KVT_EXPORT void kvt_iterm_free(char* bytes) { std::free(bytes); }
}
