// How a graphics text is placed about its anchor point: its direction and its
// alignment along and across that direction.
#pragma once

namespace kvt {

enum class TextDirection { Horizontal = 0, Upward = 1 };
enum class HorizontalAlignment { Left = 0, Centre = 1, Right = 2 };
enum class VerticalAlignment { Bottom = 0, Centre = 1, Top = 2 };

}  // namespace kvt
