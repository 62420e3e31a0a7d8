// Feeds arbitrary bytes to the reader of a class's answer key. It returns
// the students or throws CommandError, whose message is one line starting
// with the file's name, naming only lines the text has. Students it returns
// have folders that name one folder beside the key (not empty, no path
// separator, no "." or "..", no control byte but tab and form feeds, never
// twice, one digit written as two), names without them or blanks at either
// end, and numbers the data file's range holds. The students written back as a spreadsheet
// would, every field quoted, read the same; so does the text with CR LF or
// lone CR line ends or a byte-order mark.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/class_csv.h"
#include "model/command_error.h"
#include "table_checks.h"

namespace {

using kvt::ClassKeyRow;
using kvt::fuzz::Check;

constexpr std::string_view kSource = "answer-key.csv";

bool Same(const ClassKeyRow& a, const ClassKeyRow& b) {
  return a.folder == b.folder && a.name == b.name && a.tau == b.tau && a.pointEpsReal == b.pointEpsReal &&
         a.pointEpsImag == b.pointEpsImag && a.reachableAlpha == b.reachableAlpha && a.reachableBeta == b.reachableBeta;
}

bool Same(const std::vector<ClassKeyRow>& a, const std::vector<ClassKeyRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Same(a[i], b[i])) return false;
  }
  return true;
}

bool HasControlByte(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\f' && c != '\v') return true;
  }
  return false;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

void CheckRows(const std::vector<ClassKeyRow>& rows) {
  Check(!rows.empty());
  std::set<std::string> folders;
  for (const ClassKeyRow& k : rows) {
    Check(!k.folder.empty() && k.folder.find_first_of("/\\") == std::string::npos);
    Check(k.folder != "." && k.folder != "..");
    Check(!HasControlByte(k.folder) && !HasControlByte(k.name));
    Check(!(k.folder.size() == 1 && k.folder[0] >= '0' && k.folder[0] <= '9'));
    Check(!Blank(k.folder.front()) && !Blank(k.folder.back()));
    Check(k.name.empty() || (!Blank(k.name.front()) && !Blank(k.name.back())));
    Check(folders.insert(k.folder).second);
    for (double v : {k.tau, k.pointEpsReal, k.pointEpsImag}) Check(kvt::fuzz::InRange(v));
    for (const auto& v : {k.reachableAlpha, k.reachableBeta}) Check(!v || kvt::fuzz::InRange(*v));
  }
}

std::string Written(const std::vector<ClassKeyRow>& rows) {
  using kvt::fuzz::CsvQuoted;
  using kvt::fuzz::Number;
  std::string text = "folder,name,point_eps_real,point_eps_imag,point_tau,reachable_alpha,reachable_beta\n";
  for (const ClassKeyRow& k : rows) {
    text += CsvQuoted(k.folder) + ',' + CsvQuoted(k.name) + ',' + Number(k.pointEpsReal) + ',' +
            Number(k.pointEpsImag) + ',' + Number(k.tau) + ',' + (k.reachableAlpha ? Number(*k.reachableAlpha) : "") +
            ',' + (k.reachableBeta ? Number(*k.reachableBeta) : "") + '\n';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kvt::fuzz::CheckReader<std::vector<ClassKeyRow>>(
      text, kSource, [](std::string_view t) { return kvt::ParseClassKey(t, kSource); },
      [](const std::vector<ClassKeyRow>& rows) { CheckRows(rows); }, Written,
      [](const std::vector<ClassKeyRow>& a, const std::vector<ClassKeyRow>& b, bool) { return Same(a, b); });
  return 0;
}
