// kvt in a web page: the interactive program over the canvas back end. The
// page has mounted its storage at /data and loaded it before main runs; the
// program works on /data/KVT.DAT, seeded with the example materials on the
// first visit. With ?explore=K in the page's address the explore screen of
// material K comes first, and its Esc leads to the program.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/main_loop.h"
#include "explore/explore_entry.h"
#include "model/command_error.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"
#include "platform/web/browser_keys.h"
#include "platform/web/upload_check.h"
#include "platform/web/web_backend.h"
#include "state/program_state.h"
#include "store/data_file_io.h"
#include "store/file_error_text.h"
#include "store/material_file.h"
#include "toolkit/toolkit.h"

// The page's side (kvt-page.js). JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(char*, kvt_page_key_script, (), {
  const text = kvtPage.keyScript();
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
EM_JS(int, kvt_page_explore_material, (), { return kvtPage.exploreMaterial(); });
EM_JS(void, kvt_page_explore_ended, (const char* problem), { kvtPage.exploreEnded(UTF8ToString(problem)); });
EM_JS(void, kvt_page_program_ended, (const char* message), { kvtPage.programEnded(UTF8ToString(message)); });
// clang-format on

namespace {

constexpr const char* kSeedFile = "/seed/KVT.DAT";

void SeedDataFile(const kvt::MaterialStore& store) {
  std::error_code error;
  if (std::filesystem::exists(store.DataFile, error) || error) return;
  kvt::FileSystem& files = kvt::SystemFileSystem();
  kvt::ReplaceFileContent(files, store.DataFile, kvt::ReadWholeFile(files, kSeedFile).bytes);
}

std::optional<std::vector<kvt::ScriptItem>> KeyScriptOfPage() {
  char* text = kvt_page_key_script();
  if (text == nullptr) return std::nullopt;
  const std::string script(text);
  std::free(text);
  return kvt::ParseKeyScript(script);
}

}  // namespace

// Called by the page's key handler: the meaning of a keydown, packed.
extern "C" EMSCRIPTEN_KEEPALIVE int kvt_web_map_key(const char* key, unsigned modifiers) {
  return kvt::PackBrowserKey(kvt::MapBrowserKey(key, modifiers));
}

// Called by the page first for a file chosen to become the data file: what
// keeps its bytes from being one (UploadProblem as a number, 0 when nothing).
extern "C" EMSCRIPTEN_KEEPALIVE int kvt_web_upload_problem(const char* path) {
  // Its bytes as they are (the data file's reader would refuse UTF-16 before this could name it).
  std::string bytes;
  if (std::FILE* file = std::fopen(path, "rb")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
    std::fclose(file);
  }
  return static_cast<int>(kvt::CheckUpload(bytes));
}

// Then, before it takes the file: reads it
// whole as the program would; an empty string when it is good, else why not.
// The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kvt_web_check_data_file(const char* path) {
  static std::string problem;
  problem.clear();
  try {
    auto store = std::make_unique<kvt::MaterialStore>();
    store->DataFile = path;
    kvt::FileSystem& files = kvt::PosixFiles();
    const int count = kvt::CountMaterials(*store, files);
    kvt::LoadMaterialNames(*store, files);
    for (int k = 1; k <= count; ++k) kvt::LoadMaterialPoints(*store, k, files);
  } catch (const kvt::MaterialFileError& e) {
    problem = kvt::DescribeForUser(e);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  return problem.c_str();
}

int main() {
  std::string problem;
  try {
    std::filesystem::current_path("/data");
    auto state = std::make_unique<kvt::ProgramState>();
    SeedDataFile(state->store);
    kvt::WebBackend backend(kvt::kBarAttribute, KeyScriptOfPage());
    auto platform = std::make_unique<kvt::Platform>(backend);
    if (const int k = kvt_page_explore_material(); k > 0) {
      auto store = std::make_unique<kvt::MaterialStore>();
      store->DataFile = state->store.DataFile;
      kvt_page_explore_ended(kvt::ExploreStoredMaterial(*platform, *store, k).c_str());
    }
    kvt::RunProgram(*state, *platform);
  } catch (const kvt::MaterialFileError& e) {
    problem = kvt::DescribeForUser(e);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  kvt_page_program_ended(problem.c_str());
  return 0;
}
