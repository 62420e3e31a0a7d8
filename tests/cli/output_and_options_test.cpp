// What the kvt process does with output it cannot write and with options
// that do not fit together, and the interactive program on another data file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lab/lab_file.h"
#include "store/material_text.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;
using test::KvtInFolder;
using test::ProcessResult;

const std::string kKvt = std::string("'") + KVT_BINARY_DIR + "/kvt'";

// Runs `kvt ARGUMENTS` in the folder through the shell: `before` runs first
// in the same shell (limits), `output` is where standard output goes.
ProcessResult RunWith(const KvtInFolder& folder, const std::string& arguments, const std::string& output,
                      const std::string& before = "") {
  const std::string command =
      "cd '" + folder.path().string() + "' && " + before + kKvt + " " + arguments + " > " + output + " 2> err.txt";
  const int status = std::system(("sh -c \"" + command + "\"").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", folder.Read("err.txt")};
}

void PutMaterial(KvtInFolder& folder) {
  ASSERT_EQ(folder.Run("generate --name S --eps-static 10 --eps-infinity 3 --tau 1e-4 --alpha 0.1 --beta 0.8").exitCode,
            0);
}

TEST(FailingOutput, EveryCommandThatCannotWriteStandardOutputSaysSoAndFails) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"export --material 1", "kvt export: standard output cannot be written: No space left on device"},
      {"fit --material 1 --eps-real 6 --eps-imag 2.5 --tau 1e-4", "kvt fit: standard output cannot be written"},
      // A least-squares fit, trustworthy or not (alpha held far off), prints all it found.
      {"fit --auto --material 1", "kvt fit: standard output cannot be written"},
      {"fit --auto --material 1 --fix alpha=0.9 --json", "kvt fit: standard output cannot be written"},
      {"generate --list", "kvt generate: standard output cannot be written"},
      {"report --material 1 --eps-real 6 --eps-imag 2.5 --tau 1e-4 --out rep",
       "kvt report: standard output cannot be written"},
      // The material is in the file, and the message says so.
      {"generate --name T --material-library water-25",
       "KVT.DAT: material 2 \\\"T\\\" added, but standard output cannot be written"},
      {"--help", "kvt: standard output cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    KvtInFolder folder;
    PutMaterial(folder);
    const ProcessResult result = RunWith(folder, c.arguments, "/dev/full");
    EXPECT_EQ(result.exitCode, 1) << result.err;
    std::string message = c.message;
    for (std::size_t at; (at = message.find("\\\"")) != std::string::npos;) message.replace(at, 2, "\"");
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
  }
}

// A full disk, played by a file size limit: each write command fails with
// the file named and leaves nothing half made: of a folder made whole
// nothing at all (in one that was there, what it held), and beside the
// data file neither a new material nor a key without the other.
TEST(FailingOutput, AnOutputThatDoesNotFitIsNeverLeftHalfWritten) {
  struct Case {
    const char* arguments;
    int blocks;          // the limit in blocks of 512 bytes
    const char* folder;  // the folder output, or nullptr: the data file and key.json
    const char* message;
  };
  const Case cases[] = {
      // 6 KiB: the text snapshot fits, the picture does not; into a new
      // folder, and into one of older snapshots that stay as they were.
      {"--headless --keys keys --snap-dir snaps", 12, "snaps",
       "kvt: snaps/page.png: cannot be written: File too large; nothing was written"},
      {"--headless --keys keys --snap-dir old-snaps", 12, "old-snaps",
       "kvt: old-snaps/page.png: cannot be written: File too large; nothing was written"},
      {"report --material 1 --eps-real 6 --eps-imag 2.5 --tau 1e-4 --out rep", 4, "rep",
       "kvt report: rep/reading.png: cannot be written: File too large; nothing was written"},
      {"generate --class 30 --out C --eps-static 10 --eps-infinity 3 --tau 1e-4 --alpha 0.1 --beta 0.8", 2, "C",
       "answer-key.csv: cannot be written: File too large; nothing was written"},
      // 1 KiB: the data file with one more material fits, the key does not.
      {"generate --name T --eps-static 10 --eps-infinity 3 --tau 1e-4 --answer-key key.json", 2, nullptr,
       "kvt generate: key.json: cannot be written: File too large; nothing was written"},
      // 8 KiB: the data file of 19 materials does not take a 20th.
      {"lab teach 1 --name T", 16, nullptr, "kvt lab teach: KVT.DAT: cannot be written: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    KvtInFolder folder;
    PutMaterial(folder);
    folder.Write("keys", "Enter snap page Enter Esc");  // the first theory page, in graphics
    std::optional<LabFile> held;
    if (std::string(c.arguments).starts_with("lab teach")) {
      std::string table = "f,e1,e2\n";
      for (int row = 1; row <= 40; ++row) table += std::to_string(row * 100) + ",3,0.5\n";
      folder.Write("t.csv", table);
      ASSERT_EQ(folder.Run("lab import t.csv --sample s").exitCode, 0);
      const std::string material = folder.Read("KVT.DAT");
      std::string materials;
      for (int k = 0; k < 19; ++k) materials += material;
      folder.Write("KVT.DAT", materials);
      // Held open here, the lab file has the index of its log beside it
      // already: the limit falls on the data file alone.
      held.emplace(LabFile::Open(folder.path() / "kvt-lab.sqlite", LabFile::Access::Read));
    }
    if (std::string(c.arguments).ends_with("old-snaps")) {
      fs::create_directory(folder.path() / "old-snaps");
      folder.Write("old-snaps/page.txt", "older");
      folder.Write("old-snaps/page.png", "older");
    }
    const std::string dataBefore = folder.Read("KVT.DAT");
    const std::string limited = "trap '' XFSZ; ulimit -f " + std::to_string(c.blocks) + "; ";
    const ProcessResult result = RunWith(folder, c.arguments, "out.txt", limited);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    if (c.folder == nullptr) {
      EXPECT_EQ(folder.Read("KVT.DAT"), dataBefore);
      EXPECT_FALSE(fs::exists(folder.path() / "key.json"));
    }
    if (c.folder != nullptr && std::string(c.folder) == "old-snaps") {
      std::vector<std::string> kept;
      for (const auto& entry : fs::directory_iterator(folder.path() / c.folder)) {
        kept.push_back(entry.path().filename().string());
      }
      std::sort(kept.begin(), kept.end());
      EXPECT_EQ(kept, (std::vector<std::string>{"page.png", "page.txt"}));
      EXPECT_EQ(folder.Read("old-snaps/page.txt"), "older");
    } else if (c.folder != nullptr) {
      EXPECT_FALSE(fs::exists(folder.path() / c.folder)) << "a folder made whole, or none";
    }
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with(".") || name.starts_with("Swapfile")) << name;
    }
  }
}

