// The lab file where others can reach it: links, FIFOs and foreign files at
// its name or beside it, a nearly full disk while it is made, a kill during
// its making, a read-only folder, and damage of its bytes. Each is refused by
// name before SQLite touches it, or leaves the file whole.
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lab/lab_file.h"
#include "support/child_as_user.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;
using test::InChildAs;
using test::ReadBytes;
using test::WriteBytes;

// The unprivileged user the command runs as when the tests run as root.
constexpr uid_t kNobody = 65534;
// Owner of the planted entries. It must differ from both root and kNobody, or the entries would
// count as the user's own.
constexpr uid_t kOther = 12346;

// A measurement whose row i has f = 1000.25 + i. No value in a row is a whole number, which SQLite
// may store as an integer, so each f can be found in the file as the 8 bytes StoredDouble makes.
Measurement Rows(const std::string& sample, int rows) {
  Measurement m;
  m.sample = sample;
  m.temperatureK = 300.0;
  m.sourceName = sample + ".txt";
  m.sourceHash = std::string(64, 'c');
  for (int i = 0; i < rows; ++i) m.rows.push_back({1000.25 + i, 3.5, 0.125});
  return m;
}

// The folders of one run: a victim lab file that must stay untouched, and a shared folder in which
// others may create entries.
struct Scene {
  fs::path base;
  uid_t user;  // who runs the command
  bool root;
  fs::path shared() const { return base / "shared"; }
  fs::path victim() const { return base / "victim" / "lab.sqlite"; }
  // Does nothing without root, as only root can give files away. lchown changes a link itself;
  // chown would follow it and change the owner of its target.
  void Own(const fs::path& entry, uid_t owner) const {
    if (root) {
      ASSERT_EQ(::lchown(entry.c_str(), owner, owner), 0) << entry;
    }
  }
};

// One arrangement of files and the words its refusal must contain.
struct PlaceCase {
  const char* label;
  bool needsRoot;
  // Plain function pointers, so the lambdas in the table cannot capture; all they need comes
  // through the Scene.
  fs::path (*arrange)(const Scene&);  // the lab file to open
  const char* refusal;
};

// Builds a lab file that is sound and the user's own, then lets make put something at its name
// plus suffix. The entry beside it is thus the only reason left for a refusal.
fs::path SideFile(const Scene& s, const char* suffix, const std::function<void(const fs::path&)>& make) {
  const fs::path lab = s.base / "mine.sqlite";
  fs::copy_file(s.victim(), lab);
  s.Own(lab, s.user);
  make(lab.string() + suffix);
  return lab;
}

const PlaceCase kPlaces[] = {
    {"another's link in a shared folder", true,
     [](const Scene& s) {
       // The victim file is writable by everyone, so following this link would succeed; only a
       // check of the link's owner stops it.
       fs::create_symlink(s.victim(), s.shared() / "lab.sqlite");
       s.Own(s.shared() / "lab.sqlite", kOther);
       return s.shared() / "lab.sqlite";
     },
     "symbolic link another user made in a shared folder"},
    {"another's folder in a shared folder", true,
     [](const Scene& s) {
       fs::create_directory(s.shared() / "labs");
       // Open to everyone, and the lab file inside belongs to the user, so neither permissions nor
       // the file's owner can cause the refusal, only the folder's owner.
       fs::permissions(s.shared() / "labs", fs::perms(0777));
       fs::copy_file(s.victim(), s.shared() / "labs" / "lab.sqlite");
       s.Own(s.shared() / "labs" / "lab.sqlite", s.user);
       s.Own(s.shared() / "labs", kOther);
       return s.shared() / "labs" / "lab.sqlite";
     },
     "folder another user made"},
    {"another's log beside it", true,
     [](const Scene& s) {
       return SideFile(s, "-wal", [&](const fs::path& p) {
         WriteBytes(p, std::string(4096, 'w'));
         s.Own(p, kOther);
       });
     },
     "belongs to another user"},
    {"FIFO as its journal", false,
     [](const Scene& s) { return SideFile(s, "-journal", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }); },
     "-journal is a FIFO"},
    {"FIFO as its log", false,
     [](const Scene& s) { return SideFile(s, "-wal", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }); },
     "-wal is a FIFO"},
    {"link as its log index", false,
     [](const Scene& s) {
       return SideFile(s, "-shm", [&](const fs::path& p) {
         fs::create_symlink("/dev/null", p);
         // The link is the user's own, so it is refused for being a link and not for its owner.
         s.Own(p, s.user);
       });
     },
     "-shm is a symbolic link"},
    {"FIFO as the lab file", false,
     [](const Scene& s) {
       ::mkfifo((s.base / "fifo.sqlite").c_str(), 0666);
       return s.base / "fifo.sqlite";
     },
     "is a FIFO (named pipe), not a lab file"},
};

