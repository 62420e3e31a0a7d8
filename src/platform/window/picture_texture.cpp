/*
 * Keeps one streaming texture the size of the last picture, which Upload fills whole and
 * UploadPart patches.
 */
#include "platform/window/picture_texture.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace kvt {

PictureTexture::~PictureTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
}

void PictureTexture::Upload(const ScreenPicture& picture) {
  if (texture_ == nullptr || width_ != picture.width || height_ != picture.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    // 0x00RRGGBB pixels are SDL's RGB888, which every renderer takes as it is.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture.width,
                                 picture.height);
    // A failed creation leaves texture_ null, so the destructor does not destroy the old texture
    // twice.
    if (texture_ == nullptr) throw std::runtime_error(std::string("the window's texture: ") + SDL_GetError());
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    width_ = picture.width;
    height_ = picture.height;
  }
  // The pitch is in bytes, four per pixel: 2560 for a width of 640.
  SDL_UpdateTexture(texture_, nullptr, picture.pixels.data(), picture.width * 4);
}

void PictureTexture::UploadPart(const ScreenPicture& picture, const CellRect& part) {
  if (texture_ == nullptr || width_ != picture.width || height_ != picture.height) {
    Upload(picture);
    return;
  }
  const SDL_Rect rect{part.x, part.y, part.width, part.height};
  // Points at the part's first pixel: x 8, y 16 in a picture 640 wide is pixel 10248. The pitch
  // stays that of the whole picture, so SDL steps correctly from row to row.
  const std::uint32_t* first = picture.pixels.data() +
                               static_cast<std::size_t>(part.y) * static_cast<std::size_t>(picture.width) +
                               static_cast<std::size_t>(part.x);
  SDL_UpdateTexture(texture_, &rect, first, picture.width * 4);
}

}  // namespace kvt
