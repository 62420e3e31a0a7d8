// The two interfaces the program runs on, over one screen and one back end.
#pragma once

#include "platform/backend.h"
#include "platform/graphics_device.h"
#include "platform/screen.h"
#include "platform/text_console.h"

namespace kvt {

class Platform {
 public:
  explicit Platform(Backend& backend) : backend_(backend), console(screen_, backend), graphics(screen_, backend) {}
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  const Screen& screen() const { return screen_; }
  Backend& backend() { return backend_; }

 private:
  Screen screen_;
  Backend& backend_;

 public:
  TextConsole console;
  GraphicsDevice graphics;
};

}  // namespace kvt
