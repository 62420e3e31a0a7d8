// kvt explore: the explore screen of one material, or of one measurement of
// a lab file (every row), on the back ends of the interactive program.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/lab_source.h"
#include "model/material.h"
#include "platform/platform.h"
#include "relaxation/spectrum_model.h"

namespace kvt {

struct ExploreOptions {
  std::string material = "1";
  std::filesystem::path dataFile = "KVT.DAT";
  std::optional<std::int64_t> measurement;  // of the lab file, instead of a material
  std::filesystem::path lab = kDefaultLabFile;
  std::optional<std::string> terms;  // "hn+debye": the model is that sum of terms
  bool exercise = false;             // --exercise; a class folder's mark makes it so too
};

// What the screen shows: the title (code page 852) and the rows.
struct ExploreSubject {
  std::string title;
  std::vector<MeasurementPoint> rows;
  std::optional<SpectrumModel> terms;
  bool exercise = false;
};

// The explore subcommand; its options go into `options`, those of the back
// end fall through to the program's own (--backend, --headless, --keys, ...).
CLI::App* AddExploreCommand(CLI::App& app, ExploreOptions& options);

// The material or the lab's measurement, or nothing after telling on err why
// it cannot be explored: the evaluation's messages for a missing file, an
// empty file and a material it cannot evaluate; the lab's for a lab file that
// cannot be read or a measurement it lacks. All of it is read here: the
// screen needs neither file afterwards.
std::optional<ExploreSubject> LoadExploreSubject(const ExploreOptions& options, std::ostream& err);

// Runs the screen; the exit code: 0, or 1 without a VGA (told on err).
int RunExploreSession(Platform& platform, const ExploreSubject& subject, std::ostream& err);

}  // namespace kvt
