// The key screens of every dialogue, reached by key scripts as a user types
// them, compared exactly with the references in tests/screens/<script>/.
// `cmake --build --preset default --target update-screen-references` writes
// them anew (the test run with KVT_UPDATE_SCREEN_REFERENCES=1); nothing else does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "cli/explore_command.h"
#include "explore/explore_entry.h"
#include "screens/screen_reference.h"
#include "support/file_bytes.h"
#include "support/headless_run.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;

// The program; the explore screen of material 1; the same with its model a sum of terms (kvt explore --terms);
// the same of a class's exercise (the mark beside the data file).
enum class Entry { Program, Explore, ExploreTerms, ExploreExercise };
// The example materials; them four times over (20, the most a file takes); an empty file; none.
enum class DataFile { Examples, Twenty, Empty, Missing };

struct ScreenScript {
  const char* name;  // the folder of its references
  Entry entry;
  DataFile file;
  GraphicsAdapter adapter;
  const char* keys;
  const char* terms = nullptr;  // with ExploreTerms
};
// googletest finds this by argument lookup. Without it, a failure would show the raw bytes of the
// struct, pointers included.
void PrintTo(const ScreenScript& s, std::ostream* os) { *os << s.name; }

// The readings of the first example material at omega * tau = 1.
#define READINGS "\"41.737\" Enter \"36.653\" Enter \"8.27e-12\" Enter "

const ScreenScript kScripts[] = {
    {"main_menu", Entry::Program, DataFile::Examples, GraphicsAdapter::Vga,
     "snap title_and_menu Down snap second_item Up Up snap last_item Enter"},
    {"theory", Entry::Program, DataFile::Examples, GraphicsAdapter::Vga,
     "Enter snap page1 Space snap page2 PgDn snap page3 Space snap page4 PgUp snap page3_again Esc "
     "snap menu_after Esc"},
    {"evaluation", Entry::Program, DataFile::Examples, GraphicsAdapter::Vga,
     "Down Enter snap list Down snap list_second Up Enter snap reading_diagram Enter snap first_prompt " READINGS
     "snap readings_done Space snap comparison \"N\" snap asked_again " READINGS
     "Space \"a\" snap closing_box Enter snap menu_after Esc"},
    {"evaluation_without_vga", Entry::Program, DataFile::Examples, GraphicsAdapter::Ega,
     "Down Enter Enter snap no_vga_box " READINGS "snap readings_done Space snap closing_box Enter Esc"},
    {"evaluation_empty_file", Entry::Program, DataFile::Empty, GraphicsAdapter::Vga, "Down Enter snap none_given Esc"},
    {"evaluation_missing_file", Entry::Program, DataFile::Missing, GraphicsAdapter::Vga,
     "Down Enter snap missing_file Esc"},
    {"editor", Entry::Program, DataFile::Examples, GraphicsAdapter::Vga,
     "Down Down Enter snap browsing PgDn snap second_material Right Down snap field_chosen Space snap entry "
     "\"77.5\" snap entry_typed Enter snap entry_taken Del snap delete_box \"N\" snap delete_refused "
     "Ins snap new_material Esc snap after_insertion Esc snap menu_after Esc"},
    {"editor_boxes", Entry::Program, DataFile::Twenty, GraphicsAdapter::Vga,
     "Down Down Enter Ins snap limit_box Enter snap after_limit Esc Esc"},
    {"editor_all_deleted", Entry::Program, DataFile::Examples, GraphicsAdapter::Vga,
     "Down Down Enter Del \"a\" Del \"a\" Del \"a\" Del \"a\" snap last_material Del \"a\" snap all_deleted "
     "Enter snap after_all_deleted Esc Esc"},
    {"evaluation_refused_reading", Entry::Program, DataFile::Examples, GraphicsAdapter::Vga,
     "Down Enter Enter Enter \"5.305\" Enter \"36.653\" Enter \"8.27e-12\" Enter snap problem_box Enter "
     "snap asked_again " READINGS "Space \"a\" Enter Esc"},
    {"editor_missing_file", Entry::Program, DataFile::Missing, GraphicsAdapter::Vga,
     "Down Down Enter snap new_file Esc Esc"},
    {"explore", Entry::Explore, DataFile::Examples, GraphicsAdapter::Vga,
     "snap plane Right Right Right snap cursor_moved Tab snap next_point \"K\" snap construction \"M\" "
     "snap model_focus Up \"+\" snap model_changed \"M\" \"V\" snap frequency_view \"V\" snap modulus_view \"V\" snap "
     "conductivity_view Esc"},
    // Each term in its own colour beside the sum, in every view.
    {"explore_terms", Entry::ExploreTerms, DataFile::Examples, GraphicsAdapter::Vga,
     "snap plane_with_terms \"V\" snap frequency_view_with_terms \"V\" snap modulus_view_with_terms Esc",
     "cole-cole+debye"},
    // An exercise: the construction's lines without their point and values, the fit refused.
    {"explore_exercise", Entry::ExploreExercise, DataFile::Examples, GraphicsAdapter::Vga,
     "snap exercise_start \"K\" snap construction_hidden \"L\" snap fit_hidden Esc"},
};

