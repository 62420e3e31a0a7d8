// kvt: with no arguments the interactive program; subcommands are tools for
// scripts and teachers.
#include <CLI/CLI.hpp>

#include <functional>
#include <iostream>
#include <memory>

#include "backend_choice.h"
#include "explore_command.h"
#include "window_module_loader.h"
#include "cli/commands.h"
#include "cli/user_messages.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_interrupted.h"
#include "platform/window/window_closed.h"
#include "program_state.h"
#include "shell/main_loop.h"

#ifndef KVT_VERSION
// Used when the build defines no version; --version then prints "kvt 0".
#define KVT_VERSION "0"
#endif

namespace {

// Scripts can tell the failures apart: 1 for a run that failed, 2 for a wrong command line or key
// script, 3 for a key script that ran out.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitScriptUsedUp = 3;

using ScreenRun = std::function<int(kvt::ProgramState&, kvt::Platform&)>;

// Builds the back end, the platform and the program state, hands the last two to the given
// function and turns what it throws into an exit code. All three live inside the try block, so
// they are destroyed before a handler runs. The std::exception handler must stay last, or it would
// take the exceptions derived from it that have their own handlers.
int RunInteractive(const kvt::BackendOptions& options, const ScreenRun& run) {
  // Declared outside the try block because a handler reads it after the back end is gone; it stays
  // false if making the back end throws.
  bool inWindow = false;
  try {
    // The back end is gone (terminal restored, window closed) before any message.
    std::unique_ptr<kvt::Backend> backend = kvt::MakeBackend(options);
    inWindow = kvt::IsWindowBackend(*backend);
    // Made after the back end it is given, and so destroyed before it.
    auto platform = std::make_unique<kvt::Platform>(*backend);
    auto state = std::make_unique<kvt::ProgramState>();
    return run(*state, *platform);
  } catch (const kvt::WindowClosed&) {
    return 0;  // the user closed the window: a normal end
  } catch (const kvt::KeyScriptError& e) {
    std::cerr << "kvt: " << e.what() << '\n';
    return kExitUsage;
  } catch (const kvt::KeyScriptExhausted& e) {
    std::cerr << "kvt: " << e.what() << '\n';
    return kExitScriptUsedUp;
  } catch (const kvt::MaterialFileError& e) {
    const std::string message = kvt::DescribeForUser(e);
    std::cerr << "kvt: " << message << '\n';
    // Someone who started the program in a window may not see standard error, so the message is
    // shown in a box as well.
    if (inWindow) kvt::ShowWindowErrorBox(message);
    return kExitFailure;
  } catch (const kvt::TerminalInterrupted& e) {
    return e.exitCode();  // Ctrl+C or a signal: the terminal is restored, nothing to report
  } catch (const std::exception& e) {
    std::cerr << "kvt: " << e.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace

// Declares the options, parses them, then takes one of three ways: the explore screen, the full
// interactive program when no subcommand is given, or the exit code of another subcommand.
int main(int argc, char** argv) {
  CLI::App app{"kvt - dielectric relaxation laboratory (Havriliak-Negami evaluation, material editor, theory)",
               "kvt"};
  app.set_version_flag("--version", std::string("kvt ") + KVT_VERSION);

  // CLI11 writes into these variables during the parse, so they must outlive it; their initial
  // values are the defaults.
  kvt::BackendOptions options;
  bool headless = false;
  std::string adapter = "vga";
  app.add_option("--backend", options.backend, "Where the program runs")
      ->check(CLI::IsMember({"window", "terminal", "headless"}));
  app.add_flag("--headless", headless, "Same as --backend headless");
  app.add_option("--keys", options.keysFile, "Headless: key script to play (- reads standard input)");
  app.add_option("--snap-dir", options.snapDir, "Headless: folder for the snapshots the script takes");
  app.add_option("--graphics", options.terminalGraphics, "Terminal: how graphics show (default auto)")
      ->check(CLI::IsMember({"auto", "kitty", "sixel", "braille", "blocks"}));
  app.add_option("--adapter", adapter, "Headless: graphics adapter to report")
      ->check(CLI::IsMember({"vga", "ega", "none"}));

  int exitCode = 0;
  kvt::AddCommands(app, exitCode);
  kvt::ExploreOptions exploreOptions;
  CLI::App* explore = kvt::AddExploreCommand(app, exploreOptions);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version, for which exit() prints the text and returns 0.
    // Its various error codes all become 2.
    const int code = app.exit(e);
    return code == 0 ? 0 : kExitUsage;
  }
  // Applied after the parse, so --headless wins wherever it stands: "--headless --backend window"
  // runs headless.
  if (headless) options.backend = "headless";
  // The parse has accepted only vga, ega or none, so the last branch means vga.
  options.adapter = adapter == "ega" ? kvt::GraphicsAdapter::Ega
                    : adapter == "none" ? kvt::GraphicsAdapter::None
                                        : kvt::GraphicsAdapter::Vga;
  if (explore->parsed()) {
    // The material is checked before a window or the terminal is taken over.
    const auto material = kvt::LoadExploreMaterial(exploreOptions, std::cerr);
    if (!material) return kExitFailure;
    // The lambda holds the material by reference; this is sound because RunInteractive calls it
    // before returning.
    return RunInteractive(options, [&](kvt::ProgramState&, kvt::Platform& platform) {
      return kvt::RunExploreSession(platform, *material, std::cerr);
    });
  }
  if (app.get_subcommands().empty()) {
    return RunInteractive(options, [](kvt::ProgramState& state, kvt::Platform& platform) {
      return kvt::RunProgram(state, platform);
    });
  }
  // Reached for a subcommand other than explore; the value is 0 unless AddCommands' side has set
  // it.
  return exitCode;
}
