// Feeds arbitrary bytes to the data file readers and rewrites and checks
// what must hold for any content: no crash, errors only as MaterialFileError,
// and rewrites that change exactly the material they are asked to change.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const Material added = NewMaterial();
  static const MaterialPoints addedBack =
      kvt::ReadMaterialPoints(kvt::FormatMaterial(added.name, added.points), 1, "KVT.DAT");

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
    const std::string replaced = kvt::ReplaceMaterialInText(bytes, k, added, "KVT.DAT");
    Check(kvt::CountHeaderLines(replaced) == std::max(count, 1));
    MaterialPoints back;
    Check(Loads(replaced, k, back) && back == addedBack);
    std::vector<std::string> expectedNames = names;
    if (expectedNames.empty()) expectedNames.push_back("");
    expectedNames[static_cast<std::size_t>(k - 1)] = added.name;
    Check(kvt::ReadMaterialNames(replaced, kvt::MaxMaterials) == expectedNames);
    Check(kvt::ReplaceMaterialInText(replaced, k, added, "KVT.DAT") == replaced);

    if (k <= count) {
      const std::string deleted = kvt::DeleteMaterialFromText(bytes, k, "KVT.DAT");
      Check(kvt::CountHeaderLines(deleted) == count - 1);
      // The material after the deleted one moves up unchanged.
      MaterialPoints before, after;
      if (k < count && Loads(bytes, k + 1, before)) Check(Loads(deleted, k, after) && after == before);
    }
  }
  if (count > 4) {
    Check(kvt::CountHeaderLines(kvt::DeleteMaterialFromText(bytes, count, "KVT.DAT")) ==
          count - 1);
  }

  const std::string appended = kvt::AppendMaterialToText(bytes, added, "KVT.DAT");
  Check(kvt::CountHeaderLines(appended) == count + 1);
  MaterialPoints back;
  Check(Loads(appended, count + 1, back) && back == addedBack);
  return 0;
}
