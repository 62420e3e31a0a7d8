#include "plot/cairo_render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <regex>
#include <stdexcept>

#include "plot/figure_drawing.h"

namespace kvt {

namespace {

constexpr double kPixelsPerPoint = 2.0;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void Check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string(what) + ": " + cairo_status_to_string(status));
}

// Draws the figure, then finishes the surface (a vector surface writes its
// bytes then); a PNG is written from the image first.
void DrawOnto(cairo_surface_t* surface, const Figure& figure, double scale, std::string* png) {
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  DrawFigure(cr, figure);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (png && status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png_stream(surface, Append, png);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  Check(status, "the figure could not be drawn");
}

// cairo names each surface's group by a number that counts the surfaces the
// process made before: fixed here, so that a figure's SVG is the same in any run.
std::string WithoutSurfaceCounter(const std::string& svg) {
  static const std::regex counter("(id=\"|#)surface[0-9]+");
  return std::regex_replace(svg, counter, "$1surface1");
}

}  // namespace

std::string RenderFigureWithCairo(const Figure& figure, FigureFileType type) {
  std::string out;
  switch (type) {
    case FigureFileType::Png: {
      const int width = static_cast<int>(std::lround(figure.width * kPixelsPerPoint)),
                height = static_cast<int>(std::lround(figure.height * kPixelsPerPoint));
      DrawOnto(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), figure, kPixelsPerPoint, &out);
      return out;
    }
    case FigureFileType::Svg:
      DrawOnto(cairo_svg_surface_create_for_stream(Append, &out, figure.width, figure.height), figure, 1.0, nullptr);
      return WithoutSurfaceCounter(out);
    case FigureFileType::Pdf: {
      cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &out, figure.width, figure.height);
      // A fixed date: the same figure, the same file.
      cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
      cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "kvt");
      if (!figure.title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, figure.title.c_str());
      DrawOnto(surface, figure, 1.0, nullptr);
      return out;
    }
  }
  return out;
}

}  // namespace kvt
