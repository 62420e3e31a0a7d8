// The figures of a temperature series for a report: the loss ε″(f) of every
// temperature with its fit, coloured along a scale of temperature, and τ
// against 1000/T with error bars, the fitted laws, and the temperatures left
// out drawn over them.
#pragma once

#include <filesystem>
#include <vector>

#include "cli/series_analysis.h"
#include "plot/figure.h"
#include "plot/figure_file.h"

namespace kvt {

Figure SeriesLossFigure(const SeriesAnalysis& analysis);
// Needs a law term (analysis.lawTerm > 0).
Figure SeriesArrheniusFigure(const SeriesAnalysis& analysis);

// Writes loss and, with a law, arrhenius (.png, .svg or .pdf by `type`) into
// `folder` (created when missing), each whole or not at all; returns the
// files written. Throws CommandError naming the file that could not be written.
std::vector<std::filesystem::path> WriteSeriesPictures(const SeriesAnalysis& analysis,
                                                       const std::filesystem::path& folder,
                                                       FigureFileType type = FigureFileType::Png);

}  // namespace kvt
