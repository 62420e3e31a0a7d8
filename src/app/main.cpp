// kvt: with no arguments the interactive program; subcommands are tools for
// scripts and teachers.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <span>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/backend_choice.h"
#include "app/commands.h"
#include "app/main_loop.h"
#include "app/window_module_loader.h"
#include "cli/explore_command.h"
#include "cli/shell_completion.h"
#include "files/file_error.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/translation.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/message_language.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_interrupted.h"
#include "platform/window/window_closed.h"
#include "state/program_state.h"
#include "store/file_error_text.h"

#ifndef KVT_VERSION
#define KVT_VERSION "0"
#endif

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitNotTrustworthy = 4;  // kvt fit --auto
constexpr int kExitUsage = 2;
constexpr int kExitScriptUsedUp = 3;

// What an interactive run is set up with: where it runs and on which file.
struct InteractiveSetup {
  kvt::BackendOptions backend;
  // The data file (KVT.DAT in the current folder unless --data names
  // another); the swap file is made beside it.
  std::filesystem::path dataFile = "KVT.DAT";
};

// The screens of an interactive run: the whole program, or one screen of it.
using InteractiveBody = std::function<int(kvt::ProgramState&, kvt::Platform&)>;

// A headless run's snapshots appear when it ends, however it ended by
// itself (the script used up, an error it reported); false, said on
// standard error, when they could not be put in place.
bool PutSnapshotsInPlace(kvt::Backend& backend) {
  auto* headless = dynamic_cast<kvt::HeadlessBackend*>(&backend);
  if (headless == nullptr) return true;
  try {
    headless->PutSnapshotsInPlace();
    return true;
  } catch (const kvt::FileError& e) {
    std::cerr << "kvt: " << e.what() << '\n';
    return false;
  }
}

int RunInteractive(const InteractiveSetup& setup, const InteractiveBody& body, bool& snapshotsLost) {
  bool inWindow = false;
  try {
    // The back end is gone (terminal restored, window closed) before any message.
    std::unique_ptr<kvt::Backend> backend = kvt::MakeBackend(setup.backend);
    inWindow = kvt::IsWindowBackend(*backend);
    auto platform = std::make_unique<kvt::Platform>(*backend);
    auto state = std::make_unique<kvt::ProgramState>();
    state->store.DataFile = setup.dataFile;
    int code = 0;
    try {
      code = body(*state, *platform);
    } catch (...) {
      snapshotsLost = !PutSnapshotsInPlace(*backend);
      throw;
    }
    snapshotsLost = !PutSnapshotsInPlace(*backend);
    // A script run has nobody who saw the box: a save that did not land fails it.
    if (code == 0 && state->SaveRefused && setup.backend.backend == "headless") {
      std::cerr << "kvt: "
                << kvt::Tr("a save of the material editor was refused or failed; {} does not hold every edit",
                           setup.dataFile.string())
                << '\n';
      return kExitFailure;
    }
    return code;
  } catch (const kvt::WindowClosed&) {
    return 0;  // the user closed the window: a normal end
  } catch (const kvt::UsageError& e) {
    std::cerr << "kvt: " << e.what() << '\n';
    return kExitUsage;
  } catch (const kvt::KeyScriptError& e) {
    std::cerr << "kvt: " << e.what() << '\n';
    return kExitUsage;
  } catch (const kvt::KeyScriptExhausted& e) {
    std::cerr << "kvt: " << e.what() << '\n';
    return kExitScriptUsedUp;
  } catch (const kvt::MaterialFileError& e) {
    const std::string message = kvt::DescribeForUser(e);
    std::cerr << "kvt: " << message << '\n';
    if (inWindow) kvt::ShowWindowErrorBox(message);
    return kExitFailure;
  } catch (const kvt::TerminalInterrupted& e) {
    return e.exitCode();  // Ctrl+C or a signal: the terminal is restored, nothing to report
  } catch (const std::bad_alloc&) {
    std::cerr << "kvt: " << kvt::Tr("out of memory") << '\n';
    return kExitFailure;
  } catch (const std::exception& e) {
    std::cerr << "kvt: " << e.what() << '\n';
    return kExitFailure;
  }
}

int RunInteractive(const InteractiveSetup& setup, const InteractiveBody& body) {
  bool snapshotsLost = false;
  const int code = RunInteractive(setup, body, snapshotsLost);
  return snapshotsLost ? kExitFailure : code;
}

// Standard output, flushed: a command whose output could not be written
// (a full disk, /dev/full) must not end as if it had been.
int CheckStandardOutput(const CLI::App& app, int exitCode) {
  // The command has said what failed; a fit that is not trustworthy (4) has
  // printed all its output, which must have been written.
  if (exitCode != 0 && exitCode != kExitNotTrustworthy) return exitCode;
  errno = 0;
  std::cout.flush();
  const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (!failed) return exitCode;
  const int error = errno;
  std::string command = "kvt";
  if (!app.get_subcommands().empty()) command += " " + app.get_subcommands().front()->get_name();
  std::cerr << command << ": " << kvt::Tr("standard output cannot be written")
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
  return kExitFailure;
}

