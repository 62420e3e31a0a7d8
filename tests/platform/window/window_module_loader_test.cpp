// Where the window module is looked for, and which modules the loader refuses.
#include "app/window_module_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/screen.h"
#include "platform/window/window_module.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Both outcomes become one string, "found " plus the path or the exception's own text, so a single
// comparison covers success and failure. An exception of another type passes through and fails the
// test.
std::string FindError(const fs::path& executable) {
  try {
    return "found " + kvt::FindWindowModule(executable).string();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

// The parent folders come first because std::ofstream creates a file but not the folders above it.
void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "";
}

TEST(FindWindowModule, BesideTheProgramOrInItsInstalledFolderNeverTheCurrentOne) {
  kvt::test::ScratchFolder scratch;
  const fs::path buildTree = scratch / "build";
  Touch(buildTree / "kvt-window.so");
  const fs::path installed = scratch / "usr";
  Touch(installed / "lib/kvt/kvt-window.so");
  const fs::path bare = scratch / "bare";
  fs::create_directories(bare);

  EXPECT_EQ(FindError(buildTree / "kvt"), "found " + (buildTree / "kvt-window.so").string());
  // The second place is worked out from the program's path: usr/bin/kvt leads to
  // usr/lib/kvt/kvt-window.so, one level above the program's own folder.
  EXPECT_EQ(FindError(installed / "bin/kvt"), "found " + (installed / "lib/kvt/kvt-window.so").string());

  // A module in the current folder is never taken, whatever the program's path.
  const fs::path before = fs::current_path();
  // This folder does hold a module, so a search that fell back to the current folder would return
  // "found" here. The setting belongs to the whole process and has to be put back.
  fs::current_path(buildTree);
  for (const char* path : {"", "kvt", "./kvt"}) {
    EXPECT_EQ(FindError(path), "the window back end cannot be loaded: the program's own path cannot be read")
        << '"' << path << '"';
  }
  // Still run from the build tree, so the module there must not be picked up for a full path
  // either. The message is kept and checked once the folder is restored.
  const std::string missing = FindError(bare / "kvt");
  fs::current_path(before);
  EXPECT_NE(missing.find("cannot be loaded: neither " + (bare / "kvt-window.so").string() + " nor " +
                         (scratch / "lib/kvt/kvt-window.so").string()),
            std::string::npos)
      << missing;
}

TEST(CheckWindowModule, RefusesAModuleOfAnotherInterface) {
  const fs::path folder = KVT_STAND_IN_MODULE_DIR;
  struct Case {
    const char* file;
    const char* reason;
  };
  // Taken from the compiled type, so the expected message follows any change to the record.
  const std::string screen = std::to_string(sizeof(kvt::Screen));
  const Case cases[] = {
      {"stand-in-no-interface.so", "lacks kvt_window_interface_version"},
      {"stand-in-no-screen-size.so", "lacks kvt_window_screen_size"},
      {"stand-in-next-version.so", "was built for another version of kvt (interface 3, screen record of "},
      {"stand-in-other-screen.so", "was built for another version of kvt (interface 2, screen record of 16 bytes"},
      {"stand-in-right-interface.so", "lacks kvt_window_open"},
      {"no-such-module.so", "cannot be loaded"},
  };
  // Each message has to hold both the reason and the full path of the refused file.
  for (const Case& c : cases) {
    const std::string error = kvt::CheckWindowModule(folder / c.file);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
    EXPECT_NE(error.find((folder / c.file).string()), std::string::npos) << c.file << ": " << error;
  }
  EXPECT_NE(kvt::CheckWindowModule(folder / "stand-in-next-version.so")
                .find("this kvt needs interface 2 and " + screen + " bytes"),
            std::string::npos);
}

TEST(CheckWindowModule, TakesTheModuleBuiltWithTheProgram) {
  // Needs the real module to be present in the build's binary folder before this test runs.
  EXPECT_EQ(kvt::CheckWindowModule(fs::path(KVT_BINARY_DIR) / kWindowModuleFile), "");
}

}  // namespace
