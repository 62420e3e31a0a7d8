// The back end for tests and scripted screenshots: keys come from a key
// script, snapshots go to a folder, pauses take no time.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/folder_output.h"
#include "platform/backend.h"
#include "platform/headless/key_script.h"

namespace kvt {

// Thrown when the program waits for a key and the script has none left.
class KeyScriptExhausted : public std::runtime_error {
 public:
  KeyScriptExhausted() : std::runtime_error("the key script is used up") {}
};

class HeadlessBackend : public Backend {
 public:
  // Snapshots are written into `snapDir` as they are taken, each file whole
  // (none kept in memory when it is given).
  HeadlessBackend(std::vector<ScriptItem> script, std::filesystem::path snapDir,
                  GraphicsAdapter adapter = GraphicsAdapter::Vga);
  ~HeadlessBackend() override;

  // From now on snapshots go into the building folder of `snapshots` and
  // appear in its folder together, at PutSnapshotsInPlace; a snapshot that
  // cannot be written ends them all (the error, told of the file at its
  // place, is thrown from the key wait), and so does the back end's end
  // without PutSnapshotsInPlace.
  void CollectSnapshotsIn(std::unique_ptr<FolderOutput> snapshots);

  // Puts the run's snapshots in place (nothing when there is no folder, or
  // a snapshot failed). Throws FileError; nothing of them is in place then.
  void PutSnapshotsInPlace();

  void present(const Screen&) override {}
  KeyStroke waitKey(const Screen& screen) override;
  bool keyAvailable(const Screen& screen) override;
  void pause(int, const Screen&) override {}
  GraphicsAdapter graphicsAdapter() const override { return adapter_; }
  void setSnapshotState(SnapshotStateProvider provider) override { stateProvider_ = std::move(provider); }

  struct Snapshot {
    std::string name;
    Screen screen;
    std::string state;  // the screen's state text, when it gave one (else empty)
  };
  // Snapshots taken so far, in order; kept in memory when no folder is given.
  const std::vector<Snapshot>& snapshots() const { return snapshots_; }
  const Screen* snapshot(std::string_view name) const;
  // The state text taken with snapshot `name`; nullptr when there is none.
  const std::string* snapshotState(std::string_view name) const;
  bool scriptUsedUp() const { return next_ >= script_.size() && typedAhead_.empty(); }

 private:
  void PressTypedAhead();
  void TakeSnapshot(const Screen& screen, const std::string& name, const std::string& state);

  std::vector<ScriptItem> script_;
  std::size_t next_ = 0;
  std::size_t typedPos_ = 0;  // in the ScriptTyped at next_
  std::deque<KeyStroke> typedAhead_;
  std::filesystem::path snapDir_;
  std::unique_ptr<FolderOutput> snapFolder_;
  GraphicsAdapter adapter_;
  std::vector<Snapshot> snapshots_;
  SnapshotStateProvider stateProvider_;
};

}  // namespace kvt
