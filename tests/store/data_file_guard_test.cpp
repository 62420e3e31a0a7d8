// The data file under other programs and in odd places: what a rewrite does
// with links, modes, read-only files, non-regular files and huge files, and
// how two processes on one file take turns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "store/data_file_io.h"
#include "store/data_file_lock.h"
#include "store/material_file.h"
#include "store/material_file_error.h"
#include "store_test_files.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;
using namespace test;  // the store tests' files and folders

// stat follows links, so for a symbolic link this is the target's mode. The mask removes the file
// type bits and keeps the permissions.
unsigned ModeOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_mode & 07777u;
}

// The error a call throws ("" when it throws none).
template <typename Call>
std::string ErrorOf(Call call) {
  // Another kind of exception is not caught here, so it fails the test instead of passing for a
  // refusal.
  try {
    call();
  } catch (const MaterialFileError& error) {
    return error.what();
  }
  return "";
}

TEST(DataFileGuard, EachFileSituationEndsAsItShould) {
  // Root may write to a file without write permission, so the read-only case expects a refusal for
  // ordinary users and a finished rewrite for root.
  const bool root = ::geteuid() == 0;
  const std::string before = Fixture("three.dat");
  const std::string after = Fixture("three_replace_1.dat");
  struct Case {
    const char* label;
    // Makes the data file at `file` (with a folder `elsewhere` to link into).
    void (*make)(const fs::path& file, const fs::path& elsewhere, const std::string& bytes);
    const char* refusal;  // nullptr: the rewrite lands
    unsigned mode;        // the data file's mode after (0: not checked)
  };
  // `make` is a plain function pointer, so the lambdas capture nothing and get the paths and bytes
  // as arguments.
  const Case cases[] = {
      {"mode 0600",
       [](const fs::path& f, const fs::path&, const std::string& b) {
         WriteBytes(f, b);
         fs::permissions(f, fs::perms(0600));
       },
       nullptr, 0600},
      {"mode 0640",
       [](const fs::path& f, const fs::path&, const std::string& b) {
         WriteBytes(f, b);
         fs::permissions(f, fs::perms(0640));
       },
       nullptr, 0640},
      {"read-only",
       [](const fs::path& f, const fs::path&, const std::string& b) {
         WriteBytes(f, b);
         fs::permissions(f, fs::perms(0444));
       },
       root ? nullptr : "is read-only for this user; nothing was written", 0444},
      {"symbolic link",
       [](const fs::path& f, const fs::path& elsewhere, const std::string& b) {
         // The target has a mode of its own, so the check at the end shows that the rewrite
         // reached the target and kept its permissions.
         WriteBytes(elsewhere / "shared.dat", b);
         fs::permissions(elsewhere / "shared.dat", fs::perms(0664));
         fs::create_symlink(elsewhere / "shared.dat", f);
       },
       nullptr, 0664},
      {"dangling link",
       [](const fs::path& f, const fs::path& elsewhere, const std::string&) {
         fs::create_symlink(elsewhere / "gone.dat", f);
       },
       "is a symbolic link that leads to no file", 0},
      {"hard link",
       [](const fs::path& f, const fs::path& elsewhere, const std::string& b) {
         WriteBytes(f, b);
         // Renaming a new file over one name would leave the other name with the old content,
         // hence the refusal.
         fs::create_hard_link(f, elsewhere / "second name.dat");
       },
       "has 2 names (hard links), which a rewrite would part; nothing was written", 0},
      {"folder", [](const fs::path& f, const fs::path&, const std::string&) { fs::create_directory(f); },
       "is a folder, not a data file", 0},
      {"FIFO", [](const fs::path& f, const fs::path&, const std::string&) { ::mkfifo(f.c_str(), 0600); },
       "is a FIFO (named pipe), not a data file", 0},
      {"link to a device",
       [](const fs::path& f, const fs::path&, const std::string&) { fs::create_symlink("/dev/null", f); },
       "is a device, not a data file", 0},
      {"over-large",
       [](const fs::path& f, const fs::path&, const std::string& b) {
         WriteBytes(f, b);
         // One byte past the limit, reached by resizing instead of writing that much data.
         fs::resize_file(f, MaxDataFileSize + 1);
       },
       "is larger than 64 MiB", 0},
      {"UTF-16", [](const fs::path& f, const fs::path&, const std::string&) { WriteBytes(f, "\xFF\xFE[\0a\0]\0"); },
       "the file is UTF-16 text", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder, elsewhere;
    MaterialStore store;
    store.DataFile = folder / "KVT.DAT";
    c.make(store.DataFile, elsewhere.path(), before);
    // Looks at the link itself, not at what it leads to, so a rewrite that put a plain file in the
    // link's place shows up below.
    const fs::file_status linkStatus = fs::symlink_status(store.DataFile);
    // Bytes are read just for a regular file, directly or through a link. Opening a FIFO for
    // reading would block until some writer came.
    const std::optional<std::string> bytesBefore =
        fs::is_regular_file(store.DataFile) ? std::optional(ReadBytes(store.DataFile)) : std::nullopt;
    PutNewMaterial(store, 1);

    const auto started = std::chrono::steady_clock::now();
    const std::string error = ErrorOf([&] { ReplaceMaterial(store, 1); });
    // Catches a rewrite that hangs on opening the FIFO or waits for a lock that nobody holds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "no waiting";

    EXPECT_EQ(fs::symlink_status(store.DataFile).type(), linkStatus.type()) << "a link stays a link";
    if (c.refusal == nullptr) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(ReadBytes(store.DataFile), after);
    } else {
      // The message must name the file by the path the store was given, also where that path is a
      // link.
      EXPECT_NE(error.find(store.DataFile.string() + ": " + c.refusal), std::string::npos) << error;
      if (bytesBefore) {
        EXPECT_EQ(ReadBytes(store.DataFile), *bytesBefore);
      }
    }
    if (c.mode != 0) {
      EXPECT_EQ(ModeOf(store.DataFile), c.mode);
    }
    EXPECT_FALSE(HasSwapFile(folder.path()));
    // For a link the data file lies in this folder, so a swap file could be left here as well.
    EXPECT_FALSE(HasSwapFile(elsewhere.path()));
  }
}

