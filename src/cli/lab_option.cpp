/*
 * Defines the --lab option once; parsing stores its value in `lab`.
 */
#include "cli/lab_option.h"

namespace kvt {

CLI::Option* AddLabOption(CLI::App& command, std::filesystem::path& lab) {
  return command.add_option("--lab", lab, "Lab file (default kvt-lab.sqlite in the current folder)");
}

}  // namespace kvt
