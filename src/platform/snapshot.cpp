#include "platform/snapshot.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "model/charset.h"
#include "platform/whole_file.h"

namespace kvt {

std::string TextDump(const Screen& screen) {
  std::string out;
  for (int row = 0; row < Screen::Rows; ++row) {
    for (int column = 0; column < Screen::Columns; ++column) {
      AppendUtf8(out, DisplayCodePoint(screen.character(column, row)));
    }
    out += '\n';
  }
  return out;
}

std::string AttributeDump(const Screen& screen) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(Screen::Rows * (Screen::BytesPerRow + 1));
  for (int row = 0; row < Screen::Rows; ++row) {
    for (int column = 0; column < Screen::Columns; ++column) {
      const std::uint8_t a = screen.attribute(column, row);
      out += kHex[a >> 4];
      out += kHex[a & 0x0F];
    }
    out += '\n';
  }
  return out;
}

namespace {

void WritePng(const Screen& screen, std::FILE* out, const std::filesystem::path& file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(file.string() + ": out of memory");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(file.string() + ": cannot be written");
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, Screen::Width, Screen::Height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const Rgb8 c = screen.ShownColor(static_cast<std::uint8_t>(i));
    palette[i] = {c.red, c.green, c.blue};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < Screen::Height; ++y) {
    png_write_row(png, &screen.pixels[static_cast<std::size_t>(y * Screen::Width)]);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

void WriteFramebufferPng(const Screen& screen, const std::filesystem::path& file) {
  WriteWholeFile(file, [&](std::FILE* out) { WritePng(screen, out, file); });
}

void WriteSnapshot(const Screen& screen, const std::filesystem::path& dir, const std::string& name) {
  WriteWholeFile(dir / (name + ".txt"), TextDump(screen));
  WriteWholeFile(dir / (name + ".attr"), AttributeDump(screen));
  if (screen.mode == DisplayMode::Graphics) WriteFramebufferPng(screen, dir / (name + ".png"));
}

void WriteSnapshotState(const std::string& state, const std::filesystem::path& dir, const std::string& name) {
  WriteWholeFile(dir / (name + ".json"), state);
}

}  // namespace kvt
