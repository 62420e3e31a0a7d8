// The pictures the browser test compares the page's canvas with: plays a key
// script headless on KVT.DAT in the current folder and writes each snapshot
// as the screen shows it (the cursor on), NAME.rgba: 8-bit R, G, B, A rows,
// and its text cells, NAME.txt (the headless back end's text snapshot).
// With EXPLORE_MATERIAL the explore screen of that material comes first, as
// the page's ?explore=K runs it (the browser build's screen, without the
// least-squares solver), then the program.
//
//   render_snapshots SCRIPT OUT_DIR [EXPLORE_MATERIAL]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/main_loop.h"
#include "explore/explore_entry.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"
#include "platform/screen_picture.h"
#include "platform/snapshot.h"
#include "state/program_state.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: render_snapshots SCRIPT OUT_DIR [EXPLORE_MATERIAL]\n";
    return 2;
  }
  const int exploreMaterial = argc == 4 ? std::atoi(argv[3]) : 0;
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream script;
  script << in.rdbuf();
  const std::filesystem::path out = argv[2];
  try {
    kvt::HeadlessBackend backend(kvt::ParseKeyScript(script.str()), {});
    auto platform = std::make_unique<kvt::Platform>(backend);
    auto state = std::make_unique<kvt::ProgramState>();
    try {
      if (exploreMaterial > 0) {
        auto store = std::make_unique<kvt::MaterialStore>();
        store->DataFile = state->store.DataFile;
        const std::string problem = kvt::ExploreStoredMaterial(*platform, *store, exploreMaterial);
        if (!problem.empty()) std::cerr << "render_snapshots: " << problem << '\n';
      }
      kvt::RunProgram(*state, *platform);
    } catch (const kvt::KeyScriptExhausted&) {
      // the page goes on with the keyboard here
    }
    std::filesystem::create_directories(out);
    for (const auto& snap : backend.snapshots()) {
      const kvt::ScreenPicture picture = kvt::RenderScreen(snap.screen, true);
      std::ofstream file(out / (snap.name + ".rgba"), std::ios::binary);
      for (const std::uint32_t p : picture.pixels) {
        const char rgba[4] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p),
                              static_cast<char>(255)};
        file.write(rgba, 4);
      }
      file.close();
      if (!file) throw std::runtime_error((out / snap.name).string() + ".rgba: cannot be written");
      std::ofstream text(out / (snap.name + ".txt"), std::ios::binary);
      text << kvt::TextDump(snap.screen);
      text.close();
      if (!text) throw std::runtime_error((out / snap.name).string() + ".txt: cannot be written");
      std::cout << snap.name << ' ' << picture.width << ' ' << picture.height << '\n';
    }
  } catch (const std::exception& e) {
    std::cerr << "render_snapshots: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