// Runs each arrangement for each user, once reading and once writing, in a fresh folder, and
// checks both the refusal and that the victim file kept its bytes.
TEST(LabFileSafety, NothingAnotherUserPutInTheWayIsOpened) {
  const bool root = ::geteuid() == 0;
  std::vector<uid_t> users = {::geteuid()};
  // Root passes permission checks that stop others, so as root the cases run for root and for an
  // ordinary user.
  if (root) users.push_back(kNobody);
  for (const uid_t user : users) {
    for (const PlaceCase& c : kPlaces) {
      if (c.needsRoot && !root) continue;  // only root can give an entry another owner
      for (const LabFile::Access access : {LabFile::Access::Read, LabFile::Access::Write}) {
        SCOPED_TRACE(std::string(c.label) + ", uid " + std::to_string(user) +
                     (access == LabFile::Access::Read ? ", reading" : ", writing"));
        test::ScratchFolder folder;
        const Scene s{folder.path(), user, root};
        // The child may run as another user and has to get through this folder. Permissions are
        // set separately here and below because the umask can trim those given at creation.
        fs::permissions(s.base, fs::perms(0777));
        fs::create_directory(s.victim().parent_path());
        fs::permissions(s.victim().parent_path(), fs::perms(0777));
        // The temporary LabFile is gone at the end of the statement, before the file is copied or
        // its bytes are taken.
        LabFile::Open(s.victim(), LabFile::Access::Write).Add(Rows("victim", 10));
        fs::permissions(s.victim(), fs::perms(0666));
        fs::create_directory(s.shared());
        // The sticky bit makes it a folder like /tmp: everyone may create entries, but only an
        // entry's owner, the folder's owner or root may remove or rename them.
        fs::permissions(s.shared(), fs::perms(01777));
        const std::string before = ReadBytes(s.victim());
        // Arranged by the test process itself, before the child changes user, because giving
        // entries to kOther takes root.
        const fs::path lab = c.arrange(s);

        // The child's answer is the message of the exception it ended with, or empty if it threw
        // none.
        const std::string answer = InChildAs(user, [&] {
          ::alarm(10);  // a FIFO opened by SQLite would hang here
          LabFile file = LabFile::Open(lab, access);
          // The victim holds one measurement, number 1. Had the open reached it, this would delete
          // it and the checks below would notice.
          if (access == LabFile::Access::Write) file.Remove(1);
          file.List();
        });
        EXPECT_NE(answer.find(c.refusal), std::string::npos) << answer;
        EXPECT_EQ(ReadBytes(s.victim()), before);
        EXPECT_EQ(LabFile::Open(s.victim(), LabFile::Access::Read).List().size(), 1u);
      }
    }
  }
}

// However little room is left on the disk, a new lab file is there whole or
// not at all, and nothing of its making stays beside it. The disk is a small
// file system of the test's own (root only: it is mounted in a mount space
// of the child's, gone with it).
TEST(LabFileSafety, ANewLabFileOnANearlyFullDiskIsWholeOrAbsent) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  test::ScratchFolder folder;
  const fs::path disk = folder / "disk";
  fs::create_directory(disk);
  // The verdicts are gathered in the child, where the mounts are visible, and come back as the
  // text of the exception thrown at its end.
  const std::string verdicts = InChildAs(::geteuid(), [&] {
    // Making the mounts private keeps those below from spreading to the rest of the system, since
    // a new mount space can still share its mounts with the old one.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      throw CommandError("no mount space");
    }
    std::string all;
    // Steps from far too little room to plenty, so that the disk fills up at different points of
    // the creation.
    for (int free = 16; free <= 160; free += 8) {
      if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) throw CommandError("no mount");
      // Takes all but `free` KiB of the 256: 240 KiB at the first step, 96 KiB at the last.
      WriteBytes(disk / "fill", std::string(static_cast<std::size_t>(256 - free) * 1024, '\0'));
      const fs::path lab = disk / "lab.sqlite";
      std::string verdict = "absent";
      try {
        // Running out of room is allowed to throw. What counts is the state of the disk
        // afterwards, examined below.
        LabFile::Open(lab, LabFile::Access::Write).Add(Rows("first", 300));
      } catch (const LabFileError&) {
      }
      if (fs::exists(lab)) {
        try {
          // Opened again as a later command would. The handle lives only inside this block, so
          // nothing keeps the disk busy when it is unmounted.
          const LabFile file = LabFile::Open(lab, LabFile::Access::Write);
          for (const LabEntry& entry : file.List()) {
            if (file.Get(entry.id)->measurement.rows.size() != 300) verdict = "rows lost";
          }
          // Still "absent" here means that no entry lacked rows. A file without entries is whole
          // too: it was made, and only the Add found no room.
          if (verdict == "absent") verdict = "whole";
        } catch (const LabFileError& error) {
          verdict = std::string("damaged: ") + error.what();
        }
      } else {
        // Without a lab file, the filler must be the only thing on the disk; anything else is
        // named in the verdict.
        for (const auto& item : fs::directory_iterator(disk)) {
          if (item.path().filename() != "fill") verdict += " but " + item.path().filename().string() + " left";
        }
      }
      all += std::to_string(free) + "K " + verdict + "\n";
      ::umount(disk.c_str());
    }
    // Not an error but the way the result leaves the child.
    throw CommandError(all);
  });
  SCOPED_TRACE(verdicts);
  EXPECT_EQ(verdicts.find("damaged"), std::string::npos);
  EXPECT_EQ(verdicts.find("left"), std::string::npos);
  EXPECT_EQ(verdicts.find("lost"), std::string::npos);
  // Both outcomes have to occur, or the range of sizes misses the point where room runs out. These
  // two checks also fail if mounting did not work, as the text then holds neither word.
  EXPECT_NE(verdicts.find("absent"), std::string::npos) << "a disk too full to make one";
  EXPECT_NE(verdicts.find("whole"), std::string::npos) << "some room is enough";
}

