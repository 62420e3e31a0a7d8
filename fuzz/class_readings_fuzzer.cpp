// Feeds arbitrary bytes to the reader of a class's readings. It returns
// readings or throws CommandError, whose message is one line starting with
// the file's name, naming only lines the text has. Readings it returns come
// one per line in the text after the header, in order; a whole one has
// numbers the data file's range holds, and an incomplete one says so naming
// its line. Written back as a spreadsheet would (every field quoted, 01 as 1)
// they read the same; so does the text with CR LF or lone CR line ends or a
// byte-order mark.
#include <cstddef>
#include <cstdint>
#include <optional>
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

bool Same(const StudentReadingRow& a, const StudentReadingRow& b, bool lines) {
  if (lines && (a.line != b.line || a.incomplete != b.incomplete)) return false;
  if (a.folder != b.folder || a.incomplete.empty() != b.incomplete.empty()) return false;
  return !a.incomplete.empty() || (a.reading.epsReal == b.reading.epsReal && a.reading.epsImag == b.reading.epsImag &&
                                   a.reading.tau == b.reading.tau && a.alpha == b.alpha && a.beta == b.beta &&
                                   a.activationEnergy == b.activationEnergy && a.temperature == b.temperature);
}

bool Same(const std::vector<StudentReadingRow>& a, const std::vector<StudentReadingRow>& b, bool lines) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Same(a[i], b[i], lines)) return false;
  }
  return true;
}

void CheckRows(const std::vector<StudentReadingRow>& rows, std::string_view text) {
  int previous = 1;  // the header's line at the least
  for (const StudentReadingRow& r : rows) {
    Check(r.line > previous && r.line <= kvt::fuzz::LineCount(text));
    previous = r.line;
    if (!r.incomplete.empty()) {
      Check(r.incomplete.starts_with("line " + std::to_string(r.line) + ": "));
      continue;
    }
    for (double v : {r.reading.epsReal, r.reading.epsImag, r.reading.tau}) Check(kvt::fuzz::InRange(v));
    for (const auto& v : {r.alpha, r.beta, r.activationEnergy, r.temperature}) Check(!v || kvt::fuzz::InRange(*v));
  }
}

std::string Written(const std::vector<StudentReadingRow>& rows) {
  using kvt::fuzz::CsvQuoted;
  using kvt::fuzz::Number;
  const auto optional = [](const std::optional<double>& v) { return v ? Number(*v) : std::string(); };
  std::string text = "tau,beta,alpha,eps_imag,eps_real,folder,temperature_k,ea\n";
  for (const StudentReadingRow& r : rows) {
    // 01 as a spreadsheet shows it; any other folder as it is ("0;" too).
    const bool padded = r.folder.size() == 2 && r.folder[0] == '0' && r.folder[1] >= '0' && r.folder[1] <= '9';
    const std::string folder = padded ? r.folder.substr(1) : r.folder;
    if (!r.incomplete.empty()) {
      text += ",,,,," + CsvQuoted(folder) + ",,\n";  // blank cells: incomplete again
      continue;
    }
    text += Number(r.reading.tau) + ',' + optional(r.beta) + ',' + optional(r.alpha) + ',' + Number(r.reading.epsImag) +
            ',' + Number(r.reading.epsReal) + ',' + CsvQuoted(folder) + ',' + optional(r.temperature) + ',' +
            optional(r.activationEnergy) + '\n';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kvt::fuzz::CheckReader<std::vector<StudentReadingRow>>(
      text, kSource, [](std::string_view t) { return kvt::ParseStudentReadings(t, kSource); },
      [&](const std::vector<StudentReadingRow>& rows) { CheckRows(rows, text); }, Written,
      [](const std::vector<StudentReadingRow>& a, const std::vector<StudentReadingRow>& b, bool lines) {
        return Same(a, b, lines);
      });
  return 0;
}
