// The picture of a sum-of-terms fit for a report: eps' (above) and eps''
// (below, logarithmic) against log f, with the measured rows, the fitted
// curve and each part of it, on white, with the decades and a legend.
#pragma once

#include <span>
#include <string>

#include "model/material.h"
#include "platform/screen_picture.h"
#include "relaxation/spectrum_fit.h"

namespace kvt {

inline constexpr int kSpectrumPictureWidth = 800;
inline constexpr int kSpectrumPictureHeight = 640;

// `title` in ASCII (other bytes are drawn as the text-mode font has them).
ScreenPicture DrawSpectrumPicture(std::span<const MeasurementPoint> rows, const SpectrumFit& fit,
                                  const std::string& title);

}  // namespace kvt