TEST(LabFileSafety, WhatAKilledCreationLeftIsClearedAway) {
  test::ScratchFolder folder;
  const fs::path lab = folder / "lab.sqlite";
  // A process number no process has now.
  pid_t dead = ::fork();
  // _exit ends the child without running the exit handlers it inherited. The waitpid after it
  // matters: an unreaped child would still occupy its process number.
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  // The process number at the end of the name tells whether the maker still lives; only then can
  // leftovers be told from a creation under way.
  const std::string stale = "lab.sqlite.new-" + std::to_string(dead);
  for (const char* suffix : {"", "-journal", "-wal"}) WriteBytes(folder / (stale + suffix), "half made");
  // Ends in no process number, so it cannot be such a leftover and has to survive.
  WriteBytes(folder / "lab.sqlite.new-x", "not ours to remove");

  LabFile::Open(lab, LabFile::Access::Write).Add(Rows("one", 3));
  std::vector<std::string> left;
  for (const auto& item : fs::directory_iterator(folder.path())) left.push_back(item.path().filename().string());
  // A directory iterator returns entries in no particular order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"lab.sqlite", "lab.sqlite.new-x"}));
}

// Only an ordinary user is kept out of a folder by its permissions.
TEST(LabFileSafety, ALabFileInAReadOnlyFolderCanBeReadButNotWritten) {
  const uid_t user = ::geteuid() == 0 ? kNobody : ::geteuid();
  test::ScratchFolder folder;
  fs::permissions(folder.path(), fs::perms(0755));
  const fs::path shelf = folder / "shelf";
  fs::create_directory(shelf);
  // Has to be made before the folder loses its write permission.
  LabFile::Open(shelf / "lab.sqlite", LabFile::Access::Write).Add(Rows("kept", 7));
  if (::geteuid() == 0) {
    // File and folder both go to the user who opens them, so that ownership cannot be what stops
    // the write.
    ASSERT_EQ(::chown((shelf / "lab.sqlite").c_str(), user, user), 0);
    ASSERT_EQ(::chown(shelf.c_str(), user, user), 0);
  }
  fs::permissions(shelf, fs::perms(0555));
  const std::string before = ReadBytes(shelf / "lab.sqlite");

  // An empty answer means that the child threw nothing: the list and all 7 rows were read without
  // writing to the folder.
  EXPECT_EQ(InChildAs(user,
                      [&] {
                        const LabFile lab = LabFile::Open(shelf / "lab.sqlite", LabFile::Access::Read);
                        if (lab.List().size() != 1 || lab.Get(1)->measurement.rows.size() != 7)
                          throw CommandError("wrong");
                      }),
            "");
  const std::string writing =
      InChildAs(user, [&] { LabFile::Open(shelf / "lab.sqlite", LabFile::Access::Write).Add(Rows("more", 1)); });
  EXPECT_NE(writing.find("nothing was written"), std::string::npos) << writing;
  EXPECT_EQ(ReadBytes(shelf / "lab.sqlite"), before);
  // Entries can be removed only from a writable folder, so an ordinary user could not clear the
  // scratch folder without this.
  fs::permissions(shelf, fs::perms(0755));
}

