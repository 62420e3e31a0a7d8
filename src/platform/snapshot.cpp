#include "platform/snapshot.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>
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

namespace {

// Writes `file` through a temporary file beside it, renamed over it only when
// every byte is written and closed, so a failing write (a full disk) leaves
// no truncated file behind. `fill` throws std::runtime_error on failure.
void WriteAtomically(const std::filesystem::path& file, const std::function<void(std::FILE*)>& fill) {
  std::filesystem::path part = file;
  part += "." + std::to_string(::getpid()) + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wbx");
  if (out == nullptr) {
    throw std::runtime_error(file.string() + ": cannot be created: " + std::strerror(errno));
  }
  try {
    fill(out);
    const bool failed = std::fflush(out) != 0 || std::ferror(out) != 0;
    const int error = errno;
    if (std::fclose(std::exchange(out, nullptr)) != 0 || failed) {
      throw std::runtime_error(file.string() + ": cannot be written: " + std::strerror(failed ? error : errno));
    }
    if (std::rename(part.c_str(), file.c_str()) != 0) {
      throw std::runtime_error(file.string() + ": cannot be written: " + std::strerror(errno));
    }
  } catch (...) {
    if (out != nullptr) std::fclose(out);
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw;
  }
}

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

void WriteTextFile(const std::filesystem::path& file, const std::string& content) {
  WriteAtomically(file, [&](std::FILE* out) { std::fwrite(content.data(), 1, content.size(), out); });
}

}  // namespace

void WriteFramebufferPng(const Screen& screen, const std::filesystem::path& file) {
  WriteAtomically(file, [&](std::FILE* out) { WritePng(screen, out, file); });
}

void WriteSnapshot(const Screen& screen, const std::filesystem::path& dir, const std::string& name) {
  WriteTextFile(dir / (name + ".txt"), TextDump(screen));
  WriteTextFile(dir / (name + ".attr"), AttributeDump(screen));
  if (screen.mode == DisplayMode::Graphics) WriteFramebufferPng(screen, dir / (name + ".png"));
}

void WriteSnapshotState(const std::string& state, const std::filesystem::path& dir, const std::string& name) {
  WriteTextFile(dir / (name + ".json"), state);
}

}  // namespace kvt
