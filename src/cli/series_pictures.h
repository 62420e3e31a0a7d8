// The pictures of a temperature series for a report, drawn with the
// diagram's axes on the 640x480 screen and written as PNG at twice the size
// on white: the loss eps''(f) of every temperature coloured from blue (the
// coldest) to red (the hottest), and the Arrhenius plot (log10 tau against
// 1000/T) with error bars, the fitted laws, and the temperatures left out
// drawn as grey crosses.
#pragma once

#include <filesystem>
#include <vector>

#include "cli/series_analysis.h"
#include "platform/screen.h"
#include "platform/screen_picture.h"

namespace kvt {

// Palette entries the pictures use (the screen's own palette is replaced).
inline constexpr int kSeriesPaper = 0, kSeriesInk = 15, kSeriesLeftOut = 13, kSeriesArrheniusLine = 14;
inline constexpr int kSeriesColdest = 1, kSeriesHottest = 12;  // the temperature scale
inline constexpr int kSeriesVftLine = kSeriesColdest;

// The palette entry of temperature t on the scale from tMin to tMax.
int TemperatureColour(double t, double tMin, double tMax);

Screen DrawLossPicture(const SeriesAnalysis& analysis);
// Needs a law term (analysis.lawTerm > 0).
Screen DrawArrheniusPicture(const SeriesAnalysis& analysis);

// The screen through its palette, each pixel 2 x 2.
ScreenPicture PictureOf(const Screen& screen);

// Writes loss.png and, with a law, arrhenius.png into `folder` (created when
// missing), each whole or not at all; returns the files written. Throws
// CommandError naming the file that could not be written.
std::vector<std::filesystem::path> WriteSeriesPictures(const SeriesAnalysis& analysis,
                                                       const std::filesystem::path& folder);

}  // namespace kvt
