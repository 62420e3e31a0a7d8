// Draws kvt's icon: a Cole-Cole arc of the model over a few measured points,
// in the program's own palette and graphics. Writes kvt-48.png, kvt-128.png,
// kvt-256.png and kvt.svg into the folder it is given.
//
// The picture is one list of shapes in a 256-unit square. The PNGs draw it
// with the graphics device at a multiple of their size and average the
// pixels down (so small icons keep their thin lines); the SVG writes the same
// shapes as vectors.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/drawing_only_backend.h"
#include "platform/graphics_device.h"
#include "platform/screen.h"
#include "platform/screen_picture.h"
#include "relaxation/hn_model.h"

namespace {

namespace fs = std::filesystem;

constexpr double kUnits = 256.0;

// Palette entries of the program's 16 colours.
constexpr int kBlack = 0, kCyan = 3, kLightGrey = 7, kLightCyan = 11, kYellow = 14, kWhite = 15;

struct Point {
  double x, y;
};

// A stroked path (open or closed) or a filled square around each point.
struct Shape {
  std::vector<Point> points;
  double width;  // line width, or the side of the squares
  int colour;
  bool squares = false;
  bool closed = false;
};

// The Cole-Cole arc of a material with eps_s 10, eps_inf 2 and alpha 0.25,
// in icon units: eps' across, eps'' upwards.
Point ArcPoint(double f) {
  const kvt::ModelPoint p = kvt::EvaluateHnModel(f, 10.0, 2.0, 1.0 / (2.0 * std::acos(-1.0)), 0.25, 1.0);
  return {40.0 + (p.epsReal - 1.5) / 9.0 * 190.0, 180.0 - p.epsImag * 32.0};
}

std::vector<Shape> IconShapes() {
  std::vector<Shape> shapes;
  // The double frame of the program's boxes.
  shapes.push_back({{{10, 10}, {246, 10}, {246, 246}, {10, 246}}, 6, kCyan, false, true});
  shapes.push_back({{{22, 22}, {234, 22}, {234, 234}, {22, 234}}, 6, kCyan, false, true});
  // Axes of the complex plane.
  shapes.push_back({{{44, 64}, {44, 184}, {226, 184}}, 5, kLightGrey});
  // The model's arc, from high frequencies (left) to low (right).
  Shape arc{{}, 9, kYellow};
  for (int i = 0; i <= 80; ++i) arc.points.push_back(ArcPoint(std::pow(10.0, 3.0 - 6.0 * i / 80.0)));
  shapes.push_back(arc);
  // Measured points on it, a decade apart, and the point omega tau = 1.
  Shape measured{{}, 16, kWhite, true};
  for (const double f : {300.0, 30.0, 3.0, 0.3, 0.03, 0.003}) measured.points.push_back(ArcPoint(f));
  shapes.push_back(measured);
  shapes.push_back({{ArcPoint(1.0)}, 22, kLightCyan, true});
  return shapes;
}

// A square of side `side` pixels around (x, y), clipped by the device.
void Square(kvt::GraphicsDevice& graphics, double x, double y, double side) {
  const int half = std::max(0, static_cast<int>(std::lround(side / 2.0)));
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  graphics.FillBar(cx - half, cy - half, cx + half, cy + half);
}

void DrawShape(kvt::GraphicsDevice& graphics, const Shape& shape, double scale) {
  graphics.SetFill(1, shape.colour);
  if (shape.squares) {
    for (const Point& p : shape.points) Square(graphics, p.x * scale, p.y * scale, shape.width * scale);
    return;
  }
  // A wide line: the square pen stamped along each segment, a pixel apart.
  const std::size_t segments = shape.closed ? shape.points.size() : shape.points.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Point a = shape.points[i];
    const Point b = shape.points[(i + 1) % shape.points.size()];
    const double length = std::hypot(b.x - a.x, b.y - a.y) * scale;
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    for (int s = 0; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      Square(graphics, (a.x + (b.x - a.x) * t) * scale, (a.y + (b.y - a.y) * t) * scale, shape.width * scale);
    }
  }
}

void WritePng(const std::vector<Shape>& shapes, int size, const fs::path& file) {
  const int factor = std::max(1, kvt::Screen::Height / size);  // drawn this many times larger
  const int drawn = size * factor;
  kvt::Screen screen;
  kvt::DrawingOnlyBackend display;
  kvt::GraphicsDevice graphics(screen, display);
  graphics.OpenGraphics();
  graphics.SetFill(1, kBlack);
  graphics.FillBar(0, 0, drawn - 1, drawn - 1);
  const double scale = drawn / kUnits;
  for (const Shape& shape : shapes) DrawShape(graphics, shape, scale);

  kvt::ScreenPicture picture{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size))};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int sum[3] = {};
      for (int dy = 0; dy < factor; ++dy) {
        for (int dx = 0; dx < factor; ++dx) {
          const kvt::Rgb8 c = screen.ShownColor(graphics.GetPixel(x * factor + dx, y * factor + dy));
          sum[0] += c.red;
          sum[1] += c.green;
          sum[2] += c.blue;
        }
      }
      const int n = factor * factor;
      const auto mean = [n](int s) { return static_cast<std::uint8_t>((s + n / 2) / n); };
      picture.pixels[static_cast<std::size_t>(y * size + x)] = kvt::PackRgb({mean(sum[0]), mean(sum[1]), mean(sum[2])});
    }
  }
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot create " + file.string());
  try {
    kvt::WritePicturePng(picture, out, file.string());
  } catch (...) {
    std::fclose(out);
    throw;
  }
  if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + file.string());
}

std::string Hex(int colour) {
  const kvt::Rgb8 c = kvt::Expand(kvt::kStandardPalette[static_cast<std::size_t>(colour)]);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
  return text;
}

void WriteSvg(const std::vector<Shape>& shapes, const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
      << "  <rect width=\"256\" height=\"256\" fill=\"" << Hex(kBlack) << "\"/>\n";
  for (const Shape& shape : shapes) {
    if (shape.squares) {
      for (const Point& p : shape.points) {
        out << "  <rect x=\"" << p.x - shape.width / 2 << "\" y=\"" << p.y - shape.width / 2 << "\" width=\""
            << shape.width << "\" height=\"" << shape.width << "\" fill=\"" << Hex(shape.colour) << "\"/>\n";
      }
      continue;
    }
    out << "  <" << (shape.closed ? "polygon" : "polyline") << " fill=\"none\" stroke=\"" << Hex(shape.colour)
        << "\" stroke-width=\"" << shape.width << "\" stroke-linecap=\"square\" stroke-linejoin=\"miter\" points=\"";
    for (std::size_t i = 0; i < shape.points.size(); ++i) {
      out << (i ? " " : "") << std::round(shape.points[i].x * 10) / 10.0 << ','
          << std::round(shape.points[i].y * 10) / 10.0;
    }
    out << "\"/>\n";
  }
  out << "</svg>\n";
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icon FOLDER\n";
    return 2;
  }
  try {
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    const std::vector<Shape> shapes = IconShapes();
    for (const int size : {48, 128, 256}) WritePng(shapes, size, folder / ("kvt-" + std::to_string(size) + ".png"));
    WriteSvg(shapes, folder / "kvt.svg");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "make_icon: " << e.what() << '\n';
    return 1;
  }
}
