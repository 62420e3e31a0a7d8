// The one writer: what it refuses to write through (links, folders and FIFOs
// others put in its way), as root and as an ordinary user; a step failing at
// any point leaves the old file or the new one and nothing beside; a durable
// write flushes the file before the rename and the folder after it.
#include "files/whole_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/folder_output.h"
#include "support/child_as_user.h"
#include "support/faulty_file_system.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

constexpr uid_t kNobody = 65534;
constexpr uid_t kFolderOwner = 12345;  // owns the shared folder
constexpr uid_t kPlanter = 12346;      // plants links and folders in it

// Each case sets up `out` (and what is around it) in the scratch folder, as
// root; `writer` is the user who will write there, `planter` anybody else.
struct Scene {
  fs::path base;
  uid_t writer;
  bool root;  // whether the setup may give entries other owners
  fs::path victim() const { return base / "victim" / "secret"; }
  fs::path shared() const { return base / "shared"; }
  void Own(const fs::path& entry, uid_t owner) const {
    if (root) {
      ASSERT_EQ(::lchown(entry.c_str(), owner, owner), 0) << entry;
    }
  }
};

struct TargetCase {
  const char* label;
  bool needsRoot;                     // gives entries other owners
  fs::path (*arrange)(const Scene&);  // returns the file to write
  const char* refusal;                // nullptr: the write lands
};

const TargetCase kTargets[] = {
    {"another's link in a shared folder", true,
     [](const Scene& s) {
       fs::create_symlink(s.victim(), s.shared() / "out");
       s.Own(s.shared() / "out", kPlanter);
       return s.shared() / "out";
     },
     "symbolic link another user made"},
    {"another's link in another's folder", true,
     [](const Scene& s) {
       fs::create_directory(s.base / "theirs");
       fs::permissions(s.base / "theirs", fs::perms(0777));
       fs::create_symlink(s.victim(), s.base / "theirs" / "report.md");
       s.Own(s.base / "theirs" / "report.md", kPlanter);
       s.Own(s.base / "theirs", kPlanter);
       return s.base / "theirs" / "report.md";
     },
     "symbolic link another user made"},
    {"another's folder in a shared folder", true,
     [](const Scene& s) {
       fs::create_directory(s.shared() / "rep");
       fs::permissions(s.shared() / "rep", fs::perms(0777));
       s.Own(s.shared() / "rep", kPlanter);
       return s.shared() / "rep" / "report.md";
     },
     "another user's"},
    {"another's link to a folder in a shared folder", true,
     [](const Scene& s) {
       fs::create_symlink(s.victim().parent_path(), s.shared() / "rep");
       s.Own(s.shared() / "rep", kPlanter);
       return s.shared() / "rep" / "secret";
     },
     "another user's"},
    {"own link to a folder another planted in a shared folder", true,
     [](const Scene& s) {
       fs::create_directory(s.shared() / "rep");
       fs::permissions(s.shared() / "rep", fs::perms(0777));
       s.Own(s.shared() / "rep", kPlanter);
       fs::create_symlink(s.shared() / "rep", s.base / "mine");
       s.Own(s.base / "mine", s.writer);
       return s.base / "mine" / "report.md";
     },
     "another user's"},
    {"FIFO", false,
     [](const Scene& s) {
       EXPECT_EQ(::mkfifo((s.base / "out").c_str(), 0666), 0);
       s.Own(s.base / "out", s.writer);
       return s.base / "out";
     },
     "FIFO (named pipe)"},
    {"own link to a device", false,
     [](const Scene& s) {
       fs::create_symlink("/dev/null", s.base / "out");
       s.Own(s.base / "out", s.writer);
       return s.base / "out";
     },
     "is a device"},
    {"folder", false,
     [](const Scene& s) {
       fs::create_directory(s.base / "out");
       return s.base / "out";
     },
     "is a folder"},
    {"own link that leads nowhere", false,
     [](const Scene& s) {
       fs::create_symlink(s.base / "nothing", s.base / "out");
       s.Own(s.base / "out", s.writer);
       return s.base / "out";
     },
     "no file is there"},
    {"own link to own file", false,
     [](const Scene& s) {
       WriteBytes(s.base / "mine.txt", "old");
       s.Own(s.base / "mine.txt", s.writer);
       fs::create_symlink("mine.txt", s.base / "out");
       s.Own(s.base / "out", s.writer);
       return s.base / "out";
     },
     nullptr},
    {"new file in a shared folder", false, [](const Scene& s) { return s.shared() / "new"; }, nullptr},
};

