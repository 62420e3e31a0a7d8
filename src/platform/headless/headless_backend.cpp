/*
 * Plays a key script as the program's keyboard and keeps the screen at every snap it reaches.
 * next_ walks through the items, while typed-ahead keys wait in a queue that is emptied before
 * waitKey goes on to a later item. Snapshots are taken only inside waitKey: into the building
 * folder when there is one, else straight into snapDir_, else, with that path empty, into memory.
 * CollectSnapshotsIn must therefore come before the waits whose snapshots it is to hold, and
 * PutSnapshotsInPlace after them.
 */
#include "platform/headless/headless_backend.h"

#include <utility>

#include "platform/snapshot.h"

namespace kvt {

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, std::filesystem::path snapDir, GraphicsAdapter adapter)
    : script_(std::move(script)), snapDir_(std::move(snapDir)), adapter_(adapter) {}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::CollectSnapshotsIn(std::unique_ptr<FolderOutput> snapshots) {
  snapFolder_ = std::move(snapshots);
  snapDir_ = snapFolder_ ? snapFolder_->folder() : std::filesystem::path();
}

void HeadlessBackend::PutSnapshotsInPlace() {
  if (!snapFolder_) return;
  // Moved out first, so that the member is empty even when Commit throws and a second call does
  // nothing.
  const std::unique_ptr<FolderOutput> folder = std::move(snapFolder_);
  folder->Commit();
}

void HeadlessBackend::TakeSnapshot(const Screen& screen, const std::string& name, const std::string& state) {
  if (!snapFolder_) {
    WriteSnapshot(screen, snapDir_, name);
    if (!state.empty()) WriteSnapshotState(state, snapDir_, name);
    return;
  }
  try {
    for (const SnapshotFile& file : SnapshotFiles(screen, name)) snapFolder_->Write(file.name, file.content);
    if (!state.empty()) snapFolder_->Write(name + ".json", state);
  } catch (const FileError& error) {
    // Must come before the reset, which destroys the object that translates the error.
    const FileError atPlace = snapFolder_->AtPlace(error);
    snapFolder_.reset();  // none of this run's snapshots lands, nor any later one
    snapDir_.clear();
    throw atPlace;
  }
}

// Takes only the groups standing at next_: in "snap a { Up }" the snap holds Up back until waitKey
// has passed it.
void HeadlessBackend::PressTypedAhead() {
  while (next_ < script_.size()) {
    const auto* group = std::get_if<ScriptTypeAhead>(&script_[next_]);
    if (group == nullptr) break;
    typedAhead_.insert(typedAhead_.end(), group->keys.begin(), group->keys.end());
    ++next_;
  }
}

const Screen* HeadlessBackend::snapshot(std::string_view name) const {
  // Of two snapshots with one name the first is found. The pointer leads into snapshots_, so a
  // later snap kept in memory may invalidate it.
  for (const auto& snap : snapshots_) {
    if (snap.name == name) return &snap.screen;
  }
  return nullptr;
}

const std::string* HeadlessBackend::snapshotState(std::string_view name) const {
  for (const auto& snap : snapshots_) {
    if (snap.name == name) return snap.state.empty() ? nullptr : &snap.state;
  }
  return nullptr;
}

bool HeadlessBackend::keyAvailable(const Screen&) {
  PressTypedAhead();
  return !typedAhead_.empty();
}

KeyStroke HeadlessBackend::waitKey(const Screen& screen) {
  PressTypedAhead();
  // The program blocks here: snapshots show the screen as the user sees it now.
  while (typedAhead_.empty()) {
    if (next_ >= script_.size()) throw KeyScriptExhausted();
    if (const auto* typed = std::get_if<ScriptTyped>(&script_[next_])) {
      // next_ stays on the string until its last character: "ab" gives a, then b, and only then
      // moves on.
      const auto c = static_cast<std::uint8_t>(typed->characters[typedPos_++]);
      if (typedPos_ >= typed->characters.size()) {
        typedPos_ = 0;
        ++next_;
      }
      return CharacterKey(c);
    }
    const ScriptItem& item = script_[next_++];
    if (const auto* snap = std::get_if<ScriptSnap>(&item)) {
      std::string state = stateProvider_ ? stateProvider_() : std::string();
      if (!snapDir_.empty()) {
        TakeSnapshot(screen, snap->name, state);
      } else {
        snapshots_.push_back({snap->name, screen, std::move(state)});
      }
    } else if (const auto* key = std::get_if<ScriptKey>(&item)) {
      return key->key;
    } else {
      const auto& group = std::get<ScriptTypeAhead>(item);
      typedAhead_.insert(typedAhead_.end(), group.keys.begin(), group.keys.end());
    }
  }
  const KeyStroke key = typedAhead_.front();
  typedAhead_.pop_front();
  return key;
}

}  // namespace kvt
