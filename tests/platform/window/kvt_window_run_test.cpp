// kvt itself choosing and ending the window: run as a child process with the
// environment a user might have.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_folder.h"
#include "support/x_server_hold.h"

extern char** environ;

namespace {

const std::filesystem::path kKvt = std::filesystem::path(KVT_BINARY_DIR) / "kvt";

struct Child {
  pid_t pid = -1;
  std::filesystem::path errors;
};

// Starts kvt with these arguments in `folder`, standard input from /dev/null,
// standard error to a file; `environment` replaces the named variables
// ("NAME=value", or "NAME" alone to remove it).
Child StartKvt(const std::vector<std::string>& args, const std::vector<std::string>& environment,
               const std::filesystem::path& folder, const std::filesystem::path& program = kKvt) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& change : environment) {
      const std::string name = change.substr(0, change.find('='));
      if (entry.rfind(name + "=", 0) == 0) replaced = true;
    }
    if (!replaced) env.push_back(entry);
  }
  for (const std::string& change : environment) {
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStrings{program.string()};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  Child child;
  child.errors = folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder / "stdout.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, child.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A shell may have left the termination signals ignored; kvt gets them as a user's would.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int failed = posix_spawn(&child.pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) child.pid = -1;
  return child;
}

// The exit code, or -1 when it does not end within the time (it is killed then).
int WaitForExit(const Child& child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class KvtWindowRun : public ::testing::Test {
 protected:
  kvt::test::ScratchFolder scratch_;
  const std::filesystem::path& folder_ = scratch_.path();
};

TEST_F(KvtWindowRun, WithoutADisplayOrTerminalItSaysSo) {
  struct Case {
    const char* name;
    std::vector<std::string> args, environment;
    const char* message;
  };
  const Case cases[] = {
      {"no display at all", {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, "no display and no terminal"},
      {"a display that is not there",
       {},
       {"DISPLAY=:999", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
       "no display answers; and there is no terminal here either"},
      {"a window asked for where none opens",
       {"--backend", "window"},
       {"SDL_VIDEODRIVER=nosuchdriver"},
       "the window cannot be opened"},
      {"a window asked for where no display answers",
       {"--backend", "window"},
       {"DISPLAY=:999", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
       "the window cannot be opened: no display answers"},
  };
  for (const Case& c : cases) {
    const Child child = StartKvt(c.args, c.environment, folder_);
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(WaitForExit(child, std::chrono::seconds(20)), 1) << c.name;
    EXPECT_NE(ReadFile(child.errors).find(c.message), std::string::npos) << c.name << ": " << ReadFile(child.errors);
  }
}

TEST_F(KvtWindowRun, EndsAtOnceWithCodeZeroWhenTheWindowIsToldToQuit) {
  // SDL turns a termination signal into the same quit request as closing the window.
  std::vector<std::string> environment{"SDL_VIDEODRIVER=offscreen"};
#if defined(__SANITIZE_ADDRESS__)
  // The leaks of the OpenGL drivers SDL loads would turn the exit code.
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  const Child child = StartKvt({"--backend", "window"}, environment, folder_);
  ASSERT_GT(child.pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "kvt ended by itself: " << ReadFile(child.errors);
  kill(child.pid, SIGTERM);
  EXPECT_EQ(WaitForExit(child, std::chrono::seconds(3)), 0) << ReadFile(child.errors);
  EXPECT_EQ(ReadFile(child.errors), "");
}

// A field of /proc/PID/status ("VmRSS:", "Threads:"), -1 when missing.
long StatusField(pid_t pid, const std::string& name) {
  const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("\n" + name);
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 1 + name.size());
}

// The CPU time the process has taken, in clock ticks.
long CpuTicks(pid_t pid) {
  std::istringstream stat(ReadFile("/proc/" + std::to_string(pid) + "/stat"));
  std::string field;
  long ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());  // utime, stime
  }
  return ticks;
}

// kvt waiting at its title screen in a window on the display: no OpenGL
// context (SDL's software renderer), so little memory, a few threads, and no
// CPU at all while nothing happens.
TEST_F(KvtWindowRun, AnIdleWindowHoldsLittleAndTakesNoCpu) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  kvt::test::HoldXServer();
  std::vector<std::string> environment{"SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"};
#if defined(__SANITIZE_ADDRESS__)
  // The leaks of the X and D-Bus client libraries would turn the exit code.
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  const Child child = StartKvt({"--backend", "window"}, environment, folder_);
  ASSERT_GT(child.pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "kvt ended by itself: " << ReadFile(child.errors);
  const long before = CpuTicks(child.pid);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_LE(CpuTicks(child.pid) - before, 2) << "ticks in two idle seconds";
  EXPECT_LE(StatusField(child.pid, "Threads:"), 4);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LE(StatusField(child.pid, "VmRSS:"), 30L * 1024) << "KiB";
#endif
  kill(child.pid, SIGTERM);
  EXPECT_EQ(WaitForExit(child, std::chrono::seconds(3)), 0) << ReadFile(child.errors);
}

TEST_F(KvtWindowRun, TakesItsModuleFromItsOwnFoldersNeverFromTheCurrentOne) {
  namespace fs = std::filesystem;
  const fs::path module = fs::path(KVT_BINARY_DIR) / "kvt-window.so";
  // A program alone in its folder, started in a folder that holds a module.
  const fs::path alone = folder_ / "alone";
  const fs::path data = folder_ / "data";
  fs::create_directories(alone);
  fs::create_directories(data);
  fs::copy_file(kKvt, alone / "kvt");
  fs::copy_file(module, data / "kvt-window.so");
  // The same program installed: bin/kvt and lib/kvt/kvt-window.so.
  fs::create_directories(folder_ / "usr/bin");
  fs::create_directories(folder_ / "usr/lib/kvt");
  fs::copy_file(kKvt, folder_ / "usr/bin/kvt");
  fs::copy_file(module, folder_ / "usr/lib/kvt/kvt-window.so");

  // An SDL driver that does not exist: the window fails only once the module is loaded.
  const std::vector<std::string> environment{"SDL_VIDEODRIVER=nosuchdriver"};
  const Child lonely = StartKvt({"--backend", "window"}, environment, data, alone / "kvt");
  ASSERT_GT(lonely.pid, 0);
  EXPECT_EQ(WaitForExit(lonely, std::chrono::seconds(20)), 1);
  EXPECT_NE(ReadFile(lonely.errors)
                .find("the window back end cannot be loaded: neither " + (alone / "kvt-window.so").string()),
            std::string::npos)
      << ReadFile(lonely.errors);

  const Child installed = StartKvt({"--backend", "window"}, environment, data, folder_ / "usr/bin/kvt");
  ASSERT_GT(installed.pid, 0);
  EXPECT_EQ(WaitForExit(installed, std::chrono::seconds(20)), 1);
  EXPECT_NE(ReadFile(installed.errors).find("the window cannot be opened"), std::string::npos)
      << ReadFile(installed.errors);
}

}  // namespace