// The scratch folder as every case finds it: a victim's file anybody could
// write (so only the writer's care keeps it), a shared sticky folder.
void Furnish(const Scene& s) {
  fs::permissions(s.base, fs::perms(0777));
  fs::create_directory(s.victim().parent_path());
  fs::permissions(s.victim().parent_path(), fs::perms(0777));
  WriteBytes(s.victim(), "not yours");
  fs::permissions(s.victim(), fs::perms(0666));
  fs::create_directory(s.shared());
  fs::permissions(s.shared(), fs::perms(01777));
  s.Own(s.shared(), kFolderOwner);
}

// "" when the write as the user `uid` landed, else what it said.
std::string AttemptAs(uid_t uid, const fs::path& file) {
  return test::InChildAs(uid, [&] { WriteWholeFile(file, std::string("new")); });
}

TEST(WholeFile, NothingIsWrittenThroughWhatAnotherUserPutInItsWay) {
  const bool root = ::geteuid() == 0;
  std::vector<uid_t> writers = {::geteuid()};
  if (root) writers.push_back(kNobody);
  for (const uid_t writer : writers) {
    for (const TargetCase& c : kTargets) {
      SCOPED_TRACE(std::string(c.label) + (writer == 0 ? ", as root" : ", as uid " + std::to_string(writer)));
      if (c.needsRoot && !root) continue;  // another owner can be given only by root
      ScratchFolder folder;
      const Scene setup{folder.path(), writer, root};
      Furnish(setup);
      const fs::path file = c.arrange(setup);
      const fs::file_type before = fs::symlink_status(file).type();

      const std::string answer = AttemptAs(writer, file);
      if (c.refusal == nullptr) {
        EXPECT_EQ(answer, "");
        EXPECT_EQ(ReadBytes(file), "new");
      } else {
        EXPECT_NE(answer.find(c.refusal), std::string::npos) << answer;
        EXPECT_NE(answer.find("nothing was written"), std::string::npos) << answer;
      }
      if (before != fs::file_type::not_found) {
        EXPECT_EQ(fs::symlink_status(file).type(), before) << "the entry itself stays what it was";
      }
      EXPECT_EQ(ReadBytes(setup.victim()), "not yours");
      for (const auto& item : fs::recursive_directory_iterator(folder.path())) {
        EXPECT_NE(item.path().extension(), ".part") << item.path();
      }
    }
  }
}

// A step that fails, or a death at any step (a kill), leaves the old file
// or the new one under the name, scratch or durable; a failure leaves
// nothing beside it either.
TEST(WholeFile, AFailingStepLeavesTheOldFileOrTheNewAndNothingBeside) {
  for (const Durability durability : {Durability::Durable, Durability::Scratch}) {
    for (const bool existed : {true, false}) {
      for (const bool crash : {false, true}) {
        std::vector<std::string> failed;
        for (int failAt = 1;; ++failAt) {
          SCOPED_TRACE((existed ? "replacing, step " : "creating, step ") + std::to_string(failAt) +
                       (crash ? " dies" : " fails") + (durability == Durability::Scratch ? ", scratch" : ""));
          ScratchFolder folder;
          const fs::path file = folder / "out.txt";
          if (existed) {
            WriteBytes(file, "old content");
            fs::permissions(file, fs::perms(0640));
          }
          test::FaultyFileSystem files(failAt, crash, std::make_error_code(std::errc::no_space_on_device));
          bool landed = false;
          try {
            WholeFileOptions options;
            options.durability = durability;
            WriteWholeFile(files, file, "new content", options);
            landed = true;
          } catch (const FileError& error) {
            EXPECT_FALSE(crash);
            EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos) << error.what();
          } catch (const test::FaultyFileSystem::Crash&) {
            EXPECT_TRUE(crash);
          }
          const bool renamed = landed || files.failedStep() == "syncFolder";
          if (renamed) {
            EXPECT_EQ(ReadBytes(file), "new content");
            if (existed) {
              EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
            }
          } else if (existed) {
            EXPECT_EQ(ReadBytes(file), "old content");
          } else {
            EXPECT_FALSE(fs::exists(file));
          }
          if (!crash) {
            for (const auto& item : fs::directory_iterator(folder.path())) {
              EXPECT_EQ(item.path().filename(), "out.txt") << "left beside it";
            }
          }
          if (landed && files.failedStep().empty()) break;
          failed.push_back(files.failedStep());
        }
        EXPECT_NE(std::find(failed.begin(), failed.end(), "write"), failed.end());
        EXPECT_NE(std::find(failed.begin(), failed.end(), "renameIn"), failed.end());
      }
    }
  }
}

