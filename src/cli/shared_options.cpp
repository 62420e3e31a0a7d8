/*
 * Binds --lab and --data to path variables of the caller, which must outlive the parse, since
 * CLI11 fills them then.
 */
#include "cli/shared_options.h"

namespace kvt {

CLI::Option* AddLabOption(CLI::App& command, std::filesystem::path& lab) {
  return command.add_option("--lab", lab, "Lab file (default kvt-lab.sqlite in the current folder)");
}

CLI::Option* AddDataFileOption(CLI::App& command, std::filesystem::path& dataFile) {
  return command.add_option("--data", dataFile, "Data file (default KVT.DAT in the current folder)");
}

}  // namespace kvt