TEST(FailingOutput, RunningOutOfMemoryEndsWithAMessage) {
  KvtInFolder folder;
  folder.Write("KVT.DAT", "");
  const std::string limit = "ulimit -v 60000; ";  // 60 MB of address space
  if (RunWith(folder, "--version", "out.txt", limit).exitCode != 0) {
    GTEST_SKIP() << "kvt does not start with its address space limited (a sanitizer build)";
  }
  // A data file of 60 MB (zeros, within the size limit) for a command.
  fs::resize_file(folder.path() / "KVT.DAT", 0);
  fs::resize_file(folder.path() / "KVT.DAT", 60'000'000);
  for (const char* arguments : {"export --material 1"}) {
    SCOPED_TRACE(arguments);
    const ProcessResult result = RunWith(folder, arguments, "out.txt", limit);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err, "kvt: out of memory\n");
  }
}

TEST(InteractiveOptions, OptionsThatDoNotFitAreUsageErrors) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"--headless --backend terminal --keys keys", "kvt: --headless and --backend terminal contradict each other"},
      {"--keys keys", "kvt: --keys works only with --headless"},
      {"--backend window --snap-dir snaps", "kvt: --snap-dir works only with --headless"},
      {"--headless", "kvt: the headless back end needs --keys FILE"},
      {"--headless --keys missing", "kvt: missing: the key script cannot be read: No such file or directory"},
      {"--headless --keys folder", "kvt: folder: is a folder, not a key script"},
      // Bounded as the other readers: a script past the limit, a device that
      // never ends, a huge token quoted only in part.
      {"--headless --keys big", "kvt: big: is larger than 4 MiB; no key script is that long"},
      {"--headless --keys /dev/zero", "kvt: /dev/zero: is larger than 4 MiB"},
      {"--headless --keys token",
       "unknown token \"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\" (and 2999960 bytes more)\n"},
      {"--headless --keys keys --snap-dir keys", "kvt: keys: is not a folder, so no snapshots can go there"},
      {"--headless --keys keys --snap-dir /proc/kvt", "kvt: /proc/kvt: the snapshot folder cannot be made"},
      {"--data other.dat generate --name A --eps-static 5 --eps-infinity 2 --tau 1e-3",
       "--data: goes after the command: kvt generate --data FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    KvtInFolder folder;
    folder.Write("keys", "snap menu Esc");
    fs::create_directory(folder.path() / "folder");
    if (std::string(c.arguments).ends_with(" big")) folder.Write("big", "\"" + std::string(30'000'000, 'a') + "\"");
    if (std::string(c.arguments).ends_with(" token")) folder.Write("token", "Esc " + std::string(3'000'000, 'y'));
    const ProcessResult result = folder.Run(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(folder.path() / "menu.txt"));
    EXPECT_FALSE(fs::exists(folder.path() / "KVT.DAT")) << "nothing ran";
  }
}

TEST(InteractiveOptions, DataNamesTheFileTheEditorWorksOn) {
  KvtInFolder folder, elsewhere;
  ASSERT_EQ(elsewhere.Run("generate --name Voda --material-library water-25 --data class.dat").exitCode, 0);
  const fs::path file = elsewhere.path() / "class.dat";
  // The editor: the name changed to "Led", then back to the menu.
  folder.Write("keys", "Down Down Enter snap editor Space \"Led\" Enter Esc Esc");
  const ProcessResult result = folder.Run("--headless --keys keys --snap-dir snaps --data '" + file.string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(folder.Read("snaps/editor.txt").find(">Voda "), std::string::npos) << folder.Read("snaps/editor.txt");

  const auto materials = ParseMaterialFile(elsewhere.Read("class.dat"), "class.dat");
  ASSERT_EQ(materials.size(), 1u);
  EXPECT_EQ(materials[0].name, "Led");
  // Nothing was written in the current folder: no KVT.DAT, no swap file.
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "keys" || name == "snaps" || name == "out.txt" || name == "err.txt") << name;
  }
  for (const auto& entry : fs::directory_iterator(elsewhere.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "class.dat" || name == "out.txt" || name == "err.txt") << name;
  }
}

}  // namespace
}  // namespace kvt
