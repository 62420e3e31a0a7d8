// The window's texture: a picture of the screen uploaded for the renderer,
// scaled nearest-neighbour. Recreated when the picture's size changes
// (640x400 text, 640x480 graphics).
#pragma once

#include "platform/screen_picture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace kvt {

class PictureTexture {
 public:
  explicit PictureTexture(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~PictureTexture();
  PictureTexture(const PictureTexture&) = delete;
  PictureTexture& operator=(const PictureTexture&) = delete;

  // Throws std::runtime_error when the renderer cannot make the texture.
  void Upload(const ScreenPicture& picture);
  // Uploads only those pixels of a picture already uploaded whole.
  void UploadPart(const ScreenPicture& picture, const CellRect& part);
  SDL_Texture* texture() const { return texture_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace kvt