// A process number that no process has now.
long EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// What killed writers left is cleared by the next write to the same place:
// their new files beside a file, their building folders beside or inside
// an output folder. Not what a running process (this one) is writing, nor
// another name's, nor another user's.
TEST(WholeFile, WhatAKilledWriteLeftGoesWithTheNextWriteThere) {
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getpid());
  const bool root = ::geteuid() == 0;
  ScratchFolder scratch;
  const fs::path rep = scratch / "rep";
  fs::create_directory(rep);
  struct Left {
    fs::path entry;
    bool folder;
    bool foreign;  // another user's (made only as root)
    bool goes;
  };
  const std::vector<Left> left = {
      {rep / (".report.md." + dead + "-7-0.part"), false, false, true},
      {rep / (".report.md." + dead + "-7-1.part.old"), false, false, true},
      {rep / (".building-" + dead + "-9"), true, false, true},
      {scratch / (".rep.building-" + dead + "-9"), true, false, true},
      {rep / (".report.md." + alive + "-7-0.part"), false, false, false},
      {rep / (".building-" + alive + "-9"), true, false, false},
      {rep / (".fit.json." + dead + "-7-0.part"), false, false, false},
      {scratch / (".other.building-" + dead + "-9"), true, false, false},
      {rep / (".report.md." + dead + "-8-0.part"), false, true, false},
      {rep / (".building-" + dead + "-8"), true, true, false},
  };
  for (const Left& l : left) {
    if (l.folder) {
      fs::create_directory(l.entry);
      WriteBytes(l.entry / "page.png", "half");
    } else {
      WriteBytes(l.entry, "half");
    }
    if (l.foreign && root) {
      ASSERT_EQ(::chown(l.entry.c_str(), kNobody, kNobody), 0);
    }
  }
  WriteWholeFile(rep / "report.md", std::string("new"), Durability::Scratch);
  {
    FolderOutput output(rep, Durability::Scratch);
    WriteWholeFile(output.building() / "fit.json", std::string("{}"), Durability::Scratch);
    output.Commit();
  }
  for (const Left& l : left) {
    SCOPED_TRACE(l.entry.filename().string());
    if (l.foreign && !root) continue;
    EXPECT_EQ(fs::exists(l.entry), !l.goes);
  }
  EXPECT_EQ(ReadBytes(rep / "report.md"), "new");
  EXPECT_EQ(ReadBytes(rep / "fit.json"), "{}");
}