// The subfolder keeps KVT.DAT, which lies one level up, out of the check that every entry here
// belongs to a script.
const fs::path kReferences = fs::path(KVT_SCREEN_REFERENCES_DIR) / "references";

fs::path ReferenceFolder(const ScreenScript& script) { return kReferences / script.name; }

// Only the exact value "1" switches to writing; unset, empty or anything else compares. The null
// check comes first because a std::string can't be built from a null pointer.
bool Updating() {
  const char* update = std::getenv("KVT_UPDATE_SCREEN_REFERENCES");
  return update != nullptr && std::string(update) == "1";
}

class ScreenReferences : public ::testing::TestWithParam<ScreenScript> {};

TEST_P(ScreenReferences, MatchTheScreensAsShown) {
  const ScreenScript& script = GetParam();
  test::HeadlessRun run(script.keys, script.adapter);
  const std::string examples = test::ReadBytes(fs::path(KVT_SCREEN_REFERENCES_DIR) / "KVT.DAT");
  if (script.file == DataFile::Examples) {
    test::WriteBytes(run.state.store.DataFile, examples);
  } else if (script.file == DataFile::Twenty) {
    test::WriteBytes(run.state.store.DataFile, examples + examples + examples + examples);
  } else if (script.file == DataFile::Empty) {
    test::WriteBytes(run.state.store.DataFile, "");
  }
  try {
    if (script.entry == Entry::Program) {
      EXPECT_EQ(RunProgram(run.state, run.platform), 0);
    } else if (script.entry == Entry::Explore) {
      RegisterDriversAndFonts(run.platform.graphics);
      EXPECT_EQ(ExploreStoredMaterial(run.platform, run.state.store, 1), "");
    } else {
      RegisterDriversAndFonts(run.platform.graphics);
      ExploreOptions options;
      options.dataFile = run.state.store.DataFile;
      if (script.terms != nullptr) options.terms = script.terms;
      if (script.entry == Entry::ExploreExercise) {
        test::WriteBytes(run.state.store.DataFile.parent_path() / "CVICENI.TXT", "");
      }
      std::ostringstream err;
      const auto subject = LoadExploreSubject(options, err);
      ASSERT_TRUE(subject) << err.str();
      EXPECT_EQ(RunExploreSession(run.platform, *subject, err), 0) << err.str();
    }
  } catch (const KeyScriptExhausted&) {
    ADD_FAILURE() << "the script ran out while the program waited for a key";
  }
  EXPECT_TRUE(run.backend.scriptUsedUp()) << "the script ends where the dialogue does";

  std::vector<test::ReferenceSnapshot> snapshots;
  for (const HeadlessBackend::Snapshot& snap : run.backend.snapshots()) {
    snapshots.push_back({snap.name, &snap.screen, snap.state});
  }
  ASSERT_FALSE(snapshots.empty());
  if (Updating()) {
    test::WriteReferences(snapshots, ReferenceFolder(script));
    return;
  }
  EXPECT_TRUE(test::MatchesReferences(snapshots, ReferenceFolder(script)));
}

// The script's name ends the test's name, so a single script can be run by a filter. googletest
// demands that these names be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(KeyScreens, ScreenReferences, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// Every folder of references belongs to a script: one whose script was
// renamed or removed fails rather than lies there unchecked (an update removes it).
TEST(ScreenReferences, EveryFolderHasItsScript) {
  // Stops here when the folder is missing, since the iterator would throw.
  ASSERT_TRUE(fs::is_directory(kReferences)) << kReferences << " is missing";
  for (const fs::directory_entry& entry : fs::directory_iterator(kReferences)) {
    bool known = false;
    for (const ScreenScript& script : kScripts) known = known || entry.path().filename() == script.name;
    if (!known && Updating()) {
      fs::remove_all(entry.path());
      // Skips the expectation below, so an update that has just removed a leftover folder passes.
      continue;
    }
    EXPECT_TRUE(known) << entry.path() << " holds references no script takes";
  }
}

}  // namespace
}  // namespace kvt
