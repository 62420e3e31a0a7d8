/*
 * Writes the framebuffer as a sixel image and tells from a terminal's answer or name whether it
 * takes such images. EncodeSixel sends the sixteen colours once, then goes down the screen in
 * bands of six rows. Each band is drawn over once per colour present in it, every pass adding that
 * colour's pixels.
 */
#include "platform/terminal/sixel_image.h"

#include <algorithm>
#include <array>

namespace kvt {

namespace {
constexpr int kBandHeight = 6;

// Adding 127 rounds to the nearest percent: 170 gives 17127 / 255 = 67, and 255 gives exactly 100.
int Percent(std::uint8_t component) { return (component * 100 + 127) / 255; }

// Appends `count` copies of one sixel character, as a repeat when shorter.
void AppendRun(std::string& out, char sixel, int count) {
  // A repeat such as "!4~" takes three characters, so it saves nothing below a count of four.
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}
}  // namespace

std::string EncodeSixel(const Screen& screen) {
  std::string out;
  out.reserve(256 * 1024);
  out += "\x1bP9;1q\"1;1;";
  out += std::to_string(Screen::Width) + ';' + std::to_string(Screen::Height);
  for (int i = 0; i < 16; ++i) {
    const Rgb8 c = screen.ShownColor(static_cast<std::uint8_t>(i));
    out += '#' + std::to_string(i) + ";2;" + std::to_string(Percent(c.red)) + ';' + std::to_string(Percent(c.green)) +
           ';' + std::to_string(Percent(c.blue));
  }

  std::array<std::uint8_t, Screen::Width> bits{};
  for (int top = 0; top < Screen::Height; top += kBandHeight) {
    const int bandRows = std::min(kBandHeight, Screen::Height - top);
    // Colours missing from the band are skipped, which spares both a scan and an empty pass.
    std::array<bool, 16> present{};
    for (int y = top; y < top + bandRows; ++y) {
      for (int x = 0; x < Screen::Width; ++x)
        present[screen.pixels[static_cast<std::size_t>(y * Screen::Width + x)] & 0x0F] = true;
    }
    bool firstPass = true;
    for (int colour = 0; colour < 16; ++colour) {
      if (!present[static_cast<std::size_t>(colour)]) continue;
      bits.fill(0);
      for (int dy = 0; dy < bandRows; ++dy) {
        const std::uint8_t* line = screen.pixels.data() + static_cast<std::size_t>((top + dy) * Screen::Width);
        for (int x = 0; x < Screen::Width; ++x) {
          // Bit 0 is the top row of the band, bit 5 the lowest.
          if ((line[x] & 0x0F) == colour) bits[static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1 << dy);
        }
      }
      if (!firstPass) out += '$';  // back to the band's start for the next colour
      firstPass = false;
      out += '#' + std::to_string(colour);
      // Trailing empty sixels draw nothing: leave them out.
      int end = Screen::Width;
      while (end > 0 && bits[static_cast<std::size_t>(end - 1)] == 0) --end;
      int x = 0;
      while (x < end) {
        int run = 1;
        while (x + run < end && bits[static_cast<std::size_t>(x + run)] == bits[static_cast<std::size_t>(x)]) ++run;
        // The six bits are added to '?' to give a printable character: the top two pixels set make
        // 3, so 'B', and a full row of set columns becomes "!640~".
        AppendRun(out, static_cast<char>('?' + bits[static_cast<std::size_t>(x)]), run);
        x += run;
      }
    }
    if (top + kBandHeight < Screen::Height) out += '-';  // none after the last band: it could scroll
  }
  out += "\x1b\\";
  return out;
}

bool AnnouncesSixel(const std::vector<int>& deviceAttributes) {
  // The first number must be at least 62 and is not itself searched: {62, 4} passes, {62, 22} and
  // {4} do not.
  if (deviceAttributes.empty() || deviceAttributes.front() < 62) return false;
  return std::find(deviceAttributes.begin() + 1, deviceAttributes.end(), 4) != deviceAttributes.end();
}

bool SixelTerminalName(std::string_view term) {
  for (std::string_view known : {"mlterm", "yaft", "foot", "contour"}) {
    // Compares the beginning alone, so a name with a suffix such as "foot-extra" matches as well.
    if (term.substr(0, known.size()) == known) return true;
  }
  return false;
}

}  // namespace kvt
