#include "app/backend_choice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "app/window_module_loader.h"
#include "files/file_error.h"
#include "files/folder_output.h"
#include "model/quoted_text.h"
#include "model/translation.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/terminal/terminal_backend.h"

namespace kvt {

namespace {
// No key script is near this long (the longest of the tests are a few KB,
// a long typed text is a byte a character); it bounds what a wrong file
// (/dev/zero, a disk image) can make the program hold, at about 20 bytes a key.
constexpr std::size_t kLargestKeyScript = std::size_t{4} << 20;

std::string ReadBounded(std::istream& in, const std::string& shown) {
  std::string text;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kLargestKeyScript) {
      throw UsageError(Tr("{}: is larger than {} MiB; no key script is that long", shown, kLargestKeyScript >> 20));
    }
  }
  if (in.bad()) throw UsageError(Tr("{}: the key script cannot be read", shown));
  return text;
}

std::string ReadAll(const std::string& file) {
  if (file == "-") return ReadBounded(std::cin, Tr("the key script on standard input"));
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) {
    throw UsageError(Tr("{}: is a folder, not a key script", file));
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw UsageError(Tr("{}: the key script cannot be read: {}", file, std::strerror(errno)));
  return ReadBounded(in, file);
}

// The run's snapshot folder, made whole: missing folders on the way made,
// the snapshots built in a folder of this run until it ends.
std::unique_ptr<FolderOutput> OpenSnapDir(const std::filesystem::path& dir) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(dir, error);
  try {
    return std::make_unique<FolderOutput>(dir, Durability::Scratch, PosixFiles(), FolderOutput::Parents::Make,
                                          FolderOutput::Staging::BesideEachFile);
  } catch (const FileError& failure) {
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
      throw UsageError(Tr("{}: is not a folder, so no snapshots can go there", dir.string()));
    }
    // The system's reason, or the refusal's words (a folder another user made).
    std::string reason = failure.code() ? failure.code().message() : failure.cause();
    if (const std::size_t nothing = reason.find("; nothing was written"); nothing != std::string::npos) {
      reason.erase(nothing);
    }
    throw UsageError(std::filesystem::exists(status)
                         ? Tr("{}: the snapshot folder cannot be written: {}", dir.string(), reason)
                         : Tr("{}: the snapshot folder cannot be made: {}", dir.string(), reason));
  }
}

std::unique_ptr<Backend> MakeHeadless(const BackendOptions& options) {
  if (options.keysFile.empty()) throw UsageError(Tr("the headless back end needs --keys FILE"));
  auto script = ParseKeyScript(ReadAll(options.keysFile));
  auto backend = std::make_unique<HeadlessBackend>(std::move(script), std::filesystem::path(), options.adapter);
  if (!options.snapDir.empty()) backend->CollectSnapshotsIn(OpenSnapDir(options.snapDir));
  return backend;
}

std::unique_ptr<Backend> MakeWindow(const BackendOptions& options) { return MakeWindowBackend(options.windowScale); }

std::unique_ptr<Backend> MakeTerminal(const BackendOptions& options) {
  const auto graphics = ParseTerminalGraphics(options.terminalGraphics);
  if (!graphics) throw std::runtime_error(Tr("unknown --graphics {}", EscapeForMessage(options.terminalGraphics)));
  return std::make_unique<TerminalBackend>(*graphics);
}
}  // namespace

void CheckBackendOptions(const BackendOptions& options, bool headlessFlag) {
  if (headlessFlag && !options.backend.empty() && options.backend != "headless") {
    throw UsageError(Tr("--headless and --backend {} contradict each other", options.backend));
  }
  const bool headless = headlessFlag || options.backend == "headless";
  if (options.windowScale != 0 && (headless || (!options.backend.empty() && options.backend != "window"))) {
    throw UsageError(Tr("--window-scale works only with the window"));
  }
  if (headless) return;
  for (const auto& [given, option] :
       {std::pair{!options.keysFile.empty(), "--keys"}, std::pair{!options.snapDir.empty(), "--snap-dir"}}) {
    if (given) throw UsageError(Tr("{} works only with --headless", option));
  }
}

// A back end asked for by name has no fallback: its failure goes to the caller. Only an empty name
// reaches the automatic choice below.
std::unique_ptr<Backend> MakeBackend(const BackendOptions& options) {
  if (options.backend == "headless") return MakeHeadless(options);
  if (options.backend == "window") return MakeWindow(options);
  if (options.backend == "terminal") return MakeTerminal(options);
  // A display is named: try the window (probing SDL first and opening it
  // afterwards is not reliable on every X server), else fall back.
  std::string windowProblem;
  if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) {
    try {
      return MakeWindow(options);
    } catch (const std::runtime_error& e) {
      // Kept so that, if there is no terminal either, the final message gives both reasons.
      windowProblem = e.what();
    }
  }
  if (TerminalAvailable()) return MakeTerminal(options);
  if (!windowProblem.empty()) throw std::runtime_error(windowProblem + "; and there is no terminal here either");
  throw std::runtime_error(
      "no display and no terminal here; run kvt on a desktop or in a terminal, or use --headless --keys FILE");
}

}  // namespace kvt
