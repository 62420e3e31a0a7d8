#include "platform/screen_picture.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "platform/fonts/fonts.h"

namespace kvt {

namespace {

// For each row byte, a full mask for every lit pixel, so a glyph row is drawn
// without a branch per pixel.
struct RowMasks {
  std::array<std::array<std::uint32_t, kCellWidth>, 256> masks{};
  RowMasks() {
    for (int bits = 0; bits < 256; ++bits) {
      for (int x = 0; x < kCellWidth; ++x) {
        masks[static_cast<std::size_t>(bits)][static_cast<std::size_t>(x)] = (bits & (0x80 >> x)) ? 0xFFFFFFFFu : 0u;
      }
    }
  }
};
const RowMasks kRowMasks;

struct TextColours {
  std::array<std::uint32_t, 16> packed{};
  TextColours() {
    for (int i = 0; i < 16; ++i) packed[static_cast<std::size_t>(i)] = PackRgb(TextColor(i));
  }
};
const TextColours kTextColours;

std::uint32_t* CellOrigin(ScreenPicture& picture, int column, int row) {
  return picture.pixels.data() + static_cast<std::size_t>(row * kCellHeight) * static_cast<std::size_t>(picture.width) +
         static_cast<std::size_t>(column * kCellWidth);
}

void DrawCell(const Screen& screen, int column, int row, const BitmapFont& font, ScreenPicture& picture) {
  const std::uint8_t code = screen.character(column, row);
  const std::uint8_t attribute = screen.attribute(column, row);
  const std::uint32_t fg = kTextColours.packed[attribute & 0x0F];
  const std::uint32_t bg = kTextColours.packed[attribute >> 4];
  const std::uint32_t flip = fg ^ bg;
  const auto width = static_cast<std::size_t>(picture.width);
  std::uint32_t* out = CellOrigin(picture, column, row);
  for (int y = 0; y < kCellHeight; ++y, out += width) {
    // A font shorter than the cell is stretched over it.
    const auto& mask = kRowMasks.masks[font.row(code, y * font.height / kCellHeight)];
    for (int x = 0; x < kCellWidth; ++x) out[x] = bg ^ (flip & mask[static_cast<std::size_t>(x)]);
  }
}

bool CursorOnScreen(const Screen& screen) {
  return screen.cursorVisible() && screen.cursorColumn >= 0 && screen.cursorColumn < Screen::Columns &&
         screen.cursorRow >= 0 && screen.cursorRow < Screen::Rows;
}

void DrawCursor(const Screen& screen, ScreenPicture& picture) {
  const CursorLines lines = CursorScanLines(screen.cursorFirstLine, screen.cursorLastLine);
  const std::uint32_t fg = kTextColours.packed[screen.attribute(screen.cursorColumn, screen.cursorRow) & 0x0F];
  const auto width = static_cast<std::size_t>(picture.width);
  std::uint32_t* out = CellOrigin(picture, screen.cursorColumn, screen.cursorRow) + static_cast<std::size_t>(lines.first) * width;
  for (int y = lines.first; y <= lines.last; ++y, out += width) {
    for (int x = 0; x < kCellWidth; ++x) out[x] = fg;
  }
}

void RenderText(const Screen& screen, bool cursorOn, const BitmapFont& font, ScreenPicture& picture) {
  for (int row = 0; row < Screen::Rows; ++row) {
    for (int column = 0; column < Screen::Columns; ++column) DrawCell(screen, column, row, font, picture);
  }
  if (cursorOn && CursorOnScreen(screen)) DrawCursor(screen, picture);
}

void RenderGraphics(const Screen& screen, ScreenPicture& picture) {
  std::array<std::uint32_t, 256> colours{};
  for (int i = 0; i < 256; ++i) colours[static_cast<std::size_t>(i)] = PackRgb(screen.ShownColor(static_cast<std::uint8_t>(i)));
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) picture.pixels[i] = colours[screen.pixels[i]];
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void RenderScreen(const Screen& screen, bool cursorOn, ScreenPicture& picture) {
  RenderScreen(screen, cursorOn, picture, TextModeFont());
}

void RenderScreen(const Screen& screen, bool cursorOn, ScreenPicture& picture, const BitmapFont& font) {
  const bool text = screen.mode == DisplayMode::Text;
  picture.width = text ? kTextPictureWidth : Screen::Width;
  picture.height = text ? kTextPictureHeight : Screen::Height;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  if (text) {
    RenderText(screen, cursorOn, font, picture);
  } else {
    RenderGraphics(screen, picture);
  }
}

std::optional<CellRect> RenderCursorCell(const Screen& screen, bool cursorOn, ScreenPicture& picture) {
  if (screen.mode != DisplayMode::Text || picture.width != kTextPictureWidth ||
      picture.height != kTextPictureHeight || !CursorOnScreen(screen)) {
    return std::nullopt;
  }
  DrawCell(screen, screen.cursorColumn, screen.cursorRow, TextModeFont(), picture);
  if (cursorOn) DrawCursor(screen, picture);
  return CellRect{screen.cursorColumn * kCellWidth, screen.cursorRow * kCellHeight, kCellWidth, kCellHeight};
}

ScreenPicture RenderScreen(const Screen& screen, bool cursorOn) {
  ScreenPicture picture;
  RenderScreen(screen, cursorOn, picture);
  return picture;
}

Rgb8 BorderColor(const Screen& screen) {
  if (screen.mode == DisplayMode::Text) return TextColor(screen.borderColor);
  return Expand(screen.palette[screen.borderColor & 0x0F]);
}

void WritePicturePng(const ScreenPicture& picture, std::FILE* out, const std::string& name) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(name + ": out of memory");
  }
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(name + ": cannot be written");
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb8 c = UnpackRgb(picture.at(x, y));
      const auto i = static_cast<std::size_t>(x) * 3;
      row[i] = c.red;
      row[i + 1] = c.green;
      row[i + 2] = c.blue;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(out) != 0 || std::ferror(out)) throw std::runtime_error(name + ": cannot be written");
}

std::string ScreenshotFileName(std::time_t when, int suffix) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("kvt-") + stamp;
  if (suffix > 0) {
    name += '-';
    name += std::to_string(suffix);
  }
  name += ".png";
  return name;
}

std::filesystem::path SaveScreenshot(const ScreenPicture& picture, const std::filesystem::path& folder,
                                     std::time_t when) {
  constexpr int kMaxSuffix = 999;
  for (int suffix = 0; suffix <= kMaxSuffix; ++suffix) {
    const std::filesystem::path file = folder / ScreenshotFileName(when, suffix);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw std::runtime_error(file.string() + ": cannot be created: " + std::strerror(errno));
    }
    std::unique_ptr<std::FILE, FileCloser> out(::fdopen(fd, "wb"));
    if (!out) {
      ::close(fd);
      std::filesystem::remove(file);
      throw std::runtime_error(file.string() + ": cannot be written");
    }
    try {
      WritePicturePng(picture, out.get(), file.string());
      if (std::fclose(out.release()) != 0) throw std::runtime_error(file.string() + ": cannot be written");
    } catch (...) {
      out.reset();
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
      throw;
    }
    return file;
  }
  throw std::runtime_error((folder / ScreenshotFileName(when, kMaxSuffix)).string() +
                           ": too many screenshots in this second");
}

}  // namespace kvt
