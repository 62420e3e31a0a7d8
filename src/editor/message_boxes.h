// The editor's framed boxes over its screen: cyan double frame on black, an
// optional title on the top frame line, one line of text, a key prompt on the
// bottom frame line.
#pragma once

#include <string_view>

#include "platform/text_console.h"

namespace kvt {

struct BoxText {
  int column;
  int row;
  int colour;
  std::string_view text;
};

struct MessageBox {
  int left, top, right, bottom;
  BoxText title;  // empty text: no title
  BoxText message;
  BoxText prompt;
  bool promptAfterPause;  // a message waits 500 ms before it offers a key
};

// "Opravdu chceš tato data smazat ?" with " A/N ".
extern const MessageBox kConfirmationBox;
// The limit of MaxMaterials materials.
extern const MessageBox kLimitBox;
// "Všechny materiály jsou smazány !!!"
extern const MessageBox kAllDeletedBox;

// Draws the box; leaves the whole screen as the text window.
void DrawMessageBox(TextConsole& console, const MessageBox& box);

}  // namespace kvt
