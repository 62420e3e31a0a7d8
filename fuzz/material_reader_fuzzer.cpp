// Feeds arbitrary bytes to the data file readers and rewrites and checks
// what must hold for any content: no crash, errors only as MaterialFileError,
// rewrites that change exactly the material they are asked to change, and a
// new material that cannot be written is refused by every rewrite.
//
// An input whose first byte is below 32 begins with the new material:
//   byte 0: name length L; bytes 1..L: the name;
//   next byte: V, the number of values given (mod 61); then V times one byte
//   (which value: row * 3 + column, mod 60) and 8 bytes (a double);
// the rest is the file. Any other input is all file, with a fixed material.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "store/header_line.h"
#include "store/line_reader.h"
#include "store/material_file_error.h"
#include "store/material_text.h"
#include "store/row_writer.h"

namespace {

using kvt::Material;
using kvt::MaterialFileError;
using kvt::MaterialPoints;

void Check(bool condition) {
  if (!condition) std::abort();
}

Material NewMaterial() {
  Material material{"Teflon", {}};
  for (int r = 1; r <= kvt::RowsPerMaterial; ++r) {
    material.points[r] = {50.0 * r + 0.5, 2.0625 + r, -0.0625 * r};
  }
  return material;
}

// The new material from the input's head (see above); `bytes` keeps the rest.
Material MaterialFromInput(std::string_view& bytes) {
  Material material = NewMaterial();
  if (bytes.empty() || static_cast<unsigned char>(bytes[0]) >= 32) return material;
  const std::size_t nameLength = std::min<std::size_t>(static_cast<unsigned char>(bytes[0]), bytes.size() - 1);
  material.name = std::string(bytes.substr(1, nameLength));
  bytes.remove_prefix(1 + nameLength);
  if (bytes.empty()) return material;
  const int values = static_cast<unsigned char>(bytes[0]) % 61;
  bytes.remove_prefix(1);
  for (int i = 0; i < values && bytes.size() >= 9; ++i) {
    const int which = static_cast<unsigned char>(bytes[0]) % 60;
    double value = 0;
    std::memcpy(&value, bytes.data() + 1, sizeof value);
    bytes.remove_prefix(9);
    kvt::MeasurementPoint& point = material.points[which / 3 + 1];
    (which % 3 == 0 ? point.f : which % 3 == 1 ? point.epsReal : point.epsImag) = value;
  }
  return material;
}

bool Writable(const Material& material) {
  try {
    kvt::CheckMaterialWritable(material, 0, "KVT.DAT");
    return true;
  } catch (const MaterialFileError&) {
    return false;
  }
}

template <typename Call>
bool Refused(Call call) {
  try {
    call();
  } catch (const MaterialFileError&) {
    return true;
  }
  return false;
}

bool Loads(std::string_view bytes, int k, MaterialPoints& points) {
  try {
    points = kvt::ReadMaterialPoints(bytes, k, "KVT.DAT");
    return true;
  } catch (const MaterialFileError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Material added = MaterialFromInput(bytes);
  const bool writable = Writable(added);
  MaterialPoints addedBack;
  // What a reader makes of the written name: up to its first "]", 20 characters.
  std::string addedName;
  if (writable) {
    const std::string written = kvt::FormatMaterial(added.name, added.points);
    Check(Loads(written, 1, addedBack));
    addedName = kvt::MaterialNameOf(written.substr(0, written.find('\r')));
  }

  const int count = kvt::CountHeaderLines(bytes);
  const std::vector<std::string> names = kvt::ReadMaterialNames(bytes, kvt::MaxMaterials);
  Check(static_cast<int>(names.size()) == std::min(count, kvt::MaxMaterials));
  for (const std::string& name : names) Check(name.size() <= kvt::MaxNameLength);

  try {
    Check(static_cast<int>(kvt::ParseMaterialFile(bytes, "KVT.DAT").size()) == count);
  } catch (const MaterialFileError& error) {
    Check(error.line() > 0);
  }

  const int tried = std::min(count, 4);
  for (int k = 1; k <= std::max(tried, 1); ++k) {
    if (!writable) {
      Check(Refused([&] { kvt::ReplaceMaterialInText(bytes, k, added, "KVT.DAT"); }));
    }
    if (k <= count) {
      const std::string deleted = kvt::DeleteMaterialFromText(bytes, k, "KVT.DAT");
      Check(kvt::CountHeaderLines(deleted) == count - 1);
      // The material after the deleted one moves up unchanged.
      MaterialPoints before, after;
      if (k < count && Loads(bytes, k + 1, before)) Check(Loads(deleted, k, after) && after == before);
    }
    if (!writable) continue;
    const std::string replaced = kvt::ReplaceMaterialInText(bytes, k, added, "KVT.DAT");
    Check(kvt::CountHeaderLines(replaced) == std::max(count, 1));
    MaterialPoints back;
    Check(Loads(replaced, k, back) && back == addedBack);
    std::vector<std::string> expectedNames = names;
    if (expectedNames.empty()) expectedNames.push_back("");
    expectedNames[static_cast<std::size_t>(k - 1)] = addedName;
    Check(kvt::ReadMaterialNames(replaced, kvt::MaxMaterials) == expectedNames);
    Check(kvt::ReplaceMaterialInText(replaced, k, added, "KVT.DAT") == replaced);
    // Another material than the first keeps a byte-order mark at the start.
    if (k > 1 && bytes.starts_with("\xEF\xBB\xBF")) Check(replaced.starts_with("\xEF\xBB\xBF"));
  }
  if (count > 4) {
    Check(kvt::CountHeaderLines(kvt::DeleteMaterialFromText(bytes, count, "KVT.DAT")) == count - 1);
  }

  if (!writable) {
    Check(Refused([&] { kvt::AppendMaterialToText(bytes, added, "KVT.DAT"); }));
    return 0;
  }
  const std::string appended = kvt::AppendMaterialToText(bytes, added, "KVT.DAT");
  Check(kvt::CountHeaderLines(appended) == count + 1);
  // The content before the new material stays as it was, a byte-order mark with it.
  const std::string_view readable = kvt::ReadableContent(bytes);
  Check(appended.starts_with(
      bytes.substr(0, static_cast<std::size_t>(readable.data() - bytes.data()) + readable.size())));
  MaterialPoints back;
  Check(Loads(appended, count + 1, back) && back == addedBack);
  return 0;
}
