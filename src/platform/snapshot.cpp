#include "platform/snapshot.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/charset.h"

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

void WriteFramebufferPng(const Screen& screen, const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out) throw std::runtime_error(file.string() + ": cannot be created");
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
  png_init_io(png, out.get());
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
  if (std::fflush(out.get()) != 0) throw std::runtime_error(file.string() + ": cannot be written");
}

namespace {
void WriteTextFile(const std::filesystem::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  out.flush();
  if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}
}  // namespace

void WriteSnapshot(const Screen& screen, const std::filesystem::path& dir, const std::string& name) {
  WriteTextFile(dir / (name + ".txt"), TextDump(screen));
  WriteTextFile(dir / (name + ".attr"), AttributeDump(screen));
  if (screen.mode == DisplayMode::Graphics) WriteFramebufferPng(screen, dir / (name + ".png"));
}

void WriteSnapshotState(const std::string& state, const std::filesystem::path& dir, const std::string& name) {
  WriteTextFile(dir / (name + ".json"), state);
}

}  // namespace kvt
