/*
 * Registers subcommands by scanning the raw arguments before CLI11 parses them, so a command costs
 * nothing unless its name, a help flag or --completions occurs among them. One table drives the
 * loop, and the same test serves callers that register a command of their own.
 */
#include "app/commands.h"

#include <algorithm>
#include <string_view>

#include "cli/check_command.h"
#include "cli/fit_command.h"
#include "cli/lab_commands.h"
#include "cli/report_command.h"
#include "cli/teacher_commands.h"

namespace kvt {

namespace {

struct Command {
  std::string_view name;
  void (*add)(CLI::App&, int&);
};

// In the order the help lists them.
constexpr Command kCommands[] = {
    {"fit", AddFitCommand},       {"generate", AddGenerateCommand}, {"import", AddImportCommand},
    {"export", AddExportCommand}, {"report", AddReportCommand},     {"check", AddCheckCommand},
    {"lab", AddLabCommand},       {"class", AddClassCommand},
};

}  // namespace

bool CommandWanted(std::span<const char* const> arguments, std::string_view name) {
  const auto given = [&](std::string_view word) {
    // Compares whole words by content. A name given as an option's value matches too, which merely
    // builds one command more.
    return std::any_of(arguments.begin(), arguments.end(), [&](const char* a) { return word == a; });
  };
  return given("-h") || given("--help") || given("--completions") || given(name);
}

void AddNamedCommands(CLI::App& app, int& exitCode, std::span<const char* const> arguments) {
  for (const Command& command : kCommands) {
    if (CommandWanted(arguments, command.name)) command.add(app, exitCode);
  }
}

}  // namespace kvt
