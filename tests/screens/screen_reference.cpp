/*
 * Compares screens with the reference files of a folder and rewrites those files on request. For
 * each snapshot and kind of file, MatchesReferences asks Difference for a description of the
 * mismatch, collects the descriptions into one failure message and leaves the actual screen beside
 * the reference. Shown decides which kinds a snapshot has, and ExpectedFiles builds on it, so
 * checking and rewriting agree on which files belong in the folder. Text and attributes are
 * compared by bytes, pictures by the colours shown, and JSON state with a small tolerance for
 * numbers. The snapshots hold plain pointers to their screens, which must stay valid during the
 * call.
 */
#include "screens/screen_reference.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "files/whole_file.h"
#include "platform/png_file.h"
#include "platform/snapshot.h"

namespace kvt::test {

namespace {

namespace fs = std::filesystem;

// Each entry is both the file's ending and the key that Shown, WriteActual and Difference test. A
// new kind needs a branch in all three: without one it counts as always shown, is compared with
// the state text and is never written.
const char* const kKinds[] = {".txt", ".attr", ".png", ".json"};

// Binary mode keeps line ends as stored, since the caller compares bytes.
std::optional<std::string> ReadIfThere(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A final line break yields no extra empty line, so "a" and "a\n" give the same lines. That is why
// the two difference functions can run through without finding one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The code points of a UTF-8 line; a byte that starts no sequence counts as one.
std::vector<char32_t> CodePoints(const std::string& line) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    // The lead byte gives the length of the sequence; a continuation byte (0x80 to 0xBF) met here
    // falls through to 1.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. For C3 A9 the
    // lead gives 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    // The second condition stops at the end of the line, so a sequence cut short there is decoded
    // from the bytes it has.
    for (std::size_t k = 1; k < length && i + k < line.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

// Turns a decoded character back into bytes for the message. U+2500, for example, becomes E2 94
// 80: 2, 0x14 and 0 from its upper, middle and lower bits.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Takes indexes from 0 and prints them from 1.
std::string Cell(std::size_t column, std::size_t row) {
  return "cell (column " + std::to_string(column + 1) + ", row " + std::to_string(row + 1) + ")";
}

// Where two dumps of the cells first differ: a character a cell in the text
// dump, two hex digits a cell in the attribute dump.
std::string FirstCellDifference(const std::string& actual, const std::string& expected, bool attributes) {
  const std::vector<std::string> a = Lines(actual), e = Lines(expected);
  for (std::size_t row = 0; row < std::max(a.size(), e.size()); ++row) {
    // Reached only when the rows before this one agree, so the dumps differ in their number of
    // lines.
    if (row >= a.size() || row >= e.size()) return "the reference has " + std::to_string(e.size()) + " lines";
    if (a[row] == e[row]) continue;
    if (attributes) {
      for (std::size_t column = 0; 2 * column < std::max(a[row].size(), e[row].size()); ++column) {
        // substr throws when its start lies past the end, so the start is held to the row's length
        // and a shorter row gives an empty string. With 1F1F against 1F1E, column 1 reads
        // characters 2 and 3 and reports 1F, expected 1E, in column 2.
        const std::string x = a[row].substr(std::min(2 * column, a[row].size()), 2);
        const std::string y = e[row].substr(std::min(2 * column, e[row].size()), 2);
        if (x != y) return "first differing " + Cell(column, row) + ": attribute " + x + ", expected " + y;
      }
    } else {
      const std::vector<char32_t> x = CodePoints(a[row]), y = CodePoints(e[row]);
      for (std::size_t column = 0; column < std::max(x.size(), y.size()); ++column) {
        const std::string shown = column < x.size() ? "'" + Utf8(x[column]) + "'" : "nothing";
        const std::string wanted = column < y.size() ? "'" + Utf8(y[column]) + "'" : "nothing";
        if (shown != wanted) return "first differing " + Cell(column, row) + ": " + shown + ", expected " + wanted;
      }
    }
    // The rows differ as bytes but no cell did once decoded, as can happen with malformed UTF-8.
    return "row " + std::to_string(row + 1) + " differs";
  }
  return "the bytes differ";
}

std::string FirstLineDifference(const std::string& actual, const std::string& expected) {
  const std::vector<std::string> a = Lines(actual), e = Lines(expected);
  for (std::size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(nothing)", y = i < e.size() ? e[i] : "(nothing)";
    if (x != y) return "first differing line " + std::to_string(i + 1) + ": " + x + "\n  expected: " + y;
  }
  return "the bytes differ";
}

std::string Hex(std::uint32_t rgb) {
  // Holds '#', six digits and the terminating zero; the mask below keeps the number to six digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// The first pixel where the screen's picture differs from the reference PNG.
std::optional<std::string> FirstPixelDifference(const Screen& screen, const fs::path& png) {
  ScreenPicture expected;
  try {
    // A picture that cannot be read is reported as this snapshot's difference, so the remaining
    // files are still compared.
    expected = testing::ReadPng(png);
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  // Must come before the loop, which asks the reference for each pixel of a full screen.
  if (expected.width != Screen::Width || expected.height != Screen::Height) {
    return "the reference is " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
  }
  int differences = 0;
  std::string first;
  for (int y = 0; y < Screen::Height; ++y) {
    for (int x = 0; x < Screen::Width; ++x) {
      const std::uint8_t index = screen.pixels[static_cast<std::size_t>(y * Screen::Width + x)];
      // Colours are compared as shown, not by palette index: two indexes with the same colour
      // count as equal.
      const std::uint32_t shown = PackRgb(screen.ShownColor(index));
      if (shown == expected.at(x, y)) continue;
      // The count runs on after the first mismatch, so the message tells a single stray pixel from
      // a changed picture.
      if (differences++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): colour " + std::to_string(index) + " " +
                Hex(shown) + ", expected " + Hex(expected.at(x, y));
      }
    }
  }
  if (differences == 0) return std::nullopt;
  return std::to_string(differences) + " pixels differ, the first at " + first;
}

// For the name menu and the kind .txt this gives menu.txt, or menu.actual.txt for the screen as
// shown.
fs::path FileOf(const fs::path& folder, const std::string& name, const char* kind, bool actual = false) {
  return folder / (name + (actual ? ".actual" : "") + kind);
}

void WriteActual(const ReferenceSnapshot& snap, const fs::path& folder, const char* kind) {
  fs::create_directories(folder);
  const fs::path file = FileOf(folder, snap.name, kind, true);
  const std::string k = kind;
  if (k == ".txt") WriteWholeFile(file, TextDump(*snap.screen));
  if (k == ".attr") WriteWholeFile(file, AttributeDump(*snap.screen));
  if (k == ".png") WriteFramebufferPng(*snap.screen, file);
  if (k == ".json") WriteWholeFile(file, snap.state);
}

// Whether the snapshot has this kind at all: a picture only in graphics mode, state only when some
// was given, the text and attribute dumps in any case.
bool Shown(const ReferenceSnapshot& snap, const std::string& kind) {
  if (kind == ".png") return snap.screen->mode == DisplayMode::Graphics;
  if (kind == ".json") return !snap.state.empty();
  return true;
}

// What differs between one file of a snapshot and its reference; nothing when they agree.
// A fit's last digits hang on whether the machine evaluates four rows at a
// time or one (a weakly determined parameter moves within the solver's
// tolerance): numbers of a screen's state match to this relative difference.
constexpr double kStateDigits = 1e-6;

bool SameState(const nlohmann::json& a, const nlohmann::json& b) {
  // One float is enough for the tolerant comparison, so 1 and 1.0 match; two integers go on to the
  // exact one.
  if (a.is_number_float() || b.is_number_float()) {
    if (!a.is_number() || !b.is_number()) return false;
    const double x = a.get<double>(), y = b.get<double>();
    // The allowance scales with the larger number: 1000 and 1000.0005 agree (0.0005 against
    // 0.001), 1000 and 1000.002 do not. There is no absolute floor, so 0 matches only 0.
    return x == y || std::fabs(x - y) <= kStateDigits * std::max(std::fabs(x), std::fabs(y));
  }
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      // The sizes are already equal, so finding each key of a in b proves that the key sets are
      // the same.
      if (!b.contains(it.key()) || !SameState(it.value(), b.at(it.key()))) return false;
    }
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!SameState(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

bool SameStateText(const std::string& actual, const std::string& expected) {
  // With exceptions off, a syntax error gives a discarded value, and unreadable text on either
  // side counts as a difference.
  const nlohmann::json a = nlohmann::json::parse(actual, nullptr, false);
  const nlohmann::json e = nlohmann::json::parse(expected, nullptr, false);
  return !a.is_discarded() && !e.is_discarded() && SameState(a, e);
}

// A kind the snapshot lacks must have no reference, and one it has must have one; only then are
// contents compared. Pictures go by pixels, because the same image can be stored as different PNG
// bytes. State is tried as exact text first and parsed only when that fails.
std::optional<std::string> Difference(const ReferenceSnapshot& snap, const fs::path& folder, const std::string& kind) {
  const fs::path reference = FileOf(folder, snap.name, kind.c_str());
  const bool there = fs::exists(reference);
  if (!Shown(snap, kind)) {
    if (!there) return std::nullopt;
    return kind == ".png" ? "the screen is in text mode, the reference has a picture"
                          : "the screen gave no state, the reference has one";
  }
  if (!there) return "no reference";
  if (kind == ".png") return FirstPixelDifference(*snap.screen, reference);
  const std::string expected = ReadIfThere(reference).value_or("");
  const std::string actual = kind == ".txt"    ? TextDump(*snap.screen)
                             : kind == ".attr" ? AttributeDump(*snap.screen)
                                               : snap.state;
  if (actual == expected) return std::nullopt;
  if (kind == ".json") {
    if (SameStateText(actual, expected)) return std::nullopt;
    return FirstLineDifference(actual, expected);
  }
  return FirstCellDifference(actual, expected, kind == ".attr");
}

std::set<std::string> ExpectedFiles(const std::vector<ReferenceSnapshot>& snapshots) {
  std::set<std::string> files;
  for (const ReferenceSnapshot& snap : snapshots) {
    for (const char* kind : kKinds) {
      if (Shown(snap, kind)) files.insert(snap.name + kind);
    }
  }
  return files;
}

bool IsActualFile(const std::string& name) { return name.find(".actual.") != std::string::npos; }

}  // namespace

::testing::AssertionResult MatchesReferences(const std::vector<ReferenceSnapshot>& snapshots, const fs::path& folder) {
  std::string faults;
  for (const ReferenceSnapshot& snap : snapshots) {
    for (const char* kind : kKinds) {
      const std::optional<std::string> difference = Difference(snap, folder, kind);
      const fs::path actual = FileOf(folder, snap.name, kind, true);
      if (!difference) {
        // Clears what an earlier failed run left behind; removing a file that is not there is no
        // error.
        fs::remove(actual);
        continue;
      }
      faults += "\n" + FileOf(folder, snap.name, kind).string() + ": " + *difference;
      // Without this kind there is nothing to write: the fault is a reference that should not
      // exist.
      if (Shown(snap, kind)) {
        WriteActual(snap, folder, kind);
        faults += "\n  the screen as shown: " + actual.string();
      }
    }
  }
  const std::set<std::string> expected = ExpectedFiles(snapshots);
  // directory_iterator throws on a missing folder. That case has already been reported as missing
  // references.
  if (fs::is_directory(folder)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // The .actual files are skipped because the loop above may just have written them.
      if (!IsActualFile(name) && !expected.contains(name)) {
        faults += "\n" + entry.path().string() + ": a reference that no snapshot of the script takes";
      }
    }
  }
  if (faults.empty()) return ::testing::AssertionSuccess();
  // Each fault starts with a line break; substr drops the first one.
  return ::testing::AssertionFailure() << faults.substr(1)
                                       << "\nWhen the change is meant, write the references anew: "
                                          "cmake --build --preset default --target update-screen-references";
}

// Comes to the folder in three steps: create it, since listing a missing one throws, remove files
// that no snapshot accounts for, then write. The .actual files are not among the expected names,
// so an update removes them too.
void WriteReferences(const std::vector<ReferenceSnapshot>& snapshots, const fs::path& folder) {
  fs::create_directories(folder);
  const std::set<std::string> expected = ExpectedFiles(snapshots);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (!expected.contains(entry.path().filename().string())) fs::remove(entry.path());
  }
  for (const ReferenceSnapshot& snap : snapshots) {
    WriteSnapshot(*snap.screen, folder, snap.name);
    // The same condition as in Shown; a state file written without it would be reported by the
    // next comparison.
    if (!snap.state.empty()) WriteSnapshotState(snap.state, folder, snap.name);
  }
}

}  // namespace kvt::test