// The 8 bytes of a double as SQLite stores it (big-endian).
std::string StoredDouble(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::string bytes(8, '\0');
  // Byte 0 takes the top 8 bits (shift 56), byte 7 the lowest (shift 0). For 1000.25 the bytes are
  // 40 8F 42 followed by five zeros.
  for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (56 - 8 * i));
  return bytes;
}

// Edits single bytes of a sound lab file. Structural damage must stop the open for writing with
// the file unchanged; a bad value inside a well-formed row must be reported once its measurement
// is read.
TEST(LabFileSafety, DamageIsRefusedByNameBeforeAnyWriteOrWhenRead) {
  struct Damage {
    const char* label;
    void (*apply)(std::string& bytes);
    bool foundBeforeWriting;  // else found when the measurement is read
  };
  // Row k (from 0) of the fixture: its record header and body start 8 bytes
  // before its f (header length, five types, measurement id, position).
  static const auto rowF = [](std::string& bytes, int k) {
    // Finds the first match in the file. Both measurements of the fixture hold the same
    // frequencies, so the row may belong to either.
    const std::size_t at = bytes.find(StoredDouble(1000.25 + k));
    EXPECT_NE(at, std::string::npos);
    return at;
  };
  // Counting back from f, the position is at -1, the measurement id at -2 and the type of f at -5,
  // where 0 means NULL. Position 90 puts row 20 out of order among its neighbours. Dividing by
  // 4096 and multiplying again gives the start of the row's page, whose first byte is the page
  // type. The top bit of f's first byte is its sign, and eps' starts 8 bytes after f.
  const Damage damages[] = {
      {"a row's f made NULL", [](std::string& b) { b[rowF(b, 20) - 5] = 0; }, true},
      {"rows out of key order", [](std::string& b) { b[rowF(b, 20) - 1] = 90; }, true},
      {"a page that is no page", [](std::string& b) { b[(rowF(b, 20) / 4096) * 4096] = 0x33; }, true},
      {"the file cut short", [](std::string& b) { b.resize(b.size() - 4096); }, true},
      {"a negative frequency", [](std::string& b) { b[rowF(b, 5)] = static_cast<char>(b[rowF(b, 5)] | 0x80); }, false},
      {"a value that is no number", [](std::string& b) { b.replace(rowF(b, 7) + 8, 8, StoredDouble(std::nan(""))); },
       false},
      {"a tiny value from nowhere", [](std::string& b) { b.replace(rowF(b, 9), 8, StoredDouble(5.1e-308)); }, false},
  };
  test::ScratchFolder folder;
  const fs::path sound = folder / "sound.sqlite";
  {
    // Closed at the end of this block, before the bytes are read, so that the main file holds
    // everything and no log is needed beside it.
    LabFile lab = LabFile::Open(sound, LabFile::Access::Write);
    lab.Add(Rows("one", 40));
    lab.Add(Rows("two", 400));
  }
  const std::string fixture = ReadBytes(sound);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.label);
    const fs::path file = folder / "damaged.sqlite";
    std::string bytes = fixture;
    d.apply(bytes);
    // Guards against an edit that changes nothing, which would make the case meaningless.
    ASSERT_NE(bytes, fixture);
    WriteBytes(file, bytes);
    try {
      LabFile lab = LabFile::Open(file, LabFile::Access::Write);
      EXPECT_FALSE(d.foundBeforeWriting) << "opened for writing";
      // Damage to one row's values must not keep new measurements from being added.
      lab.Add(Rows("three", 2));
      // Found when read: by name, with what to do.
      try {
        // Both are read because the damaged row may be in either; whichever holds it has to throw.
        lab.Get(1);
        lab.Get(2);
        ADD_FAILURE() << "read without a word";
      } catch (const LabFileError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string() + ": the lab file is damaged (measurement "),
                  std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("kvt lab remove"), std::string::npos) << error.what();
      }
    } catch (const LabFileError& error) {
      EXPECT_TRUE(d.foundBeforeWriting) << error.what();
      // The message has to begin with the file's path, hence position 0.
      EXPECT_EQ(std::string(error.what()).find(file.string()), 0u) << error.what();
      EXPECT_NE(std::string(error.what()).find("nothing was written"), std::string::npos) << error.what();
      EXPECT_EQ(ReadBytes(file), bytes) << "not a byte written";
    }
    fs::remove(file);
    // A log left from one case would be applied to the next file of the same name. Removing a file
    // that does not exist is no error.
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
  }
}

}  // namespace
}  // namespace kvt
