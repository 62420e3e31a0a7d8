/*
 * Pins down which CSV bytes the class key and student readings parsers accept, and the exact words
 * they refuse with. Most tests pass strings straight to the parsers, so marks, NULs and line ends
 * arrive as written; the last one goes through real paths with ReadClassKey. Trouble with the
 * table as a whole throws CommandError, while an unreadable cell in the readings keeps its row and
 * fills that row's incomplete text. Refusal folds both outcomes into one string, so a single list
 * of cases covers both parsers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "classroom/class_check.h"
#include "model/command_error.h"

namespace kvt {
namespace {

using namespace std::string_literals;

const std::string kKeyHeader =
    "folder,name,eps_static,eps_infinity,tau,alpha,beta,point_f,point_eps_real,point_eps_imag,point_tau,"
    "reachable_alpha,reachable_beta\n";

// Must stay below kKeyHeader: strings at namespace scope in one source file are initialised in the
// order they are defined.
const std::string kKey = kKeyHeader +
                         "01,Vzorek 01,20,4,2e-6,0.2,0.6,80000,13.1,5.2,1.99e-6,0.201,0.598\n"
                         "02,\"Vzorek, \"\"dva\"\"\",20,4,2e-6,0.2,0.6,80000,13.2,5.3,2.01e-6,,\n";

// The file's refusal, or what makes the readings' rows incomplete.
std::string Refusal(const std::string& bytes, bool key) {
  try {
    if (key) {
      ParseClassKey(bytes, "key.csv");
    } else {
      std::string incomplete;
      for (const StudentReadingRow& row : ParseStudentReadings(bytes, "cteni.csv")) {
        if (!row.incomplete.empty()) incomplete += (incomplete.empty() ? "" : " | ") + row.incomplete;
      }
      if (!incomplete.empty()) return incomplete;
    }
  } catch (const CommandError& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(ClassCsv, ReadsTheKeyWithQuotedNamesAndEmptyReachableValues) {
  const auto key = ParseClassKey(kKey, "key.csv");
  ASSERT_EQ(key.size(), 2u);
  EXPECT_EQ(key[0].folder, "01");
  EXPECT_EQ(key[0].name, "Vzorek 01");
  // The row has 2e-6 under tau and 1.99e-6 under point_tau; the field tau carries the second, the
  // value at the point.
  EXPECT_DOUBLE_EQ(key[0].tau, 1.99e-6);
  EXPECT_DOUBLE_EQ(key[0].pointEpsReal, 13.1);
  EXPECT_DOUBLE_EQ(key[0].pointEpsImag, 5.2);
  EXPECT_EQ(key[0].reachableAlpha, 0.201);
  EXPECT_EQ(key[0].reachableBeta, 0.598);
  EXPECT_EQ(key[1].name, "Vzorek, \"dva\"");
  // The second row ends in two empty cells: both values are then absent, and the row is still
  // accepted.
  EXPECT_FALSE(key[1].reachableAlpha || key[1].reachableBeta);
}

// Spreadsheets save with a byte-order mark, CR LF or (older ones) a lone CR:
// the same rows, the same line numbers.
TEST(ClassCsv, LineEndsAndByteOrderMarkChangeNothing) {
  const std::string readings = "folder;eps_real;eps_imag;tau;alpha;beta\n\n1;13.1;5.2;2e-6;0.2;\n02;13;5;2e-6;;\n";
  const auto plain = ParseStudentReadings(readings, "cteni.csv");
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].folder, "01");
  EXPECT_EQ(plain[0].line, 3);
  EXPECT_EQ(plain[1].line, 4);
  EXPECT_EQ(plain[0].alpha, 0.2);
  EXPECT_FALSE(plain[0].beta);
  const auto replaced = [](std::string text, const std::string& end) {
    // Stepping on by the length of the inserted text matters for CR LF: the new text contains a
    // line feed itself, which would otherwise be found again without end.
    for (std::size_t i = 0; (i = text.find('\n', i)) != std::string::npos; i += end.size()) text.replace(i, 1, end);
    return text;
  };
  for (const std::string& variant : {"\xEF\xBB\xBF" + readings, replaced(readings, "\r\n"), replaced(readings, "\r")}) {
    const auto rows = ParseStudentReadings(variant, "cteni.csv");
    ASSERT_EQ(rows.size(), plain.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].line, plain[i].line);
      EXPECT_EQ(rows[i].folder, plain[i].folder);
      EXPECT_EQ(rows[i].reading.tau, plain[i].reading.tau);
    }
  }
  // Unnamed columns (a spreadsheet's empty ones) count as columns.
  const auto spread =
      ParseStudentReadings(",,folder,eps_real,,eps_imag,tau,,\n,,01,13,x,5,2e-6\n,x,02,14,,6,3e-6", "cteni.csv");
  // Both rows have seven fields under a header of nine, and the second lacks a final line end;
  // neither is an error. The x cells stand under unnamed columns and are ignored.
  ASSERT_EQ(spread.size(), 2u);
  EXPECT_EQ(spread[0].folder, "01");
  EXPECT_EQ(spread[1].reading.epsReal, 14.0);
  EXPECT_EQ(spread[1].reading.tau, 3e-6);
}

TEST(ClassCsv, RefusesWhatCannotBeRead) {
  const std::string head = "folder,eps_real,eps_imag,tau\n";
  const struct {
    // A std::string with the s suffix where NULs occur: a plain literal would be cut at the first
    // one.
    std::string bytes;
    // Picks the parser in Refusal, and with it the file name the message has to carry.
    bool key;
    std::string message;
  } cases[] = {
      {"\n \n", true, "key.csv: empty, no header line"},
      {"\xEF\xBB\xBF\r\n", false, "cteni.csv: empty, no header line"},
      {kKeyHeader, true, "key.csv: no students in the key"},
      // Binary bytes are named, not printed.
      {head + "01,13\0,5,2e-6\n"s, false,
       "cteni.csv, line 2: the byte \\x00 is binary data, not text; this is no table"},
      {head + "01,13,5,2e-6\x1b[2J\n", false,
       "cteni.csv, line 2: the byte \\x1b is binary data, not text; this is no table"},
      {"f\0o\0l\0d\0e\0r\0,\0e\0p\0s\0"s, false,
       "cteni.csv: the file is UTF-16 (or UTF-32) text; save it as UTF-8 or plain text"},
      // A cell that cannot be read makes its row incomplete, naming line and cell; the other rows stay.
      {head + "01,13,\xff,2e-6\n", false,
       "line 2: eps_imag \"\\xff\" is not a number (use a decimal point, e.g. 12.5 or 8.3e-12)"},
      {head + "01,13,5,nan\n02,13,5,2e-6\n", false,
       "line 2: tau \"nan\" is not a number (use a decimal point, e.g. 12.5 or 8.3e-12)"},
      {head + "01,13,-inf,2e-6\n", false,
       "line 2: eps_imag \"-inf\" is not a number (use a decimal point, e.g. 12.5 or 8.3e-12)"},
      {head + "01,1e39,5,2e-6\n", false, "line 2: eps_real \"1e39\" is too large (at most 1.7e38)"},
      {head + "01,13,5,\n02,,,3e-6\n", false, "line 2: tau is blank | line 3: eps_real is blank; eps_imag is blank"},
      {head + "01,13,5,7,2e-6\n", false, "line 2: more fields than the header names"},
      {"folder;eps_real;eps_imag;tau\n01;13,5,1;5;2e-6\n", false,
       "line 2: eps_real \"13,5,1\" is not a number (e.g. 12.5, 12,5 or 8.3e-12)"},
      {head + "\"\xc2\x9b\",13,5,2e-6\n", false, "(accepted)"},
      // Two columns of one name: which one the check would read is chance.
      {"folder,eps_real,eps_imag,tau,tau\n01,13,5,2e-6,3e-6\n", false,
       "cteni.csv, line 1: column \"tau\" twice in the header"},
      {kKeyHeader + "..,A,1,1,1,1,1,1,1,1,1,,\n", true, "key.csv, line 2: \"..\" is not a student's folder"},
      {kKeyHeader + "0/1,A,1,1,1,1,1,1,1,1,1,,\n", true, "key.csv, line 2: \"0/1\" is not a student's folder"},
      {kKeyHeader + "1,A,1,1,1,1,1,1,1,1,1,,\n01,B,1,1,1,1,1,1,1,1,1,,\n", true, "key.csv, line 3: student 01 twice"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.bytes, c.key), c.message) << c.bytes;
}

TEST(ClassCsv, TheFileWrapperNamesWhatItCannotRead) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("kvt_class_csv_" + std::to_string(::getpid()));
  // The folder name holds a real escape character; the message must spell it out as \x1b, so that
  // a terminal does not obey it.
  std::filesystem::create_directories(folder / "a\x1b[31m");
  const auto message = [](const std::filesystem::path& file) {
    try {
      ReadClassKey(file);
    } catch (const CommandError& error) {
      return std::string(error.what());
    }
    return std::string("(accepted)");
  };
  EXPECT_EQ(message(folder / "a\x1b[31m"), (folder / "a\\x1b[31m").string() + ": is a folder, not a CSV file");
  EXPECT_EQ(message(folder / "none.csv"), (folder / "none.csv").string() + ": cannot be read");
  // The temporary stream closes at the end of this statement, so the key is fully written before
  // the next line reads it.
  std::ofstream(folder / "key.csv") << kKey;
  EXPECT_EQ(ReadClassKey(folder / "key.csv").size(), 2u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kvt
