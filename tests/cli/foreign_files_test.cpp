// What the kvt process does with files others put in its way: a link another
// user planted where it writes, a device or FIFO as its output, two class runs
// on one folder, a link inside a class folder, a data file with two names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/material_text.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;
using test::KvtInFolder;
using test::ProcessResult;

// Owner and group given to the planted links and folders. It has to differ from the user the tests
// run as, or nothing would be foreign to kvt.
constexpr uid_t kOtherUser = 65534;

// Options alone, without a command, so that the same text can follow both `generate --name T` and
// `generate --class 3 --out C`.
const char* kModel = "--eps-static 10 --eps-infinity 3 --tau 1e-4 --alpha 0.1 --beta 0.8";

// The folder as a shared one (sticky, writable by all, as /tmp) and, in it,
// a link from `entry` to `victim` made by another user. False when this
// process may not give a link another owner (it is not root).
bool PlantLink(const fs::path& folder, const fs::path& entry, const fs::path& victim) {
  fs::permissions(folder, fs::perms(01777));
  fs::create_symlink(victim, entry);
  // lchown changes the link itself; chown would follow it and give the victim's file away instead.
  // On failure the link stays in place, still owned by this process.
  return ::lchown(entry.c_str(), kOtherUser, kOtherUser) == 0;
}

// Runs five outputs against three targets, every pair in fresh folders. A refusal counts only if
// the message names the target, the victim's file keeps its text, the entry is still what was
// planted and no .part file remains.
TEST(ForeignFiles, NoOutputGoesThroughWhatAnotherUserPutInItsWay) {
  struct Output {
    const char* label;
    const char* entry;      // the file the command writes, in the folder
    const char* arguments;  // the command, writing `entry`
  };
  const std::string generate = std::string("generate --name T ") + kModel;
  const std::string report = "report --material 1 --eps-real 6 --eps-imag 2.5 --tau 1e-4 --out rep";
  // The words GENERATE and REPORT stand for the two strings above, which are put in just before
  // the run; `entry` has to name the file that the arguments really write.
  const Output outputs[] = {
      {"answer key", "key.json", "GENERATE --answer-key key.json"},
      {"data file", "KVT.DAT", "GENERATE"},
      {"report text", "rep/report.md", "REPORT"},
      {"report picture", "rep/reading.png", "REPORT"},
      {"snapshot", "snaps/s.txt", "--headless --keys keys --snap-dir snaps"},
  };
  struct Target {
    const char* label;
    // Text that must occur somewhere on standard error, not the whole message.
    const char* refusal;
  };
  const Target targets[] = {
      {"planted link", "symbolic link another user made"},
      {"FIFO", "FIFO (named pipe)"},
      {"link to a device", "is a device"},
  };
  for (const Output& output : outputs) {
    for (const Target& target : targets) {
      SCOPED_TRACE(std::string(output.label) + ", " + target.label);
      KvtInFolder folder, victimFolder;
      const fs::path victim = victimFolder.path() / "secret";
      victimFolder.Write("secret", "not yours");
      // The report and the headless run need a material to work on, so KVT.DAT is made first. For
      // the data file itself it must not exist yet, because the link or FIFO takes that very name.
      if (std::string(output.label) != "data file") {
        ASSERT_EQ(folder.Run(generate).exitCode, 0);
      }
      folder.Write("keys", "snap s Esc");
      const fs::path entry = folder.path() / output.entry;
      // Makes rep or snaps for the outputs that lie in one; for key.json and KVT.DAT the parent is
      // the test folder and nothing changes.
      fs::create_directories(entry.parent_path());
      const std::string kind = target.label;
      if (kind == "planted link") {
        // GTEST_SKIP returns from the whole test body, not just from this pair.
        if (!PlantLink(entry.parent_path(), entry, victim)) GTEST_SKIP() << "needs root to plant another's link";
      } else if (kind == "FIFO") {
        // Opening a FIFO for writing blocks until a reader comes, and there is none here, so a
        // command that simply opened its output would hang instead of failing.
        ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
      } else {
        // This link belongs to the user running the test, so the refusal must come from the device
        // at its end and not from the link's owner.
        fs::create_symlink("/dev/null", entry);
      }
      std::string arguments = output.arguments;
      // The 8 letters of GENERATE give way to the full command: "GENERATE --answer-key key.json"
      // becomes "generate --name T --eps-static 10 ... --answer-key key.json".
      if (arguments.starts_with("GENERATE")) arguments.replace(0, 8, generate);
      if (arguments.starts_with("REPORT")) arguments.replace(0, 6, report);

      const ProcessResult result = folder.Run(arguments);
      EXPECT_NE(result.exitCode, 0);
      EXPECT_NE(result.err.find(target.refusal), std::string::npos) << result.err;
      EXPECT_EQ(victimFolder.Read("secret"), "not yours");
      // symlink_status looks at the entry without following it, so a regular file put in the place
      // of the link or FIFO would show here.
      EXPECT_EQ(fs::symlink_status(entry).type(), kind == "FIFO" ? fs::file_type::fifo : fs::file_type::symlink);
      struct stat null {};
      ASSERT_EQ(::stat("/dev/null", &null), 0);
      EXPECT_TRUE(S_ISCHR(null.st_mode)) << "/dev/null is still a device";
      for (const auto& item : fs::recursive_directory_iterator(folder.path())) {
        EXPECT_NE(item.path().extension(), ".part") << item.path();
      }
    }
  }
}

