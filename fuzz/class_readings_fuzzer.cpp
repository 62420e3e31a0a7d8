// Feeds arbitrary bytes to the reader of a class's readings, against a key of
// fourteen students. It returns readings or throws CommandError, whose
// message is one line starting with the file's name, naming only lines the
// text has. Readings it returns name students of the key, each once, in the
// order of their lines, which lie in the text after the header, with numbers
// the data file's range holds. Written back as a spreadsheet would (every
// field quoted, 01 as 1) they read the same; so does the text with CR LF or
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

using kvt::StudentReadingRow;
using kvt::fuzz::Check;

constexpr std::string_view kSource = "READINGS.csv";

const std::vector<kvt::ClassKeyRow>& Key() {
  static const std::vector<kvt::ClassKeyRow> key = [] {
    std::vector<kvt::ClassKeyRow> rows;
    for (const char* folder : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "A", "b c"}) {
      kvt::ClassKeyRow k;
      k.folder = folder;
      rows.push_back(k);
    }
    return rows;
  }();
  return key;
}

bool Same(const StudentReadingRow& a, const StudentReadingRow& b, bool lines) {
  return (!lines || a.line == b.line) && a.folder == b.folder && a.reading.epsReal == b.reading.epsReal &&
         a.reading.epsImag == b.reading.epsImag && a.reading.tau == b.reading.tau && a.alpha == b.alpha &&
         a.beta == b.beta;
}

bool Same(const std::vector<StudentReadingRow>& a, const std::vector<StudentReadingRow>& b, bool lines) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Same(a[i], b[i], lines)) return false;
  }
  return true;
}

void CheckRows(const std::vector<StudentReadingRow>& rows, std::string_view text) {
  std::set<std::string> known, seen;
  for (const kvt::ClassKeyRow& k : Key()) known.insert(k.folder);
  int previous = 1;  // the header's line at the least
  for (const StudentReadingRow& r : rows) {
    Check(known.contains(r.folder) && seen.insert(r.folder).second);
    Check(r.line > previous && r.line <= kvt::fuzz::LineCount(text));
    previous = r.line;
    for (double v : {r.reading.epsReal, r.reading.epsImag, r.reading.tau}) Check(kvt::fuzz::InRange(v));
    for (const auto& v : {r.alpha, r.beta}) Check(!v || kvt::fuzz::InRange(*v));
  }
}

std::string Written(const std::vector<StudentReadingRow>& rows) {
  using kvt::fuzz::CsvQuoted;
  using kvt::fuzz::Number;
  std::string text = "tau,beta,alpha,eps_imag,eps_real,folder\n";
  for (const StudentReadingRow& r : rows) {
    const std::string folder = r.folder.size() == 2 && r.folder[0] == '0' ? r.folder.substr(1) : r.folder;
    text += Number(r.reading.tau) + ',' + (r.beta ? Number(*r.beta) : "") + ',' + (r.alpha ? Number(*r.alpha) : "") +
            ',' + Number(r.reading.epsImag) + ',' + Number(r.reading.epsReal) + ',' + CsvQuoted(folder) + '\n';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kvt::fuzz::CheckReader<std::vector<StudentReadingRow>>(
      text, kSource, [](std::string_view t) { return kvt::ParseStudentReadings(t, kSource, Key()); },
      [&](const std::vector<StudentReadingRow>& rows) { CheckRows(rows, text); }, Written,
      [](const std::vector<StudentReadingRow>& a, const std::vector<StudentReadingRow>& b, bool lines) {
        return Same(a, b, lines);
      });
  return 0;
}
