/*
 * Plays a key script against the editor or the whole program, with KVT.DAT in a scratch folder,
 * and gives the checks access to what came out. Each wait for a key goes through
 * FileWatchingBackend, which ties the file's bytes to the snapshots taken during that wait; Snap
 * and FileAtSnap later look up both by the same name. Planned file changes must be set before
 * RunEditor or RunProgram, since the run uses up the script. The free functions make data files
 * and script pieces to pass to the constructor.
 */
#include "editor_harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/main_loop.h"
#include "editor/material_editor.h"
#include "store/row_writer.h"

namespace kvt::test {

namespace {
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
}  // namespace

// The bytes are read before the inner wait and serve for the snapshots it adds, those from index
// snapsBefore on. With 2 snapshots before and 4 after, entries 2 and 3 are recorded.
KeyStroke FileWatchingBackend::waitKey(const Screen& screen) {
  const std::optional<std::string> bytes = ReadFile(file_);
  const std::size_t snapsBefore = inner_.snapshots().size();
  const auto noteSnapshots = [&] {
    for (std::size_t i = snapsBefore; i < inner_.snapshots().size(); ++i) {
      fileAtSnap[inner_.snapshots()[i].name] = bytes;
      const auto change = changeAtSnap.find(inner_.snapshots()[i].name);
      if (change != changeAtSnap.end()) {
        // A new file, as another program's rewrite makes it.
        std::filesystem::remove(file_);
        // The unnamed stream is destroyed at the end of this statement, so the file is complete
        // and closed before the key reaches the program.
        std::ofstream(file_, std::ios::binary) << change->second;
      }
    }
  };
  try {
    const KeyStroke key = inner_.waitKey(screen);
    noteSnapshots();
    return key;
  } catch (...) {
    // A script may end in a snap, and the wait then throws for want of a key; without this call
    // that last snapshot would have no entry in fileAtSnap.
    noteSnapshots();
    throw;
  }
}

// The order of the members in the class matters: folder_ comes before watching_, which needs its
// path, headless_ before watching_, and watching_ before platform_, which is built on it.
EditorRun::EditorRun(std::optional<std::string> file, std::string_view script)
    : headless_(ParseKeyScript(script), {}), watching_(headless_, folder_.path() / "KVT.DAT"), platform_(watching_) {
  state.store.DataFile = folder_.path() / "KVT.DAT";
  if (file) WriteBytes(state.store.DataFile, *file);
}

void EditorRun::RunEditor() {
  platform_.console.SetTextWindow(1, 1, Screen::Columns, Screen::Rows);
  MaterialEditor(state, platform_);
}

void EditorRun::RunProgram() { kvt::RunProgram(state, platform_); }

const Screen& EditorRun::Snap(std::string_view name) const {
  const Screen* screen = headless_.snapshot(name);
  if (screen == nullptr) {
    ADD_FAILURE() << "no snapshot " << name;
    // ADD_FAILURE does not stop the test, so the caller gets a static screen, which stays valid
    // after the return.
    static const Screen kBlank;
    return kBlank;
  }
  return *screen;
}

// An empty result also stands for a file that could not be opened at that snapshot; only an
// unknown name fails the test.
std::optional<std::string> EditorRun::FileAtSnap(std::string_view name) const {
  const auto found = watching_.fileAtSnap.find(name);
  if (found == watching_.fileAtSnap.end()) {
    ADD_FAILURE() << "no snapshot " << name;
    return std::nullopt;
  }
  return found->second;
}

std::optional<std::string> EditorRun::FileBytes() const { return ReadFile(state.store.DataFile); }

bool EditorRun::SwapFileExists() const {
  // Each process has its own swap file, Swapfile.<pid>.$$$; none may be left.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("Swapfile.") && name.ends_with(".$$$")) return true;
  }
  return false;
}

std::string CellText(const Screen& screen, int row, int firstColumn, int lastColumn) {
  std::string text;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    text += static_cast<char>(screen.character(column - 1, row - 1));
  }
  return text;
}

std::vector<std::uint8_t> CellAttributes(const Screen& screen, int row, int firstColumn, int lastColumn) {
  std::vector<std::uint8_t> attributes;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    attributes.push_back(screen.attribute(column - 1, row - 1));
  }
  return attributes;
}

Material SampleMaterial(std::string name, double f1, double epsReal, double epsImag) {
  Material material{std::move(name), {}};
  for (int r = 1; r <= RowsPerMaterial; ++r) {
    material.points[r] = {f1 * r, epsReal + r / 100.0, epsImag + r / 100.0};
  }
  return material;
}

std::vector<Material> SampleMaterials(int count) {
  std::vector<Material> materials;
  for (int i = 1; i <= count; ++i) {
    materials.push_back(SampleMaterial("M" + std::to_string(i), 10.0 * i, i, i / 10.0));
  }
  return materials;
}

std::string HandWrittenFile(const std::vector<Material>& materials) { return DataFileText(materials, HandWrittenText); }

std::string Typed(std::string_view text) { return "\"" + std::string(text) + "\" Enter "; }

// The blank at the end of each piece lets scripts be joined by plain concatenation.
std::string ColumnEntry(const std::vector<std::string>& values) {
  std::string script = "Space ";
  for (const std::string& value : values) script += Typed(value);
  return script;
}

std::vector<std::string> Repeated(std::string_view value, int count) {
  return std::vector<std::string>(static_cast<std::size_t>(count), std::string(value));
}

std::string CompleteNewMaterial(std::string_view name, std::string_view f, std::string_view epsReal,
                                std::string_view epsImag) {
  return "Space " + Typed(name) + "Right " + ColumnEntry(Repeated(f)) + "Right " + ColumnEntry(Repeated(epsReal)) +
         "Right " + ColumnEntry(Repeated(epsImag));
}

}  // namespace kvt::test
