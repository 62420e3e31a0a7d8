// The entry points of kvt-figures.so (figure_module.h).
#include "plot/figure_module.h"

#include <cstdlib>
#include <cstring>
#include <exception>

#include "plot/cairo_render.h"
#include "plot/figure_codec.h"

extern "C" {

// Puts the cairo renderer behind C functions: a figure comes in as encoded bytes, the file goes
// out in a malloc'd buffer, and a standard exception becomes a null return with its text in the
// caller's array.
__attribute__((visibility("default"))) int kvt_figure_interface_version() { return kKvtFigureInterfaceVersion; }

__attribute__((visibility("default"))) char* kvt_figure_render(const char* figure, std::size_t figureLength, int type,
                                                               std::size_t* length, char* error,
                                                               std::size_t errorSize) {
  try {
    // Checked before the cast, since FigureFileType has enumerators for 0 to 2 alone.
    if (type < 0 || type > 2) throw std::runtime_error("no such figure file type");
    const std::string bytes = kvt::RenderFigureWithCairo(kvt::DecodeFigure(std::string_view(figure, figureLength)),
                                                         static_cast<kvt::FigureFileType>(type));
    // The extra byte keeps the request above zero; malloc(0) may return null, which would pass for
    // lack of memory.
    char* out = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (out == nullptr) throw std::bad_alloc();
    std::memcpy(out, bytes.data(), bytes.size());
    *length = bytes.size();
    return out;
  } catch (const std::exception& e) {
    if (errorSize > 0) {
      std::strncpy(error, e.what(), errorSize - 1);
      // strncpy leaves a text that fills the space unterminated.
      error[errorSize - 1] = '\0';
    }
    return nullptr;
  }
}

__attribute__((visibility("default"))) void kvt_figure_free(char* bytes) { std::free(bytes); }
}
