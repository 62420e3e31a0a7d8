/*
 * Splits a table's text into lines through a window that lies over a buffer refilled from a
 * stream, or over the caller's bytes. The first Next passes the byte-order mark and refuses wide
 * text; each call then scans from position_ to a line end, with Fill adding a piece when the
 * window runs out. Fill moves the buffer, so a returned line lasts only until the next call. The
 * observer and bytesRead_ follow the stream alone; bytes in memory leave both untouched.
 */
#include "import/table_source.h"

#include <algorithm>

#include "import/table_text.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/translation.h"

namespace kvt {

namespace {

constexpr std::size_t kPiece = 256 * 1024;
constexpr std::size_t kLongestLine = 1024 * 1024;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

TableLineReader::TableLineReader(std::istream& in, std::string_view source, Observer observer)
    : in_(&in), source_(source), observer_(std::move(observer)) {}

TableLineReader::TableLineReader(std::string_view bytes, std::string_view source)
    : source_(source), window_(bytes), end_(true) {}

// False at the end of the stream or for bytes in memory. The unread tail moves to the front and
// position_ drops to 0, so a caller keeps its place relative to position_.
bool TableLineReader::Fill() {
  if (in_ == nullptr) return false;
  buffer_.erase(0, position_);
  position_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + kPiece);
  in_->read(buffer_.data() + kept, static_cast<std::streamsize>(kPiece));
  const auto got = static_cast<std::size_t>(in_->gcount());
  buffer_.resize(kept + got);
  if (in_->bad()) throw CommandError(Tr("{}: cannot be read", source_));
  bytesRead_ += got;
  if (observer_ && got > 0) observer_(std::string_view(buffer_).substr(kept));
  // Set even when nothing was read, since the bytes under the old view have moved.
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
  // The last, short read fails yet still delivers bytes, so gcount decides too.
  while (in_->read(rest.data(), static_cast<std::streamsize>(rest.size())) || in_->gcount() > 0) {
    const auto got = static_cast<std::size_t>(in_->gcount());
    bytesRead_ += got;
    if (observer_) observer_(std::string_view(rest).substr(0, got));
  }
  if (in_->bad()) throw CommandError(Tr("{}: cannot be read", source_));
  in_ = nullptr;
}

void TableLineReader::CheckStart() {
  started_ = true;
  while (!end_ && window_.size() - position_ < kWideTextSample) {
    if (!Fill()) end_ = true;
  }
  if (window_.substr(position_).starts_with(kUtf8Mark)) position_ += kUtf8Mark.size();
  if (LooksLikeWideText(window_.substr(position_))) {
    throw CommandError(Tr("{}: the file is UTF-16 (or UTF-32) text; save it as UTF-8 or plain text", source_));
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
      throw CommandError(Tr("{}, line {}: the byte {} is binary data, not text; this is no table", source_, line_ + 1,
                            EscapeForMessage(window_.substr(i, 1))));
    }
    // After a Ctrl-Z, i equals the shortened window's size, so the bytes before it are treated as
    // a last line without a line end.
    if (i < window_.size()) {
      // A CR LF cut between two pieces would otherwise count as two lines.
      if (window_[i] == '\r' && i + 1 == window_.size() && !end_) {
        // Whether an LF follows is in the next piece; the window moves with the reading.
        scanned = i - position_;
        if (Fill()) continue;
        end_ = true;
        i = position_ + scanned;
      }
      line = {++line_, window_.substr(position_, i - position_)};
      position_ = i + 1;
      if (window_[i] == '\r' && position_ < window_.size() && window_[position_] == '\n') ++position_;
      return true;
    }
    scanned = i - position_;
    // Tested only when the window ends before the line does; it stops buffer_ from growing on
    // input without line ends.
    if (scanned > kLongestLine) {
      throw CommandError(Tr("{}, line {}: longer than 1 MiB without a line end; this is no table", source_, line_ + 1));
    }
    if (!end_ && Fill()) continue;
    end_ = true;
    if (position_ < window_.size()) {
      line = {++line_, window_.substr(position_)};
      position_ = window_.size();
      return true;
    }
    if (!sawText_) throw CommandError(Tr("{}: the file is empty", source_));
    return false;
  }
}

}  // namespace kvt
