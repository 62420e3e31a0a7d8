// Feeds arbitrary lines to the header reader: the names line and units line
// found before the rows, each name classified, and the columns chosen from
// them for a first row of numbers. The choice names columns the row has (or
// one clean refusal), and a name is classified the same in any ASCII case.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/table_columns.h"
#include "import/table_header.h"
#include "table_checks.h"

namespace {

using kvt::fuzz::Check;

constexpr std::string_view kSource = "table.csv";

std::string Uppered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<kvt::TableLine> lines = kvt::SplitTableLines(text);
  for (kvt::Separator separator :
       {kvt::Separator::Tab, kvt::Separator::Semicolon, kvt::Separator::Comma, kvt::Separator::Blanks}) {
    const kvt::TableHeader header = kvt::ReadTableHeader(lines, separator);
    if (!header.names.empty()) Check(header.namesLine >= 1 && header.namesLine <= static_cast<int>(lines.size()));
    for (const std::string& name : header.names) {
      Check(kvt::ClassifyColumnName(name) == kvt::ClassifyColumnName(Uppered(name)));
    }
    // A first row (of three numbers at least, as every row is) as long as the names, one longer, or of three.
    for (std::size_t count : {std::max<std::size_t>(header.names.size(), 3), header.names.size() + 3, std::size_t{3}}) {
      const std::vector<std::string> row(count, "1.5");
      try {
        const kvt::ColumnChoice choice = kvt::ChooseColumns(header, row, {}, kSource);
        for (std::size_t column : choice.index) Check(column < row.size());
        Check(choice.index[0] != choice.index[1] && choice.index[1] != choice.index[2] &&
              choice.index[0] != choice.index[2]);
        if (choice.temperature) {
          Check(*choice.temperature < row.size());
          Check(std::find(choice.index.begin(), choice.index.end(), *choice.temperature) == choice.index.end());
        }
      } catch (const kvt::CommandError& error) {
        kvt::fuzz::CheckMessage(error.what(), kSource, text);
      }
    }
  }
  return 0;
}
