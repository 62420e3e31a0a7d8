/*
 * Hands out text from a stream or from memory line by line and refuses input that is not text.
 * Next scans window_ from position_; when it sees no line end, Fill drops the bytes already handed
 * out, appends a piece from the stream and points window_ at the buffer again. Bytes in memory are
 * one finished window with end_ set from the start. Since a refill changes the buffer, a returned
 * line must be used or copied before the next call.
 */
#include "import/table_source.h"

#include <algorithm>

#include "model/command_error.h"
#include "model/quoted_text.h"

namespace kvt {

namespace {

constexpr std::size_t kPiece = 256 * 1024;
constexpr std::size_t kLongestLine = 1024 * 1024;
constexpr std::size_t kWideTextSample = 256;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// UTF-16 or UTF-32: a byte-order mark, or NUL bytes in nearly every odd or
// nearly every even place of the first bytes (ASCII text in UTF-16).
bool LooksLikeWideText(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return true;
  const std::size_t n = std::min(bytes.size(), kWideTextSample);
  if (n < 4) return false;
  std::size_t evenZeros = 0, oddZeros = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] == '\0') ++(i % 2 == 0 ? evenZeros : oddZeros);
  }
  const std::size_t half = n / 2;
  return (oddZeros * 10 >= half * 9 && evenZeros * 10 < half) || (evenZeros * 10 >= half * 9 && oddZeros * 10 < half);
}

}  // namespace

TableLineReader::TableLineReader(std::istream& in, std::string_view source, Observer observer)
    : in_(&in), source_(source), observer_(std::move(observer)) {}

// The view is kept without a copy, so the caller's bytes must outlive the reader. in_ stays null,
// so Fill and Drain have nothing to read and bytesRead stays 0.
TableLineReader::TableLineReader(std::string_view bytes, std::string_view source)
    : source_(source), window_(bytes), end_(true) {}

bool TableLineReader::Fill() {
  if (in_ == nullptr) return false;
  // Only the unfinished line stays in the buffer, however long the stream is. position_ becomes 0
  // here, so an offset that must survive a refill has to be relative to position_, as scanned is
  // in Next.
  buffer_.erase(0, position_);
  position_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + kPiece);
  in_->read(buffer_.data() + kept, static_cast<std::streamsize>(kPiece));
  const auto got = static_cast<std::size_t>(in_->gcount());
  buffer_.resize(kept + got);
  if (in_->bad()) throw CommandError(source_ + ": cannot be read");
  bytesRead_ += got;
  if (observer_ && got > 0) observer_(std::string_view(buffer_).substr(kept));
  window_ = buffer_;
  if (got == 0) {
    in_ = nullptr;
    return false;
  }
  return true;
}

void TableLineReader::Drain() {
  if (in_ == nullptr) return;
  std::string rest(kPiece, '\0');
  while (in_->read(rest.data(), static_cast<std::streamsize>(rest.size())) || in_->gcount() > 0) {
    const auto got = static_cast<std::size_t>(in_->gcount());
    bytesRead_ += got;
    if (observer_) observer_(std::string_view(rest).substr(0, got));
  }
  if (in_->bad()) throw CommandError(source_ + ": cannot be read");
  in_ = nullptr;
}

void TableLineReader::CheckStart() {
  started_ = true;
  while (!end_ && window_.size() - position_ < kWideTextSample) {
    if (!Fill()) end_ = true;
  }
  if (window_.substr(position_).starts_with(kUtf8Mark)) position_ += kUtf8Mark.size();
  if (LooksLikeWideText(window_.substr(position_))) {
    throw CommandError(source_ + ": the file is UTF-16 (or UTF-32) text; save it as UTF-8 or plain text");
  }
}

bool TableLineReader::Next(TableLine& line) {
  if (!started_) CheckStart();
  std::size_t scanned = 0;  // bytes of the line already checked
  for (;;) {
    std::size_t i = position_ + scanned;
    for (; i < window_.size(); ++i) {
      const auto byte = static_cast<unsigned char>(window_[i]);
      if (byte >= 0x20) {
        sawText_ = sawText_ || byte != ' ';
        continue;
      }
      if (byte == '\n' || byte == '\r') break;
      if (byte == '\t' || byte == '\f' || byte == '\v') continue;
      if (byte == 0x1A) {
        // The readable content ends here; the rest is still seen by the observer.
        window_ = window_.substr(0, i);
        Drain();
        end_ = true;
        break;
      }
      throw CommandError(source_ + ", line " + std::to_string(line_ + 1) + ": the byte " +
                         EscapeForMessage(window_.substr(i, 1)) + " is binary data, not text; this is no table");
    }
    if (i < window_.size()) {
      if (window_[i] == '\r' && i + 1 == window_.size() && !end_) {
        // Whether an LF follows is in the next piece; the window moves with the reading.
        scanned = i - position_;
        if (Fill()) continue;
        end_ = true;
        i = position_ + scanned;
      }
      line = {++line_, window_.substr(position_, i - position_)};
      position_ = i + 1;
      // In "a\r\nb" the line end is found at 1, position_ becomes 2 and then 3, so CR LF ends one
      // line instead of adding an empty one.
      if (window_[i] == '\r' && position_ < window_.size() && window_[position_] == '\n') ++position_;
      return true;
    }
    scanned = i - position_;
    // Without this limit a stream with no line ends would be pulled into the buffer whole.
    if (scanned > kLongestLine) {
      throw CommandError(source_ + ", line " + std::to_string(line_ + 1) +
                         ": longer than 1 MiB without a line end; this is no table");
    }
    if (!end_ && Fill()) continue;
    end_ = true;
    // The remainder is a last line without a line end: "a\nb" gives b here and false on the call
    // after it.
    if (position_ < window_.size()) {
      line = {++line_, window_.substr(position_)};
      position_ = window_.size();
      return true;
    }
    // Whether there was any text is known only at the end, so blank lines have already been handed
    // out when this is thrown.
    if (!sawText_) throw CommandError(source_ + ": the file is empty");
    return false;
  }
}

}  // namespace kvt
