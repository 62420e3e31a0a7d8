// The data file's whole content as bytes in memory: what the readers find in
// it and what the rewrites make of it. No file is touched here; `source` only
// names the content in errors (MaterialFileError).
//
// The line rules are those of line_reader.h: a UTF-8 byte-order mark is passed
// over, content ends at Ctrl-Z, lines at CR LF, LF CR, CR or LF, and only a
// line's first 255 characters count.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/material.h"

namespace kvt {

// Throws MaterialFileError when the bytes are UTF-16 text (a byte-order mark
// FF FE or FE FF, or a NUL beside a character in the first two bytes), which
// no reader could take for the file's lines.
void CheckTextEncoding(std::string_view bytes, const std::filesystem::path& source);

struct Material {
  std::string name;
  MaterialPoints points;
  friend bool operator==(const Material&, const Material&) = default;
};

// The number of header lines (lines holding "[").
int CountHeaderLines(std::string_view bytes);

// The names of the first `limit` header lines, in file order.
std::vector<std::string> ReadMaterialNames(std::string_view bytes, int limit);

// The 20 rows of material k: three numbers a row, read across blanks and line
// ends, the rest of the row's line passed over; rows past the end of the
// content read as 0. Throws MaterialFileError when there is no material k or
// a run where a number belongs is not a valid number.
MaterialPoints ReadMaterialPoints(std::string_view bytes, int k, const std::filesystem::path& source);

// Every material, as ReadMaterialNames and ReadMaterialPoints give them.
std::vector<Material> ParseMaterialFile(std::string_view bytes, const std::filesystem::path& source);

// Material k as the bytes hold it: from its header line to the next header
// line (or the end of the readable content). Nothing when there is no material k.
std::optional<std::string_view> MaterialText(std::string_view bytes, int k);

// Throws MaterialFileError when the material could not be written and read
// back as it is: a name holding CR, LF or Ctrl-Z, or a value that is not
// finite or beyond RealMax. `k` only names the material in the message
// (0: the new material).
void CheckMaterialWritable(const Material& material, int k, const std::filesystem::path& source);

// The content with material k replaced by `material` (21 lines, row_writer.h).
// k = 1 works on any content, one without materials too, and drops what
// stands before the first header line; k > 1 needs k header lines and keeps
// a byte-order mark the content begins with.
std::string ReplaceMaterialInText(std::string_view bytes, int k, const Material& material,
                                  const std::filesystem::path& source);

// The content without material k (its header line and everything up to the
// next header line); for k = 1 also without what stands before it.
// Needs k header lines.
std::string DeleteMaterialFromText(std::string_view bytes, int k, const std::filesystem::path& source);

// Both rewrites above give every other kept line cut to 255 characters and
// ended by CR LF, and drop the Ctrl-Z mark with all after it.

// The readable content unchanged (a byte-order mark kept), a CR LF when its last line has no line
// end, then `material`'s 21 lines. A Ctrl-Z mark and what follows are dropped.
std::string AppendMaterialToText(std::string_view bytes, const Material& material, const std::filesystem::path& source);

}  // namespace kvt
