// The screenshot files: the picture as a PNG, saved under a free name.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/framebuffer_png.h"
#include "platform/screen_picture.h"

namespace kvt {

namespace {
// Drops the result of fclose, so it serves the failure paths; a finished file is closed by hand to
// see late write errors.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

namespace {

// The picture's colours in order of first use, when there are at most 16.
std::optional<std::vector<std::uint32_t>> FewColours(const ScreenPicture& picture) {
  std::vector<std::uint32_t> colours;
  std::uint32_t last = 0;
  bool any = false;
  for (const std::uint32_t pixel : picture.pixels) {
    // Runs of one colour skip the search. `any` is needed because `last` starts as 0, which is
    // also black, a possible first pixel.
    if (any && pixel == last) continue;
    any = true;
    last = pixel;
    if (std::find(colours.begin(), colours.end(), pixel) != colours.end()) continue;
    // A seventeenth colour ends the scan; a picture without pixels gives an empty list, not
    // nullopt.
    if (colours.size() == 16) return std::nullopt;
    colours.push_back(pixel);
  }
  return colours;
}

}  // namespace

void WritePicturePng(const ScreenPicture& picture, std::FILE* out, const std::string& name) {
  // Up to 16 colours (every picture of the screen) go as a 4-bit palette.
  if (const std::optional<std::vector<std::uint32_t>> colours = FewColours(picture)) {
    std::vector<Rgb8> palette;
    for (const std::uint32_t c : *colours) palette.push_back(UnpackRgb(c));
    if (palette.empty()) palette.push_back({0, 0, 0});  // a picture without pixels
    std::vector<std::uint8_t> indices(picture.pixels.size());
    std::uint32_t last = 0;
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const std::uint32_t pixel = picture.pixels[i];
      if (i == 0 || pixel != last) {
        last = pixel;
        // The palette was filled in the order of `colours`, so a position there is the palette
        // index. The search cannot miss, since FewColours went over these same pixels.
        lastIndex = static_cast<std::uint8_t>(std::find(colours->begin(), colours->end(), pixel) - colours->begin());
      }
      indices[i] = lastIndex;
    }
    const std::string png =
        indices.empty() ? std::string() : EncodeIndexedPng(indices.data(), picture.width, picture.height, palette);
    // A picture without pixels fails here too, as its png stays empty. The flush brings out a
    // failed write of buffered bytes while the name is at hand.
    if (png.empty() || std::fwrite(png.data(), 1, png.size(), out) != png.size() || std::fflush(out) != 0) {
      throw std::runtime_error(name + ": cannot be written");
    }
    return;
  }
  std::vector<Rgb8> pixels(picture.pixels.size());
  std::transform(picture.pixels.begin(), picture.pixels.end(), pixels.begin(), UnpackRgb);
  const std::string png = EncodeRgbPng(pixels, picture.width, picture.height);
  if (std::fwrite(png.data(), 1, png.size(), out) != png.size() || std::fflush(out) != 0) {
    throw std::runtime_error(name + ": cannot be written");
  }
}

std::filesystem::path SaveScreenshot(const ScreenPicture& picture, const std::filesystem::path& folder,
                                     std::time_t when) {
  constexpr int kMaxSuffix = 999;
  for (int suffix = 0; suffix <= kMaxSuffix; ++suffix) {
    const std::filesystem::path file = folder / ScreenshotFileName(when, suffix);
    // O_EXCL makes the test for a free name and the creation one step, so two runs saving in the
    // same second cannot get the same file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw std::runtime_error(file.string() + ": cannot be created: " + std::strerror(errno));
    }
    // On success the stream owns the descriptor; on failure it is still ours and must be closed by
    // hand.
    std::unique_ptr<std::FILE, FileCloser> out(::fdopen(fd, "wb"));
    if (!out) {
      ::close(fd);
      std::filesystem::remove(file);
      throw std::runtime_error(file.string() + ": cannot be written");
    }
    try {
      WritePicturePng(picture, out.get(), file.string());
      // release() comes first so that the stream is closed once even if fclose fails; the reset
      // below then finds nothing to close.
      if (std::fclose(out.release()) != 0) throw std::runtime_error(file.string() + ": cannot be written");
    } catch (...) {
      out.reset();
      // The error code keeps a failed removal from replacing the exception being passed on.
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
