// The framebuffer as an image of the kitty graphics protocol: a PNG sent in
// chunks, always under one image and placement number, so each new picture
// replaces the last one in place; the terminal scales it to a cell area.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/screen.h"

namespace kvt {

// The query that a terminal with the protocol answers (APC G i=31;OK ST)
// and any other ignores.
inline constexpr const char* kKittyGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// Takes the image off the screen and frees it.
inline constexpr const char* kKittyDeleteImage = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

std::string Base64(std::span<const std::uint8_t> bytes);

// APC G a=T,f=100,i=1,p=1,q=2,C=1,c=columns,r=rows,m=1;<base64> ST, then
// APC G m=1;<base64> ST per further 4096 bytes, the last with m=0: placed at
// the cursor over columns x rows cells, the cursor left where it is, no
// answer asked for.
std::string EncodeKittyImage(const Screen& screen, int columns, int rows);

}  // namespace kvt
