// Scripted runs of the material editor on a data file in a scratch folder:
// the keys come from a key script, the checks read the snapshots, the tables
// and the file's bytes.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/material.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "state/program_state.h"
#include "store/material_text.h"
#include "support/data_file_builder.h"
#include "support/scratch_folder.h"

namespace kvt::test {

// The headless back end, plus the data file's bytes at every snapshot: what
// the file held while the program waited with that screen shown.
class FileWatchingBackend : public Backend {
 public:
  FileWatchingBackend(HeadlessBackend& inner, std::filesystem::path file) : inner_(inner), file_(std::move(file)) {}
  void present(const Screen& screen) override { inner_.present(screen); }
  KeyStroke waitKey(const Screen& screen) override;
  bool keyAvailable(const Screen& screen) override { return inner_.keyAvailable(screen); }
  void pause(int ms, const Screen& screen) override { inner_.pause(ms, screen); }
  GraphicsAdapter graphicsAdapter() const override { return inner_.graphicsAdapter(); }

  std::map<std::string, std::optional<std::string>, std::less<>> fileAtSnap;
  // Bytes another program writes into the file right after `snap NAME`.
  std::map<std::string, std::string, std::less<>> changeAtSnap;

 private:
  HeadlessBackend& inner_;
  std::filesystem::path file_;
};

// One run: a data file (or none), a key script, then MaterialEditor or the
// whole program.
class EditorRun {
 public:
  // `file`: the data file's bytes; nothing for a missing file.
  EditorRun(std::optional<std::string> file, std::string_view script);

  void RunEditor();   // MaterialEditor, as the third menu item calls it
  void RunProgram();  // the whole program from its title screen

  // The screen at `snap NAME`; fails the test when there is no such snapshot.
  const Screen& Snap(std::string_view name) const;
  std::optional<std::string> FileBytes() const;
  bool SwapFileExists() const;
  bool ScriptUsedUp() const { return headless_.scriptUsedUp(); }
  // The data file's bytes at `snap NAME`.
  std::optional<std::string> FileAtSnap(std::string_view name) const;
  // Another program writes `bytes` into the data file right after `snap NAME`.
  void ChangeFileAtSnap(std::string name, std::string bytes) {
    watching_.changeAtSnap[std::move(name)] = std::move(bytes);
  }
  // The screen now, after the run.
  const Screen& ScreenNow() const { return platform_.screen(); }

  ProgramState state;

 private:
  ScratchFolder folder_;
  HeadlessBackend headless_;
  FileWatchingBackend watching_;
  Platform platform_;
};

// Cells of one screen row, 1-based inclusive columns, as code page 852 bytes.
std::string CellText(const Screen& screen, int row, int firstColumn, int lastColumn);
// The attribute bytes of those cells.
std::vector<std::uint8_t> CellAttributes(const Screen& screen, int row, int firstColumn, int lastColumn);

// A material for fixtures: row r holds f = f1 * r, eps' and eps'' + r / 100.
Material SampleMaterial(std::string name, double f1, double epsReal, double epsImag);
// Hand-written materials named M1, M2, ... with distinct values.
std::vector<Material> SampleMaterials(int count);
std::string HandWrittenFile(const std::vector<Material>& materials);

// Script pieces.
std::string Typed(std::string_view text);  // "text" Enter
// Space, then each value typed and ended with Enter.
std::string ColumnEntry(const std::vector<std::string>& values);
std::vector<std::string> Repeated(std::string_view value, int count = RowsPerMaterial);
// From the name selected in NewMaterialDialog: the name, then all three columns.
std::string CompleteNewMaterial(std::string_view name, std::string_view f, std::string_view epsReal,
                                std::string_view epsImag);

}  // namespace kvt::test
