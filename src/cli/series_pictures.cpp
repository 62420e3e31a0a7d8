/*
 * Turns an analysed temperature series into report pictures. The figure functions only read the
 * analysis and build a Figure; WriteSeriesPictures makes the folder, builds the figures and then
 * writes them one by one. The τ figure is left out when the series has no law term.
 */
#include "cli/series_pictures.h"

#include <stdexcept>

#include "cli/figure_data.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "plot/series_figures.h"

namespace kvt {

namespace {

std::string SampleOf(const SeriesAnalysis& a) {
  return a.measurements.empty() ? std::string() : a.measurements.front().measurement.sample;
}

const char* Ending(FigureFileType type) {
  switch (type) {
    case FigureFileType::Png: return ".png";
    case FigureFileType::Svg: return ".svg";
    case FigureFileType::Pdf: return ".pdf";
  }
  return ".png";
}

}  // namespace

Figure SeriesLossFigure(const SeriesAnalysis& a) {
  std::vector<LossAtTemperature> losses;
  for (std::size_t i = 0; i < a.temperatures.size(); ++i) {
    const SeriesTemperature& t = a.temperatures[i];
    LossAtTemperature loss{t.kelvin, t.rows, std::nullopt};
    // Fits run parallel to temperatures by index; a temperature beyond their end is drawn as
    // measured rows without a curve.
    if (i < a.fit.fits.size()) loss.fit = TemperatureFitCurve(a.fit.fits[i], t.rows);
    losses.push_back(std::move(loss));
  }
  return LossFigure("Loss of " + SampleOf(a) + " at " + std::to_string(a.temperatures.size()) + " temperatures",
                    losses);
}

Figure SeriesArrheniusFigure(const SeriesAnalysis& a) {
  std::vector<bool> used(a.lawPoints.size(), false);
  for (std::size_t i = 0; i < used.size(); ++i) {
    // A point counts as used when either law took it: if one law used points 1 to 3 and the other
    // 2 to 4, points 1 to 4 are all used. The size checks cover a law whose list is shorter than
    // lawPoints.
    used[i] = (a.arrhenius && i < a.arrhenius->used.size() && a.arrhenius->used[i]) ||
              (a.vft && i < a.vft->used.size() && a.vft->used[i]);
  }
  return ArrheniusFigure("τ of term " + std::to_string(a.lawTerm) + " of " + SampleOf(a), a.lawPoints, used,
                         a.arrhenius ? &*a.arrhenius : nullptr, a.vft ? &*a.vft : nullptr);
}

std::vector<std::filesystem::path> WriteSeriesPictures(const SeriesAnalysis& a, const std::filesystem::path& folder,
                                                       FigureFileType type) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) {
    throw CommandError(EscapeForMessage(folder.string()) + ": cannot be made a folder for the pictures");
  }
  std::vector<std::pair<std::filesystem::path, Figure>> figures;
  figures.emplace_back(folder / (std::string("loss") + Ending(type)), SeriesLossFigure(a));
  if (a.lawTerm > 0) figures.emplace_back(folder / (std::string("arrhenius") + Ending(type)), SeriesArrheniusFigure(a));
  std::vector<std::filesystem::path> written;
  // All figures are built before the first file is written. If the second write fails, the first
  // file stays on disk, though the caller gets an exception and no list.
  for (const auto& [file, figure] : figures) {
    try {
      WriteFigureFile(figure, file);
    } catch (const std::runtime_error& e) {
      throw CommandError(EscapeForMessage(file.string()) + ": cannot be written (" + e.what() + ")");
    }
    written.push_back(file);
  }
  return written;
}

}  // namespace kvt
