// The 640x480 framebuffer in a terminal without pixel graphics, as symbols:
// braille dots (2x4 a cell) with half blocks where they fit a cell exactly,
// or half blocks alone; the texts written over it as characters.
#pragma once

#include <cstdint>
#include <span>

#include "platform/screen.h"
#include "platform/terminal/cell_frame.h"
#include "platform/terminal/mosaic_text.h"

namespace kvt {

enum class Mosaic { Braille, HalfBlocks };

// Where the picture lies: the largest 4:3 area of square pixels (a cell taken
// as twice as tall as wide), centred. Braille pictures are whole cell rows,
// half-block pictures whole half rows.
PicturePlace MosaicPlace(int columns, int rows, Mosaic mosaic);

// Braille cells of `pixels` in the screen's colours, at MosaicPlace, the rest
// in the border colour. Each cell stands for 2x4 dots of the picture scaled as
// ScalePicture does. A cell whose dots are one index is blank in its colour;
// one whose upper four dots are one index and lower four another is an upper
// half block; any other shows the dots that differ from its most frequent
// index (its background) in the colour most of them have. No cursor.
CellFrame ComposeBrailleFrame(const Screen& screen, std::span<const std::uint8_t> pixels, int columns, int rows);

// The graphics screen as the terminal shows it in `mosaic`: the glyphs of the
// texts too small to read taken out of the picture and the texts written as
// characters over it.
CellFrame ComposeMosaicFrame(const Screen& screen, int columns, int rows, Mosaic mosaic);

}  // namespace kvt
