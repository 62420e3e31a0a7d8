// The 640x480 palette indices of the graphics screen. It holds no memory
// until a pixel is written and reads as all zero until then: a run that never
// shows graphics (the menu, the editor, the commands) does not touch its
// 300 KB, and copying such a screen copies nothing.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace kvt {

class Framebuffer {
 public:
  static constexpr int Width = 640;
  static constexpr int Height = 480;
  using value_type = std::uint8_t;
  using iterator = std::uint8_t*;
  using const_iterator = const std::uint8_t*;

  Framebuffer() = default;
  Framebuffer(const Framebuffer& other) { *this = other; }
  Framebuffer(Framebuffer&&) noexcept = default;
  Framebuffer& operator=(const Framebuffer& other) {
    if (this == &other) return *this;
    if (!other.bytes_) {
      bytes_.reset();
    } else {
      std::memcpy(data(), other.bytes_.get(), size());
    }
    return *this;
  }
  Framebuffer& operator=(Framebuffer&&) noexcept = default;
  ~Framebuffer() = default;

  static constexpr std::size_t size() { return static_cast<std::size_t>(Width) * Height; }

  std::uint8_t operator[](std::size_t i) const { return bytes_ ? bytes_[i] : 0; }
  std::uint8_t& operator[](std::size_t i) { return data()[i]; }

  std::uint8_t* data() {
    if (!bytes_) Allocate();
    return bytes_.get();
  }
  const std::uint8_t* data() const { return bytes_ ? bytes_.get() : Zeros(); }
  iterator begin() { return data(); }
  iterator end() { return data() + size(); }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }

  // Filling a never-written framebuffer with 0 leaves it without memory;
  // one in use keeps its memory (graphics screens come and go).
  void fill(std::uint8_t value) {
    if (value == 0 && !bytes_) return;
    std::memset(data(), value, size());
  }

  friend bool operator==(const Framebuffer& a, const Framebuffer& b) {
    if (!a.bytes_ && !b.bytes_) return true;
    return std::memcmp(a.data(), b.data(), size()) == 0;
  }

 private:
  struct Free {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
  };

  // calloc: memory fresh from the system is zero already and is not touched.
  void Allocate() {
    bytes_.reset(static_cast<std::uint8_t*>(std::calloc(size(), 1)));
    if (!bytes_) throw std::bad_alloc();
  }
  static const std::uint8_t* Zeros() {
    static const std::uint8_t zeros[static_cast<std::size_t>(Width) * Height] = {};
    return zeros;
  }

  std::unique_ptr<std::uint8_t[], Free> bytes_;
};

}  // namespace kvt
