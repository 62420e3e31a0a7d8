// A module that states the interface it was built for, and nothing else: what
// a window module of another kvt version looks like to the loader.
#include <cstddef>

#include "platform/screen.h"

extern "C" {
#ifdef STAND_IN_VERSION
__attribute__((visibility("default"))) int kvt_window_interface_version() { return STAND_IN_VERSION; }
#endif
#ifdef STAND_IN_SCREEN_SIZE
__attribute__((visibility("default"))) std::size_t kvt_window_screen_size() { return STAND_IN_SCREEN_SIZE; }
#endif
}
