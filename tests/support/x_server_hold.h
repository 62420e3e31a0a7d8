// One connection to the X server of $DISPLAY, kept until the test program
// ends. A server that has no window manager (xvfb-run's) resets itself each
// time its last client leaves and refuses whoever connects meanwhile; under
// load that lasts long enough for a window to fall back to a video driver
// that shows nothing. While this connection stays, the server never resets;
// if it is resetting when the test starts, the connection is tried again
// until the server answers.
#pragma once

namespace kvt::test {

// Connects on the first call (waiting up to half a minute for the server);
// nothing without $DISPLAY.
void HoldXServer();

}  // namespace kvt::test