// Runs `child` in a forked process; returns its pid.
template <typename Child>
pid_t Fork(Child child) {
  const pid_t pid = ::fork();
  // The child must not return into GoogleTest, where a second copy of the test run would go on.
  // `_exit` also skips the exit handlers and the buffered output inherited from the parent.
  if (pid == 0) {
    child();
    ::_exit(0);
  }
  return pid;
}

// Collects the child and gives its exit code, or -1 if a signal ended it, which no exit code can
// equal.
int WaitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DataFileGuard, AChangedFileIsNeverWrittenOver) {
  ScratchFolder folder;
  MaterialStore editor, other;
  // Two stores on one file, each with its own record of what it last saw there.
  editor.DataFile = other.DataFile = folder / "KVT.DAT";
  WriteBytes(editor.DataFile, Fixture("three.dat"));

  // The editor has material 2 on the screen when another program deletes
  // material 1: its edit of "material 2" would land on the old material 3.
  CountMaterials(editor);
  LoadMaterialNames(editor);
  LoadMaterialPoints(editor, 2);
  PutNewMaterial(editor, 2);
  // The other program is another process.
  ASSERT_EQ(WaitFor(Fork([&] {
              // The child works on its copy of `other`; the parent's `other` has read nothing
              // until it counts the materials further down.
              CountMaterials(other);
              DeleteMaterial(other, 1);
            })),
            0);
  const std::string afterOther = ReadBytes(editor.DataFile);
  // A refused call must not renew the editor's view, or the next call in this row would go through
  // on the strength of it.
  EXPECT_THROW(ReplaceMaterial(editor, 2), MaterialFileChanged);
  EXPECT_THROW(DeleteMaterial(editor, 2), MaterialFileChanged);
  EXPECT_THROW(AppendMaterial(editor, 4), MaterialFileChanged);
  EXPECT_THROW(CreateEmptyMaterialFile(editor, true), MaterialFileChanged);
  EXPECT_THROW(LoadMaterialPoints(editor, 2), MaterialFileChanged);
  EXPECT_EQ(ReadBytes(editor.DataFile), afterOther);

  // Read again, the edit lands; the editor's own writes do not count as changes.
  CountMaterials(editor);
  ReplaceMaterial(editor, 2);
  ReplaceMaterial(editor, 2);
  EXPECT_EQ(CountMaterials(other), 2);

  // Edited in place (same file, same size, one digit changed): in material 2
  // itself a conflict; in another material the edit lands and the other
  // program's digit stays.
  const std::string now = ReadBytes(editor.DataFile);
  const std::size_t second = now.find('[', now.find('[') + 1), third = now.find('[', second + 1);
  for (const std::size_t at : {std::size_t{40}, (second + third) / 2, now.size() - 5}) {
    SCOPED_TRACE(at);
    const bool inOwnMaterial = at > second && at < third;
    // Takes the current content as the editor's view, so the byte changed next is the one
    // difference it can meet.
    CountMaterials(editor);
    std::string changed = now;
    // A 7 becomes 8 and another character becomes 7, so the byte differs from before in either
    // case.
    changed[at] = now[at] == '7' ? '8' : '7';
    {
      // Opening for both reading and writing does not truncate, so one byte changes while the file
      // and its size stay the same.
      std::fstream file(editor.DataFile, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(static_cast<std::streamoff>(at));
      file.put(changed[at]);
    }
    // The store is shared by the rounds; a flag left set by an earlier one would satisfy the check
    // below.
    editor.KeptOthersChanges = false;
    if (inOwnMaterial) {
      EXPECT_THROW(ReplaceMaterial(editor, 2), MaterialFileChanged);
      EXPECT_EQ(ReadBytes(editor.DataFile), changed);
    } else {
      PutNewMaterial(editor, 2);
      // A value to look for after the rewrite, to tell the editor's change from the other
      // program's.
      editor.CurrentPoints[3].f = 777;
      ReplaceMaterial(editor, 2);
      EXPECT_TRUE(editor.KeptOthersChanges);
      const std::string merged = ReadBytes(editor.DataFile);
      // Before material 2 an offset stays as it was. Behind it the distance from the end counts,
      // since the new text of material 2 may differ in length.
      EXPECT_EQ(merged[at < second ? at : at - now.size() + merged.size()], changed[at]) << "the other's change";
      // A store that has read nothing yet has to take the points from the file, not from the
      // editor's memory.
      MaterialStore reader;
      reader.DataFile = editor.DataFile;
      LoadMaterialPoints(reader, 2);
      EXPECT_EQ(reader.CurrentPoints[3].f, 777) << "the editor's change";
    }
    // The offsets were worked out for these bytes, so the next round has to start from them again.
    WriteBytes(editor.DataFile, now);
  }

  fs::remove(editor.DataFile);
  EXPECT_THROW(ReplaceMaterial(editor, 2), MaterialFileChanged) << "deleted meanwhile";
  CreateEmptyMaterialFile(editor, false);  // creating needs no earlier view
  EXPECT_EQ(ReadBytes(editor.DataFile), "");
}

TEST(DataFileGuard, ACopyPutInItsPlaceIsNoChangeAndDeadProcessesSwapFilesGo) {
  ScratchFolder folder;
  MaterialStore store;
  store.DataFile = folder / "KVT.DAT";
  WriteBytes(store.DataFile, Fixture("three.dat"));
  CountMaterials(store);
  // cp KVT.DAT copy; mv copy KVT.DAT: another file, the same bytes.
  WriteBytes(folder / "copy", Fixture("three.dat"));
  // The rename brings in a different file with equal content, so a check by file identity alone
  // would report a change here.
  fs::rename(folder / "copy", store.DataFile);

  // A swap file of a process that has ended, and one of a process that runs.
  const pid_t ended = Fork([] {});
  // Until it is waited for, an ended child still occupies its process number and could pass for
  // running.
  ASSERT_EQ(WaitFor(ended), 0);
  const fs::path stale = folder / ("Swapfile." + std::to_string(ended) + ".$$$");
  // Process 1 lasts as long as the system runs, so this file counts as still being written.
  const fs::path running = folder / "Swapfile.1.$$$";
  WriteBytes(stale, "left by a killed rewrite");
  WriteBytes(running, "being written");

  PutNewMaterial(store, 1);
  ReplaceMaterial(store, 1);
  EXPECT_EQ(ReadBytes(store.DataFile), Fixture("three_replace_1.dat"));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(running));
}

