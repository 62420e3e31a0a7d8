#include "cli/commands.h"

namespace kvt {

void AddCommands(CLI::App& /*app*/, int& /*exitCode*/) {}

}  // namespace kvt
