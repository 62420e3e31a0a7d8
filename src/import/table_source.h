// The lines of a table's text, read piece by piece from a file or taken from
// bytes in memory, with the checks that refuse what is no text table: a
// table of a million rows is read in one pass without holding its text.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "import/table_text.h"

namespace kvt {

class TableLineReader {
 public:
  // Sees every piece of the file's bytes as it is read (a content hash, a progress line).
  using Observer = std::function<void(std::string_view piece)>;

  TableLineReader(std::istream& in, std::string_view source, Observer observer = {});
  explicit TableLineReader(std::string_view bytes, std::string_view source);

  // The next line (its text valid until the next call), or false after the
  // last. A UTF-8 byte-order mark is passed over and a Ctrl-Z byte ends the
  // content. Throws CommandError, starting with the source's name, for UTF-16
  // or UTF-32 text, a byte no text table holds (NUL and the other control
  // bytes but tab, line ends and form feed), a line longer than 1 MiB, a file
  // that cannot be read, and (at the end) a file with nothing but blanks.
  bool Next(TableLine& line);

  std::uint64_t bytesRead() const { return bytesRead_; }

 private:
  bool Fill();
  void Drain();  // the bytes after a Ctrl-Z: only for the observer
  void CheckStart();

  std::istream* in_ = nullptr;
  std::string source_;
  Observer observer_;
  std::string buffer_;       // owned bytes when reading a stream
  std::string_view window_;  // the bytes not yet split into lines
  std::size_t position_ = 0;
  bool end_ = false;  // nothing more to read beyond window_
  bool started_ = false;
  bool sawText_ = false;
  int line_ = 0;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace kvt
