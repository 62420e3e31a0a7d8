// The framebuffer as sixel graphics, for terminals that show pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace kvt {

// One sixel image of the whole 640x480 framebuffer at 1:1 pixel aspect:
// DCS "9;1q", raster attributes "1;1;640;480, the 16 colour registers set to
// what each index shows as (Screen::ShownColor, in percent), then 80 bands of
// six rows separated by "-", one pass per colour present in the band (runs
// of four or more as "!n", passes separated by "$"), and ST. Every pixel is painted, so the image covers what was
// there.
std::string EncodeSixel(const Screen& screen);

// Whether the terminal's answer to the primary device attributes query
// (CSI ? p1 ; p2 ... c) announces sixel graphics: a VT220 or later class
// (p1 >= 62) with feature 4 among the rest.
bool AnnouncesSixel(const std::vector<int>& deviceAttributes);

// Whether TERM names a terminal known to show sixel graphics.
bool SixelTerminalName(std::string_view term);

}  // namespace kvt