int Main(int argc, char** argv) {
  kvt::StartMessageLanguage();
  CLI::App app{"kvt - dielectric relaxation laboratory (Havriliak-Negami evaluation, material editor, theory)", "kvt"};
  app.set_version_flag("--version", std::string("kvt ") + KVT_VERSION);
  // A value quoted in a usage error is the user's: its control bytes escaped.
  app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
    const std::string text = CLI::FailureMessage::simple(failed, error);
    std::string escaped;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      escaped += kvt::EscapeForMessage(text.substr(start, end - start)) + '\n';
    }
    return escaped + kvt::EscapeForMessage(text.substr(start));
  });

  InteractiveSetup setup;
  kvt::BackendOptions& options = setup.backend;
  bool headless = false;
  std::string adapter = "vga";
  app.add_option("--backend", options.backend, "Where the program runs")
      ->check(CLI::IsMember({"window", "terminal", "headless"}));
  app.add_flag("--headless", headless, "Same as --backend headless");
  app.add_option("--keys", options.keysFile, "Headless: key script to play (- reads standard input)");
  app.add_option("--snap-dir", options.snapDir, "Headless: folder for the snapshots the script takes");
  app.add_option("--graphics", options.terminalGraphics, "Terminal: how graphics show (default auto)")
      ->check(CLI::IsMember({"auto", "kitty", "sixel", "braille", "blocks"}));
  app.add_option("--window-scale", options.windowScale,
                 "Window: open at N times 656x492 with whole pixels (default: sharp, about 90 % of the display)")
      ->check(CLI::Range(1, 8));
  app.add_option("--adapter", adapter, "Headless: graphics adapter to report")
      ->check(CLI::IsMember({"vga", "ega", "none"}));
  // Hidden: the build writes the completion scripts with it.
  std::string completionShell;
  app.add_option("--completions", completionShell, "Print the completion script of bash, zsh or fish")
      ->check(CLI::IsMember({"bash", "zsh", "fish"}))
      ->group("");
  CLI::Option* dataOption = app.add_option(
      "--data", setup.dataFile, "Data file of the interactive program (default KVT.DAT in the current folder)");

  int exitCode = 0;
  const std::span<const char* const> arguments(argv + 1, argv + argc);
  kvt::AddNamedCommands(app, exitCode, arguments);
  kvt::ExploreOptions exploreOptions;
  // Built, as the other commands, only when named (or for help and completions).
  CLI::App* explore = kvt::CommandWanted(arguments, "explore") ? kvt::AddExploreCommand(app, exploreOptions) : nullptr;
  const auto exploring = [&] { return explore != nullptr && explore->parsed(); };

  // A --data before a command would silently not reach it (explore takes it
  // as its own): refused before any command runs.
  app.parse_complete_callback([&] {
    if (dataOption->count() > 0 && !app.get_subcommands().empty() && !exploring()) {
      throw CLI::ValidationError(
          "--data", "goes after the command: kvt " + app.get_subcommands().front()->get_name() + " --data FILE");
    }
  });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return CheckStandardOutput(app, code == 0 ? 0 : kExitUsage);
  }
  if (!completionShell.empty()) {
    std::cout << *kvt::ShellCompletion(app, completionShell);
    return CheckStandardOutput(app, 0);
  }
  const bool interactive = app.get_subcommands().empty() || exploring();
  if (dataOption->count() > 0 && exploring() && explore->get_option("--data")->count() == 0) {
    exploreOptions.dataFile = setup.dataFile;
  }
  if (!interactive) return CheckStandardOutput(app, exitCode);
  try {
    kvt::CheckBackendOptions(options, headless);
  } catch (const kvt::UsageError& e) {
    std::cerr << "kvt: " << e.what() << '\n';
    return kExitUsage;
  }
  if (headless) options.backend = "headless";
  options.adapter = adapter == "ega"    ? kvt::GraphicsAdapter::Ega
                    : adapter == "none" ? kvt::GraphicsAdapter::None
                                        : kvt::GraphicsAdapter::Vga;
  if (exploring()) {
    // The material or measurement is read and checked before a window or the terminal is taken over.
    const auto subject = kvt::LoadExploreSubject(exploreOptions, std::cerr);
    if (!subject) return kExitFailure;
    setup.dataFile = exploreOptions.dataFile;
    return RunInteractive(setup, [&](kvt::ProgramState&, kvt::Platform& platform) {
      return kvt::RunExploreSession(platform, *subject, std::cerr);
    });
  }
  return RunInteractive(
      setup, [](kvt::ProgramState& state, kvt::Platform& platform) { return kvt::RunProgram(state, platform); });
}

// A fit of a long table allocates and frees buffers of many megabytes again
// and again (the Jacobian, the residuals); by default each goes back to the
// system and its pages fault in anew at the next allocation, a tenth of a
// 200 000-row fit. Blocks up to glibc's largest threshold come from the heap
// instead, and the heap keeps what is freed. Set before the first allocation:
// later, the threshold no longer decides where the big blocks go.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
  constexpr int kNoTrimBelow = 1024 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kNoTrimBelow);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  // Running out of memory anywhere ends with a message, never with an abort.
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "kvt: " << kvt::Tr("out of memory") << '\n';
    return kExitFailure;
  }
}
