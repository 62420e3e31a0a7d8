#include "app/commands.h"

#include "classroom/class_check.h"
#include "cli/fit_command.h"
#include "cli/lab_commands.h"
#include "cli/report_command.h"
#include "cli/teacher_commands.h"

namespace kvt {

void AddCommands(CLI::App& app, int& exitCode) {
  AddFitCommand(app, exitCode);
  AddGenerateCommand(app, exitCode);
  AddImportCommand(app, exitCode);
  AddExportCommand(app, exitCode);
  AddReportCommand(app, exitCode);
  AddCheckCommand(app, exitCode);
  AddLabCommand(app, exitCode);
}

}  // namespace kvt