TEST(DataFileGuard, TwoProcessesTakeTurnsAndAHeldLockMeansInUse) {
  ScratchFolder folder;
  MaterialStore store;
  store.DataFile = folder / "KVT.DAT";
  WriteBytes(store.DataFile, Fixture("three.dat"));
  PutNewMaterial(store, 1);

  // The first time is shorter than the wait limit, so the rewrite gets its turn; the second
  // outlasts it by 1.5 seconds, so the rewrite gives up while the lock is still held.
  for (const int holdMs : {300, DataFileLockWaitMs + 1500}) {
    SCOPED_TRACE(holdMs);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = Fork([&] {
      MaterialStore other;
      other.DataFile = store.DataFile;
      // Held until the lambda ends, which is after the sleep.
      DataFileLock lock(other);
      (void)!::write(ready[1], "x", 1);
      ::usleep(static_cast<useconds_t>(holdMs) * 1000);
    });
    char signal = 0;
    // Blocks until the holder reports that it has the lock; without this the rewrite below could
    // come first and meet no lock.
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    // Undoes the first round's rewrite. This plain write does not ask for the lock, so it goes
    // through while the holder has it.
    WriteBytes(store.DataFile, Fixture("three.dat"));
    const std::string error = ErrorOf([&] { ReplaceMaterial(store, 1); });
    if (holdMs < DataFileLockWaitMs) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(ReadBytes(store.DataFile), Fixture("three_replace_1.dat"));
    } else {
      // The comparison stops after "since " because the time that follows differs from run to run.
      EXPECT_NE(error.find("is in use by process " + std::to_string(holder) + " since "), std::string::npos) << error;
      EXPECT_EQ(ReadBytes(store.DataFile), Fixture("three.dat"));
    }
    // After the second round the holder is still asleep; waiting for its end makes sure that its
    // lock is gone before the next part.
    EXPECT_EQ(WaitFor(holder), 0);
  }

  // Whoever may open the folder could lock it; that keeps no save out now.
  const int folderHandle = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  // Such a lock belongs to the open handle, not to the process, so it would hold up a save from
  // this same process if that save locked the folder.
  ASSERT_EQ(::flock(folderHandle, LOCK_EX), 0);
  WriteBytes(store.DataFile, Fixture("three.dat"));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorOf([&] { ReplaceMaterial(store, 1); }), "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  ::close(folderHandle);
}