// An output folder that another user planted in a shared folder, as a link
// to a victim's folder or as a folder of their own: nothing goes into it.
TEST(ForeignFiles, NoOutputFolderIsOneAnotherUserPlanted) {
  const std::string generate = std::string("generate --name T ") + kModel;
  struct Command {
    const char* arguments;
    int exitCode;
  };
  const Command commands[] = {
      {"report --material 1 --eps-real 6 --eps-imag 2.5 --tau 1e-4 --out S/out", 1},
      {"generate --class 3 --out S/out --force --eps-static 10 --eps-infinity 3 --tau 1e-4 --alpha 0.1 --beta 0.8", 1},
      {"--headless --keys keys --snap-dir S/out", 2},  // a snapshot folder that cannot be written
      {"--headless --keys keys --snap-dir S/out/deeper", 2},
  };
  // Each command meets the planted folder twice, as a link and as a real folder, since a check of
  // links alone would miss the second.
  for (const auto& [command, exitCode] : commands) {
    for (const bool asLink : {true, false}) {
      SCOPED_TRACE(std::string(command) + (asLink ? ", a link" : ", a folder"));
      KvtInFolder folder, victimFolder;
      // Adds material 1 to a data file outside the shared folder, so that the report and the
      // headless run can fail only because of their output folder.
      ASSERT_EQ(folder.Run(generate).exitCode, 0);
      victimFolder.Write("secret", "not yours");
      fs::create_directory(folder.path() / "S");
      fs::permissions(folder.path() / "S", fs::perms(01777));
      const fs::path out = folder.path() / "S" / "out";
      if (asLink) {
        fs::create_symlink(victimFolder.path(), out);
      } else {
        fs::create_directory(out);
        // Open to everybody, so the permission bits would let the write through and the owner is
        // the reason left to refuse it.
        fs::permissions(out, fs::perms(0777));
      }
      // Works for both kinds: the link itself or the folder gets the other owner, and the victim's
      // folder behind the link keeps its own.
      if (::lchown(out.c_str(), kOtherUser, kOtherUser) != 0) GTEST_SKIP() << "needs root to plant another's folder";
      folder.Write("keys", "snap s Esc");

      const ProcessResult result = folder.Run(command);
      EXPECT_EQ(result.exitCode, exitCode) << result.err;
      EXPECT_NE(result.err.find("another user"), std::string::npos) << result.err;
      std::vector<std::string> victims;
      for (const auto& item : fs::directory_iterator(victimFolder.path())) {
        victims.push_back(item.path().filename().string());
      }
      EXPECT_EQ(victims, std::vector<std::string>{"secret"});
      // Asked of the real folder only; through the link, is_empty would look into the victim's
      // folder, which holds "secret".
      if (!asLink) {
        EXPECT_TRUE(fs::is_empty(out));
      }
    }
  }
}

TEST(ForeignFiles, AnAnswerKeyOnADeviceIsRefusedAndTheMaterialNotAdded) {
  KvtInFolder folder;
  const ProcessResult result = folder.Run(std::string("generate --name T ") + kModel + " --answer-key /dev/full");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("/dev/full: is a device, not a file that may be replaced; nothing was written"),
            std::string::npos)
      << result.err;
  // The folder started without a data file, so one found here would mean that the material was
  // added although its answer key was refused.
  EXPECT_FALSE(fs::exists(folder.path() / "KVT.DAT"));
  struct stat full {};
  ASSERT_EQ(::stat("/dev/full", &full), 0);
  EXPECT_TRUE(S_ISCHR(full.st_mode));
}

