// A headless run's snapshot folder: the run's snapshots appear together when
// it ends, or, when it is killed, none of them; what a killed run left goes
// with the next run into the same folder. The user's own files stay.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/folder_output.h"
#include "platform/headless/headless_backend.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Plays "snap one snap two Esc" with its snapshots collected in `folder`;
// `killed`: the process dies after the snapshots, before the run's end.
void PlaySnapshots(const fs::path& folder, bool killed) {
  const auto play = [&](HeadlessBackend& backend) {
    backend.CollectSnapshotsIn(std::make_unique<FolderOutput>(
        folder, Durability::Scratch, PosixFiles(), FolderOutput::Parents::Make, FolderOutput::Staging::BesideEachFile));
    backend.waitKey(Screen{});
  };
  if (!killed) {
    HeadlessBackend backend(ParseKeyScript("snap one snap two Esc"), {});
    play(backend);
    backend.PutSnapshotsInPlace();
    return;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    HeadlessBackend backend(ParseKeyScript("snap one snap two Esc"), {});
    play(backend);
    ::_exit(0);  // as a kill: no clean-up at all
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// The entries of `folder` and of the folder that holds it, by name.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::path& place : {folder.parent_path(), folder}) {
    if (!fs::exists(place)) continue;
    for (const auto& entry : fs::directory_iterator(place)) {
      names.push_back((place == folder ? "snaps/" : "") + entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SnapshotFolder, ARunsSnapshotsAppearAtItsEndOrNotAtAll) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "into a folder that is there" : "a new folder");
    test::ScratchFolder scratch;
    const fs::path snaps = scratch / "shots" / "snaps";
    std::vector<std::string> before;
    if (existed) {
      fs::create_directories(snaps);
      WriteBytes(snaps / "one.txt", "old");
      WriteBytes(snaps / "notes.md", "the user's");
      before = Entries(snaps);
    }

    PlaySnapshots(snaps, true);
    std::vector<std::string> visible;
    for (const std::string& name : Entries(snaps)) {
      if (!fs::path(name).filename().string().starts_with(".")) visible.push_back(name);
    }
    EXPECT_EQ(visible, before) << "a killed run shows nothing";
    if (existed) {
      EXPECT_EQ(ReadBytes(snaps / "one.txt"), "old");
    }

    PlaySnapshots(snaps, false);
    std::vector<std::string> after = {"snaps", "snaps/one.attr", "snaps/one.txt", "snaps/two.attr", "snaps/two.txt"};
    if (existed) after.push_back("snaps/notes.md");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(Entries(snaps), after) << "whole, and what the killed run left is gone";
    EXPECT_EQ(ReadBytes(snaps / "one.txt").size(), 25u * 81u);
  }
}

}  // namespace
}  // namespace kvt
