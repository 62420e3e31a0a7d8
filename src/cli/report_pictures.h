// The report's two diagrams, drawn directly with the diagram's own layers and
// fonts as the evaluation shows them, without its prompts; and a print
// version of a picture: white paper, dark lines, twice the size.
#pragma once

#include <filesystem>
#include <string_view>

#include "model/material.h"
#include "platform/screen.h"
#include "platform/screen_picture.h"
#include "relaxation/hn_types.h"

namespace kvt {

struct ReportPictures {
  Screen reading;     // the measured points, as read off
  Screen comparison;  // the measured points with the model, alpha and beta
};

ReportPictures DrawReportPictures(std::string_view name, const MaterialPoints& points, const HnParameters& hn,
                                  const ModelCurve& model);

// The framebuffer on white: black becomes white, every colour a darker one
// that prints, each pixel 2 x 2.
ScreenPicture PrintPicture(const Screen& screen);

// Writes a picture as a PNG whole or not at all (WriteWholeFile). Throws
// std::runtime_error naming the file.
void WritePictureFile(const ScreenPicture& picture, const std::filesystem::path& file);

// Writes PrintPicture(screen) as a 4-bit palette PNG, whole or not at all
// (WriteWholeFile). Throws std::runtime_error naming the file.
void WritePrintPictureFile(const Screen& screen, const std::filesystem::path& file);

}  // namespace kvt