TEST(ForeignFiles, OfTwoClassRunsOnOneFolderOnlyOneWritesAndTheOtherSaysSo) {
  // Which run wins, and how far the other has got by then, changes from round to round, so the
  // race is tried ten times.
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    KvtInFolder folder;
    const std::string run = std::string("'") + KVT_BINARY_DIR + "/kvt' generate --class 30 --out C " + kModel;
    // The braces keep the cd in the main shell. Without them the first & would send "cd ... &&
    // first run" to the background as a whole, and the second run would start in the wrong folder.
    const std::string command = "cd '" + folder.path().string() + "' && { (" + run +
                                " >/dev/null 2>a.txt; echo $? >a.rc) & (" + run +
                                " >/dev/null 2>b.txt; echo $? >b.rc) & wait; }";
    // A plain wait returns 0 whatever the runs returned, so this checks just the shell; the exit
    // codes of the runs come from a.rc and b.rc.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::string> codes = {folder.Read("a.rc"), folder.Read("b.rc")};
    // Exactly one success: two would mean that both wrote, none that they stopped each other. The
    // newline is the one echo adds.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "0\n"), 1) << codes[0] << codes[1];
    const std::string refused = codes[0] == "0\n" ? folder.Read("b.txt") : folder.Read("a.txt");
    EXPECT_NE(refused.find("exist; nothing was written (--force replaces them)"), std::string::npos)
        << refused << codes[0] << codes[1];
    int entries = 0;
    for (const auto& item : fs::directory_iterator(folder.path() / "C")) {
      ++entries;
      // Names with a leading dot would be leftovers of a run in the finished class folder.
      EXPECT_FALSE(item.path().filename().string().starts_with(".")) << item.path();
    }
    EXPECT_EQ(entries, 33) << "30 folders, the readings template, the guide and the key";
  }
}

TEST(ForeignFiles, ForceReplacesALinkInTheClassFolderWithoutFollowingIt) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run(std::string("generate --class 3 --out C ") + kModel).exitCode, 0);
  fs::create_directory(folder.path() / "elsewhere");
  folder.Write("elsewhere/KVT.DAT", "mine");
  fs::remove_all(folder.path() / "C/02");
  // The target is relative to the link's own folder C, so it leads to the "elsewhere" next to C.
  fs::create_directory_symlink("../elsewhere", folder.path() / "C/02");

  const ProcessResult result = folder.Run(std::string("generate --class 3 --force --out C ") + kModel);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(folder.Read("elsewhere/KVT.DAT"), "mine");
  EXPECT_EQ(fs::symlink_status(folder.path() / "C/02").type(), fs::file_type::directory);
  EXPECT_EQ(CountHeaderLines(folder.Read("C/02/KVT.DAT")), 1);
}

TEST(ForeignFiles, AHeadlessRunWhoseSaveCouldNotLandEndsWithAFailure) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run(std::string("generate --name Voda ") + kModel).exitCode, 0);
  // A second name for the same file. Replacing KVT.DAT by a new file would leave copy.dat with the
  // old content, and the editor is expected to refuse the save for that reason.
  fs::create_hard_link(folder.path() / "KVT.DAT", folder.path() / "copy.dat");
  const std::string before = folder.Read("KVT.DAT");
  // The editor: a new name, Esc (the save is refused: the box), Esc again
  // (refused again: the editor ends without it), Esc at the menu.
  folder.Write("keys", "Down Down Enter Space \"Led\" Enter Esc snap box Enter Esc Enter Esc");
  // The key script takes the snapshot "box" while the refusal is on the screen, which is how its
  // text can be read from snaps/box.txt afterwards.
  const ProcessResult result = folder.Run("--headless --keys keys --snap-dir snaps");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("a save of the material editor was refused or failed"), std::string::npos) << result.err;
  EXPECT_NE(folder.Read("snaps/box.txt").find("KVT.DAT nelze uložit: soubor má více jmen"), std::string::npos)
      << folder.Read("snaps/box.txt");
  EXPECT_EQ(folder.Read("KVT.DAT"), before);
  EXPECT_EQ(folder.Read("copy.dat"), before);
}

}  // namespace
}  // namespace kvt
