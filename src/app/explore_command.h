// kvt explore: the explore screen of one material, on the back ends of the
// interactive program.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "classroom/material_source.h"
#include "platform/platform.h"

namespace kvt {

struct ExploreOptions {
  std::string material = "1";
  std::filesystem::path dataFile = "KVT.DAT";
};

// The explore subcommand; its options go into `options`, those of the back
// end fall through to the program's own (--backend, --headless, --keys, ...).
CLI::App* AddExploreCommand(CLI::App& app, ExploreOptions& options);

// The material, or nothing after telling on err why it cannot be explored:
// the evaluation's messages for a missing file, an empty file and a material
// it cannot evaluate.
std::optional<LoadedMaterial> LoadExploreMaterial(const ExploreOptions& options, std::ostream& err);

// Runs the screen; the exit code: 0, or 1 without a VGA (told on err).
int RunExploreSession(Platform& platform, const LoadedMaterial& material, std::ostream& err);

}  // namespace kvt
