/*
 * Splits an explore run into three steps: declare the options, load and check the material, run
 * the screen. The parser fills the options, the loader reads them, and its material goes to the
 * session. Expected failures become one line on err with an empty result or exit code 1.
 */
#include "app/explore_command.h"

#include <ostream>

#include "app/explore_entry.h"
#include "messages/czech.h"
#include "model/charset.h"
#include "model/command_error.h"
#include "store/file_error_text.h"
#include "store/material_file.h"

namespace kvt {

CLI::App* AddExploreCommand(CLI::App& app, ExploreOptions& options) {
  CLI::App* explore = app.add_subcommand(
      "explore",
      "The complex plane at equal scales with a cursor, the construction of omega*tau = 1 and a live "
      "model (same back ends and options as the interactive program)");
  explore->add_option("--material", options.material, "Material number (1-based) or exact name (default 1)");
  explore->add_option("--data", options.dataFile, "Data file (default KVT.DAT in the current folder)");
  explore->fallthrough();
  return explore;
}

std::optional<LoadedMaterial> LoadExploreMaterial(const ExploreOptions& options, std::ostream& err) {
  MaterialStore store;
  store.DataFile = options.dataFile;
  if (MaterialFileMissing(store)) {
    // The fixed text fits only the default path. The comparison is lexical, so ./KVT.DAT counts as
    // another file and is named in the message.
    if (options.dataFile == "KVT.DAT") {
      err << "kvt explore: " << Cp852ToUtf8(czech::kNoDataFileHere) << '\n';
    } else {
      err << "kvt explore: " << Cp852ToUtf8("Nebyl nalezen soubor "_cp) << options.dataFile.string() << " !!!\n";
    }
    return std::nullopt;
  }
  try {
    // An empty file is reported here, before the wanted material is looked up in it.
    if (CountMaterials(store) == 0) {
      err << "kvt explore: " << options.dataFile.string() << ": " << Cp852ToUtf8(czech::kEvaluatedMaterial) << ": "
          << Cp852ToUtf8(czech::kNoMaterialGiven) << '\n';
      return std::nullopt;
    }
    // Takes the path, not the store above, which serves only the two checks.
    LoadedMaterial material = LoadMaterialFor(options.dataFile, options.material);
    if (const auto refusal = ExploreRefusal(material.points)) {
      err << "kvt explore: " << *refusal << '\n';
      return std::nullopt;
    }
    return material;
  } catch (const MaterialFileError& e) {
    // Both handlers run on to the empty return at the end; other exception types pass to the
    // caller.
    err << "kvt explore: " << DescribeForUser(e) << '\n';
  } catch (const CommandError& e) {
    err << "kvt explore: " << e.what() << '\n';
  }
  return std::nullopt;
}

int RunExploreSession(Platform& platform, const LoadedMaterial& material, std::ostream& err) {
  const std::string problem = RunExploreScreen(platform, material.name, material.points);
  if (problem.empty()) return 0;
  err << "kvt explore: " << problem << '\n';
  return 1;
}

}  // namespace kvt
