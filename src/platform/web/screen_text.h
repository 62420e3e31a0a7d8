// The screen as text for the page's screen reader region: a text screen's
// 25 rows, a graphics screen's texts, and the line being typed.
#pragma once

#include <string>

#include "platform/screen.h"

namespace kvt {

// A text screen: its 25 rows of 80 cells (as TextDump gives them), each without its
// trailing blanks. A graphics screen: the texts it shows, one a line, in the
// order they were drawn.
std::string ReaderText(const Screen& screen);

// The cursor's row up to the cursor, without frame lines and outer blanks:
// what a prompt asks and what has been typed after it.
std::string PromptText(const Screen& screen);

}  // namespace kvt