// Where the flushes stand among the steps: the file's content before the
// rename makes it the target, the folder's entry after.
TEST(WholeFile, ADurableWriteFlushesFileThenFolderAndScratchNeither) {
  for (const Durability durability : {Durability::Durable, Durability::Scratch}) {
    ScratchFolder folder;
    WriteBytes(folder / "out.txt", "old");
    test::FaultyFileSystem files;
    WholeFileOptions options;
    options.durability = durability;
    WriteWholeFile(files, folder / "out.txt", "new", options);
    const std::vector<std::string>& steps = files.taken();
    const auto at = [&](const char* name) { return std::find(steps.begin(), steps.end(), name) - steps.begin(); };
    const auto count = [&](const char* name) { return std::count(steps.begin(), steps.end(), name); };
    if (durability == Durability::Durable) {
      ASSERT_EQ(count("syncFile"), 1);
      ASSERT_EQ(count("syncFolder"), 1);
      EXPECT_LT(at("write"), at("syncFile"));
      EXPECT_LT(at("syncFile"), at("renameIn"));
      EXPECT_LT(at("renameIn"), at("syncFolder"));
    } else {
      EXPECT_EQ(count("syncFile") + count("syncFolder"), 0);
    }
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "new");
  }
}

// The files a command wrote reach the disk one by one; one that is not
// there (or is a link) is named, not passed over.
TEST(WholeFile, FlushFilesNamesTheFileItCannotFlush) {
  ScratchFolder folder;
  WriteBytes(folder / "a.png", "a");
  WriteBytes(folder / "b.csv", "b");
  EXPECT_NO_THROW(FlushFiles({folder / "a.png", folder / "b.csv"}));
  try {
    FlushFiles({folder / "a.png", folder / "gone.txt"});
    ADD_FAILURE() << "a missing file was flushed";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find("gone.txt"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

// A folder of three files written through the fault seam, each step failing
// in turn: the folder holds all three new files or what it held before.
TEST(FolderOutput, AFailingStepLeavesAllOfTheFolderOrNoneOfIt) {
  const std::vector<std::string> names = {"a.png", "fit.json", "report.md"};
  for (const bool existed : {false, true}) {
    int failures = 0;
    // Closing a folder that was only read may fail unheeded, so a failure at
    // one step may still land: every step of a whole run is tried.
    for (int failAt = 0, steps = 0; failAt <= steps; ++failAt) {  // 0: a clean run, to count the steps
      SCOPED_TRACE((existed ? "into a folder, step " : "a new folder, step ") + std::to_string(failAt));
      test::ScratchFolder scratch;
      const fs::path out = scratch / "rep";
      if (existed) {
        fs::create_directory(out);
        WriteBytes(out / "fit.json", "old");
        WriteBytes(out / "notes.txt", "the user's");
      }
      test::FaultyFileSystem files(failAt, false, std::make_error_code(std::errc::no_space_on_device));
      bool landed = false;
      const auto count = [&] { steps = std::max(steps, files.steps()); };
      try {
        FolderOutput output(out, Durability::Durable, files);
        for (const std::string& name : names) {
          WriteWholeFile(files, output.building() / name, "new " + name, {});
        }
        output.Commit();
        landed = true;
      } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos) << error.what();
      }
      count();
      std::vector<std::string> present;
      if (fs::exists(out)) {
        for (const auto& item : fs::directory_iterator(out)) present.push_back(item.path().filename().string());
      }
      std::sort(present.begin(), present.end());
      // The building folder stays only where a step of removing it failed,
      // once all was in place or before anything was.
      if ((landed || files.failedStep() == "removeIn") && !present.empty() &&
          present.front().starts_with(".building-")) {
        present.erase(present.begin());
      }
      std::vector<std::string> before, after = names;
      if (existed) {
        before = {"fit.json", "notes.txt"};
        after.push_back("notes.txt");
      }
      std::sort(after.begin(), after.end());
      if (landed || present == after) {
        EXPECT_EQ(present, after);
        EXPECT_EQ(ReadBytes(out / "fit.json"), "new fit.json");
      } else {
        EXPECT_EQ(present, before) << "a part of the new folder";
        if (existed) {
          EXPECT_EQ(ReadBytes(out / "fit.json"), "old");
        }
      }
      std::vector<std::string> beside;
      for (const auto& item : fs::directory_iterator(scratch.path())) beside.push_back(item.path().filename().string());
      EXPECT_EQ(beside, fs::exists(out) ? std::vector<std::string>{"rep"} : std::vector<std::string>{});
      if (!landed) ++failures;
    }
    EXPECT_GT(failures, 10);
  }
}

}  // namespace
}  // namespace kvt