TEST(DataFileGuard, ParallelAppendsAllLandAndEachReportsTheTruth) {
  ScratchFolder folder;
  const fs::path file = folder / "KVT.DAT";
  WriteBytes(file, "");
  constexpr int kProcesses = 8;
  pid_t children[kProcesses];
  for (int i = 0; i < kProcesses; ++i) {
    // The parent forks on without waiting, so the children compete for the file. Capturing `i` by
    // reference still gives each its own number, as fork copies the memory.
    children[i] = Fork([&] {
      MaterialStore store;
      store.DataFile = file;
      // Each appends under one lock held over its count and its append, as
      // the command-line tools do.
      DataFileLock lock(store);
      // The number holds just while the lock does: without it, two processes could both count 2
      // materials and both append as number 3.
      const int k = CountMaterials(store) + 1;
      PutNewMaterial(store, k);
      // The name tells which process wrote the material.
      store.MaterialNames[k] = "P" + std::to_string(i);
      AppendMaterial(store, k);
    });
  }
  for (const pid_t child : children) EXPECT_EQ(WaitFor(child), 0);
  MaterialStore store;
  store.DataFile = file;
  // The loops below read as many names as there were processes, so a wrong count stops the test
  // here.
  ASSERT_EQ(CountMaterials(store), kProcesses);
  LoadMaterialNames(store);
  for (int i = 0; i < kProcesses; ++i) {
    int found = 0;
    // Adds 1 for each match. The order depends on who got the lock first, so the whole list is
    // searched: 0 means a lost append, 2 a doubled one.
    for (int k = 1; k <= kProcesses; ++k) found += store.MaterialNames[k] == "P" + std::to_string(i);
    EXPECT_EQ(found, 1) << i;
  }
  EXPECT_FALSE(HasSwapFile(folder.path()));
}

}  // namespace
}  // namespace kvt
