/*
 * Feeds text tables to the importer and checks the points, the summary line or the refusal message
 * that come back. One fixed measurement is rendered in many layouts, and each layout must import
 * to the same written rows. A plain twenty-row table, altered one cell at a time, drives the
 * refusals. Smaller tests cover header names, units and message escaping, and the last one runs
 * the command in a folder and compares the data file byte for byte. Expected texts carry line and
 * column numbers, so changing a builder's header or row count shifts them.
 */
#include "import/measurement_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "import/table_header.h"
#include "import/table_units.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "store/material_text.h"
#include "store/row_writer.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

// The measurement every shape below holds: 20 rows the data file keeps
// exactly (whole hertz, three decimals).
struct Row {
  // epsImag holds the loss as a positive number. Layouts that carry a negative loss add the minus
  // sign in their own line writer, so the expected rows stay the same for them.
  double f, epsReal, epsImag;
};

// Builds the rows from the index: eps' falls from 12.5 to 5.375 and eps'' rises from 0.125 to
// 1.075. Both stay above 0, so a layout can divide by eps' to form tan delta and the loss keeps
// one sign. There must be exactly 20 rows, since a material holds 20 and any other count would
// bring in thinning or a refusal.
std::vector<Row> Measurement() {
  // Powers of ten times 1, 1.6, 2.5, 4 and 6.3, all whole hertz. The end values 10 and 63000 are
  // repeated in the window options and in the expected summaries, so change them together.
  const double f[20] = {10,   16,   25,   40,   63,   100,   160,   250,   400,   630,
                        1000, 1600, 2500, 4000, 6300, 10000, 16000, 25000, 40000, 63000};
  std::vector<Row> rows;
  for (int i = 0; i < 20; ++i) rows.push_back({f[i], 12.5 - 0.375 * i, 0.125 + 0.05 * i});
  return rows;
}

// Seventeen significant digits are enough for a double to survive the trip to text and back, so
// differences after import come from the importer and not from this printing. The longest such
// text is about 24 characters, well within the buffer.
std::string G(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// Replaces each point in the string it is given, so it can run over a whole line only when the
// separator is not itself a comma or a point. The callers here use semicolons.
std::string DecimalComma(std::string s) {
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// Prints seven significant digits and swaps the exponent letter, so 63000 becomes 6.300000D+04.
// The measurement's values need at most five digits (12.125, for instance), so nothing is lost
// despite the shorter format.
std::string FortranD(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.6E", v);
  std::string s = buffer;
  std::replace(s.begin(), s.end(), 'E', 'D');
  return s;
}

// Preamble, then one line a row (the line end included), then a trailer.
std::string Table(const std::string& preamble, const std::function<std::string(const Row&)>& line,
                  const std::string& trailer = "", bool falling = false) {
  // Works on a fresh copy of the rows, so reversing them for one shape does not reach the next.
  std::vector<Row> rows = Measurement();
  if (falling) std::reverse(rows.begin(), rows.end());
  std::string text = preamble;
  for (const Row& row : rows) text += line(row);
  return text + trailer;
}

// Turns imported points into the text of the data file's rows. Comparing text instead of doubles
// hides last-bit noise from unit changes, such as dividing by 1e6 and multiplying back, while a
// change in a written digit still shows.
std::vector<std::string> WrittenRows(const MaterialPoints& points) {
  std::vector<std::string> lines;
  for (const MeasurementPoint& p : points) lines.push_back(FormatMeasurementRow(p));
  return lines;
}

// Uses the same formatter as WrittenRows, so a mismatch points at the import and not at the row
// format. With falling set the order is reversed here too, because the importer is expected to
// keep the order of the table.
std::vector<std::string> ExpectedRows(bool falling = false) {
  std::vector<Row> rows = Measurement();
  if (falling) std::reverse(rows.begin(), rows.end());
  std::vector<std::string> lines;
  for (const Row& r : rows) lines.push_back(FormatMeasurementRow({r.f, r.epsReal, r.epsImag}));
  return lines;
}

// One layout of the measurement. The defaults mean no options and rising frequencies, so most
// entries give only a name and a text.
struct Shape {
  const char* name;
  std::string text;
  TableImportOptions options = {};
  bool falling = false;
};

TEST(ImportTable, EveryShapeOfTheSameMeasurementGivesTheSameRows) {
  // Makes a line writer for a given separator. The inner lambda copies the pointer, not the
  // characters, which works because the callers pass string literals that live as long as the
  // program.
  const auto plain = [](const char* sep) {
    return [sep](const Row& r) { return G(r.f) + sep + G(r.epsReal) + sep + G(r.epsImag) + "\n"; };
  };
  TableImportOptions kHz, byNumber, byName, tanDelta, window;
  kHz.fUnit = FrequencyUnit::KiloHz;
  // Column choices are listed in the order f, eps', eps'' and count from 1. The matching table
  // writes 1, f, 99, eps', eps'', so 2, 4 and 5 skip the two fillers.
  byNumber.columns = {"2", "4", "5"};
  // The table has eps'' in Col3 and eps' in Col4, so the names are given out of file order on
  // purpose: taking the columns from left to right would swap the two values.
  byName.columns = {"Col2", "Col4", "Col3"};
  tanDelta.loss = LossColumn::TanDelta;
  // The bounds equal the first and last measured frequency, so both ends have to count as inside.
  // Together with the two rows in front and the two behind, the table has 24 rows. Only cutting
  // first and thinning afterwards leaves exactly the 20 expected.
  window.fMin = 10;
  window.fMax = 63000;
  std::string outside = "1,9,0.1\n5,9,0.1\n";
  // Texts with hex escapes are split into adjacent literals where the next character is a hex
  // digit. The F of Frekvence would otherwise be read as part of the escape before it.
  const Shape shapes[] = {
      {"comma, header", Table("f,eps',eps''\n", plain(","))},
      {"semicolon, decimal comma, CR LF, BOM, Czech header",
       Table("\xEF\xBB\xBF"
             "Frekvence [Hz];e';e''\r\n",
             [](const Row& r) { return DecimalComma(G(r.f) + ";" + G(r.epsReal) + ";" + G(r.epsImag)) + "\r\n"; })},
      {"tab, title, two header lines and a units line",
       Table("Sample PPG, 253 K\nFrequency\tPermittivity\tLoss\nFreq\tEps'\tEps''\nHz\t-\t-\n", plain("\t"))},
      {"runs of blanks, Fortran D exponents, comments, blank lines",
       Table(
           "# measured 2026-12-01\n! operator: jn\n\n   f         e'          e\"\n",
           [](const Row& r) {
             // Ends each row with a blank line as well, so the reader has to pass over empty lines
             // between data rows and not take the first one as the end of the table.
             return "  " + FortranD(r.f) + "   " + FortranD(r.epsReal) + "  " + FortranD(r.epsImag) + "\n\n";
           },
           "\n# end of run\n")},
      {"instrument preamble, trailer line",
       Table("!CSV A.01.01\n!Date: Tuesday\nBEGIN CH1_DATA\nFreq(Hz),Re(eps),Im(eps)\n", plain(","), "END\n")},
      {"parameter line, quoted fields, trailing separator", Table("Mw=1;T=100;\n\"Freq\";\"Eps'\";\"Eps''\";\n",
                                                                  [](const Row& r) {
                                                                    // Each number is converted to a decimal comma inside
                                                                    // its quotes, and the line ends with a separator.
                                                                    // That last separator must not count as a fourth
                                                                    // column.
                                                                    return "\"" + DecimalComma(G(r.f)) + "\";\"" +
                                                                           DecimalComma(G(r.epsReal)) + "\";\"" +
                                                                           DecimalComma(G(r.epsImag)) + "\";\n";
                                                                  })},
      {"header in another order, MHz, extra columns, tan delta beside eps''",
       Table("Index\tFreq [MHz]\ttan(delta)\tEps'\tEps''\tsigma' [S/cm]\n",
             [](const Row& r) {
               // The first column is a constant 7 and the last a constant 1e-12; neither belongs
               // to the result. Tan delta and eps'' are both present and agree with each other, so
               // the rows come out the same whichever the importer uses for the loss.
               return "7\t" + G(r.f / 1e6) + "\t" + G(r.epsImag / r.epsReal) + "\t" + G(r.epsReal) + "\t" +
                      G(r.epsImag) + "\t1e-12\n";
             })},
      {"tan delta named by the header, GHz",
       Table("f (GHz),e',tan d\n",
             [](const Row& r) { return G(r.f / 1e9) + "," + G(r.epsReal) + "," + G(r.epsImag / r.epsReal) + "\n"; })},
      {"angular frequency, blanks, names with blanks", Table("omega (rad/s)   Re (eps)   Im(eps)   Z'\n",
                                                             [](const Row& r) {
                                                               // Writes the angular frequency 2 pi f, so 10 Hz
                                                               // appears as about 62.83, and the importer has to
                                                               // divide by 2 pi again. Two blanks separate the
                                                               // columns because names such as Re (eps) contain a
                                                               // single blank themselves.
                                                               return G(2 * std::numbers::pi * r.f) + "  " +
                                                                      G(r.epsReal) + "  " + G(r.epsImag) + "  4.5\n";
                                                             })},
      {"eps' + j eps'' convention: eps'' negative throughout",
       Table("f;eps';eps''\n", [](const Row& r) { return G(r.f) + ";" + G(r.epsReal) + ";-" + G(r.epsImag) + "\n"; })},
      {"falling frequencies", Table("Frequency (Hz),Eps',Eps''\n", plain(","), "", true), {}, true},
      {"no header, an empty first column, a fourth number",
       Table("", [](const Row& r) { return ";" + G(r.f) + ";" + G(r.epsReal) + ";" + G(r.epsImag) + ";0\n"; })},
      {"--f-unit kHz",
       Table("", [](const Row& r) { return G(r.f / 1e3) + "\t" + G(r.epsReal) + "\t" + G(r.epsImag) + "\n"; }), kHz},
      {"--columns by number",
       Table("", [](const Row& r) { return "1 " + G(r.f) + " 99 " + G(r.epsReal) + " " + G(r.epsImag) + "\n"; }),
       byNumber},
      {"--columns by header name",
       Table("Col1,Col2,Col3,Col4\n",
             [](const Row& r) { return "0," + G(r.f) + "," + G(r.epsImag) + "," + G(r.epsReal) + "\n"; }),
       byName},
      {"--loss tan-delta",
       Table("", [](const Row& r) { return G(r.f) + "," + G(r.epsReal) + "," + G(r.epsImag / r.epsReal) + "\n"; }),
       tanDelta},
      {"--f-min and --f-max cut a window before thinning", Table(outside, plain(","), "1e5,1,0.1\n2e5,1,0.1\n"),
       window},
  };
  // The try block sits inside the loop so that a refused shape is reported by name and the
  // remaining shapes still run.
  for (const Shape& shape : shapes) {
    try {
      const ImportedTable table = ImportMeasurementTable(shape.text, "t.csv", shape.options);
      EXPECT_EQ(WrittenRows(table.points), ExpectedRows(shape.falling)) << shape.name << "\n" << table.summary;
    } catch (const CommandError& e) {
      ADD_FAILURE() << shape.name << ": " << e.what();
    }
  }
}

// Compares whole summaries, not parts of them, so wording, counts and column order are all fixed
// here. The first table needs no options; the second sets units, columns, an upper limit and
// rounding through them.
TEST(ImportTable, TheSummarySaysWhatWasUnderstood) {
  const std::string text = Table(
      "Messung 3\nFreq [MHz];tan d;Eps'\n",
      [](const Row& r) {
        // Tan delta is written negative on each row, which leads to the closing note that the sign
        // was turned. It also stands before eps' in the file, so the summary lists the columns as
        // 1, 3, 2: the order is f, eps', loss and not that of the file.
        return DecimalComma(G(r.f / 1e6) + ";" + G(-r.epsImag / r.epsReal) + ";" + G(r.epsReal)) + "\n";
      },
      "END\n");
  const ImportedTable table = ImportMeasurementTable(text, "ppg.csv", {});
  EXPECT_EQ(table.summary,
            "ppg.csv: separator semicolon, decimal comma; columns 1 \"Freq [MHz]\" (f, MHz from the header), "
            "3 \"Eps'\" (eps'), 2 \"tan d\" (tan delta from the header, eps'' = eps' tan delta); skipped 2 lines "
            "before the data, 1 after; 20 rows read, 20 kept; f from 10 Hz to 63000 Hz; eps'' was negative "
            "throughout: its sign was turned");

  std::string longer = "x1\tx2\tx3\tx4\n";
  // Ten rows per decade from 10 Hz to 1e7 Hz, 61 in all. The limit of 1e6 Hz is met at i = 50,
  // which leaves 51 rows to thin to 20. Steps of 1/8 in eps' fit three decimals exactly, so only
  // frequencies can need rounding.
  for (int i = 0; i < 61; ++i) longer += G(std::pow(10.0, 1 + i / 10.0)) + "\t" + G(3 + i / 8.0) + "\t0.5\t7\n";
  TableImportOptions options;
  options.fUnit = FrequencyUnit::Hz;
  options.columns = {"1", "2", "3"};
  options.fMax = 1e6;
  // At i = 5 the frequency is 31.62 Hz and would be written as 32, a change of 1.2 %, above the 1
  // % limit. The row at 12.59 Hz would change by even more, so a count of one also shows that rows
  // dropped by thinning are not counted.
  options.acceptRounding = true;
  EXPECT_EQ(ImportMeasurementTable(longer, "t.txt", options).summary,
            "t.txt: separator tab, decimal point; columns 1 \"x1\" (f, Hz from the option), 2 \"x2\" (eps'), "
            "3 \"x3\" (eps''); skipped 1 line before the data, 0 after; 61 rows read, 51 up to 1e+06 Hz, 20 kept; "
            "f from 10 Hz to 1e+06 Hz; rounding accepted for 1 value")
      << "31.6 Hz is written as 32 Hz";
}

// Twenty rows of 100..2000 Hz; `edit` changes row i (0-based) before it is written.
std::string TwentyRows(const std::function<void(int, std::string&, std::string&, std::string&)>& edit = {}) {
  std::string text = "f,e1,e2\n";
  for (int i = 0; i < 20; ++i) {
    std::string f = std::to_string(100 * (i + 1)), real = "4.5", imag = "0.25";
    // An empty std::function tests as false, so calling TwentyRows() without an edit gives the
    // plain table.
    if (edit) edit(i, f, real, imag);
    text += f + "," + real + "," + imag + "\n";
  }
  return text;
}

// A table that must be refused. The message is looked for anywhere in the error text, so an entry
// may give just the part that matters to it.
struct Refusal {
  const char* name;
  std::string text;
  std::string message;
  TableImportOptions options = {};
};

// Besides the broken tables, four option sets are wrong for a table that is otherwise readable: a
// window that is too narrow, a column beyond the rows, an unknown name and an empty entry between
// two numbers.
TEST(ImportTable, RefusesWhatItCannotReadOrKeepWithOneMessage) {
  TableImportOptions narrow, farColumn, unknownName, gap;
  gap.columns = {"1", "", "3"};
  // From 150 to 1000 Hz the plain table has the rows 200, 300 and so on up to 1000, which makes 9
  // of the 20.
  narrow.fMin = 150;
  narrow.fMax = 1000;
  farColumn.columns = {"1", "2", "9"};
  unknownName.columns = {"f", "e1", "loss"};
  // The UTF-16 texts pass their length (8 and 12 bytes) because a string built from a bare literal
  // would end at the first zero byte. The table of 19 rows is the plain one cut off where its last
  // row, 2000 Hz, begins.
  const Refusal refusals[] = {
      {"empty", "", "t.csv: the file is empty"},
      {"blank", "\xEF\xBB\xBF \r\n\t\n", "t.csv: the file is empty"},
      {"UTF-16 with a mark",
       std::string("\xFF\xFE"
                   "1\0,\0"
                   "2\0",
                   8),
       "t.csv: the file is UTF-16"},
      {"UTF-16 without a mark",
       std::string("1\0,\0"
                   "2\0,\0"
                   "3\0\n\0",
                   12),
       "t.csv: the file is UTF-16"},
      {"binary junk", "PK\x03\x04\x14\x00junk", "t.csv, line 1: the byte \\x03 is binary data, not text"},
      {"terminal escapes", "f,e1,e2\n\x1b[2J100,1,2\n", "t.csv, line 2: the byte \\x1b is binary data"},
      {"a table of text", "n\xFFme,colour\nglass,green\n",
       "t.csv: no line of numbers; this is no measurement table (line 1: \"n\\xffme,colour\")"},
      {"two columns", "f;eps\n100;2,5\n200;2,25\n",
       "t.csv: no line holds three numbers (f, eps', eps''); the most are 2, on line 2: \"100;2,5\""},
      {"19 rows", TwentyRows().substr(0, TwentyRows().rfind("2000")),
       "t.csv: the table has 19 rows; a material holds 20"},
      {"a window of 9 rows", TwentyRows(),
       "the table has 20 rows, 9 of them from 150 Hz to 1000 Hz; a material holds 20", narrow},
      {"f below 0 in exactly 20 rows", TwentyRows([](int i, auto& f, auto&, auto&) {
         if (i == 2) f = "-5";
       }),
       "t.csv, line 4: the frequency -5 Hz is not above 0"},
      {"f of 0", TwentyRows([](int i, auto& f, auto&, auto&) {
         // A zero in the first row gets the hint about --f-min in its message, as a sweep that
         // starts at 0 Hz can be cut there.
         if (i == 0) f = "0";
       }),
       "t.csv, line 2: the frequency 0 Hz is not above 0 (cut such rows off with --f-min)"},
      {"NaN", TwentyRows([](int i, auto&, auto& real, auto&) {
         if (i == 5) real = "NaN";
       }),
       "t.csv, line 7: eps' is not a number (NaN)"},
      {"NaN frequency", TwentyRows([](int i, auto& f, auto&, auto&) {
         if (i == 5) f = "nan";
       }),
       "t.csv, line 7: the frequency is not a number (NaN)"},
      {"infinity", TwentyRows([](int i, auto&, auto&, auto& imag) {
         if (i == 19) imag = "-inf";
       }),
       "t.csv, line 21: eps'' is infinite"},
      {"beyond the real range", TwentyRows([](int i, auto&, auto& real, auto&) {
         // 2e38 still fits a double with ease, so the refusal has to come from the limit of the
         // data file and not from reading the number.
         if (i == 9) real = "2e38";
       }),
       "t.csv, line 11: eps' = 2e+38 lies beyond 1.7e38, the largest value the data file holds"},
      {"a frequency beyond the real range", TwentyRows([](int i, auto& f, auto&, auto&) {
         if (i == 19) f = "2e38";
       }),
       "t.csv, line 21: f = 2e+38 Hz lies beyond 1.7e38 Hz, the largest value the data file holds"},
      {"both signs of eps''", TwentyRows([](int i, auto&, auto&, auto& imag) {
         // A loss that is negative throughout is read as the other sign convention, but one that
         // changes sign fits neither. The message names the first line of each sign, here 2 and 5.
         if (i == 3) imag = "-0.25";
       }),
       "t.csv: eps'' is positive on line 2 (0.25) but negative on line 5 (-0.25)"},
      {"a bad row inside the data", TwentyRows([](int i, auto&, auto& real, auto&) {
         if (i == 6) real = "n/a";
       }),
       "t.csv, line 8: \"700,n/a,0.25\" is not a row of three numbers like the rows above it, yet rows follow on line "
       "9"},
      {"a header that names other quantities", "Freq,Loss,D\n" + TwentyRows().substr(8),
       "t.csv, line 1: the header names no eps' column among \"Freq\", \"Loss\", \"D\" (for the rows' columns); "
       "choose them with --columns, e.g. --columns 1,A,3 with the missing one's column number"},
      {"--columns beyond the rows", TwentyRows(), "t.csv: --columns 9: the rows have columns 1 to 3", farColumn},
      {"--columns with a gap", TwentyRows(), "t.csv: --columns needs three columns", gap},
      {"a table of two temperatures", "Temp. [K]= 250\n" + TwentyRows() + "Temp. [K]= 260\n" + TwentyRows(),
       "t.csv: the table holds 2 measurements (one per temperature); a material is one of them: keep them whole with "
       "kvt lab import"},
      {"four names, none known: no columns suggested",
       "p,q,r,s\n" + TwentyRows([](int, auto&, auto&, auto& imag) { imag += ",1"; }).substr(8),
       "t.csv, line 1: the header names none of f, eps', eps'' (nor another quantity kvt reads) among \"p\", \"q\", "
       "\"r\", \"s\"; say which columns hold them with --columns (three column numbers or names)"},
      {"--columns with an unknown name", TwentyRows(),
       "t.csv: --columns: no column is named \"loss\" (the header names \"f\", \"e1\", \"e2\")", unknownName},
  };
  for (const Refusal& refusal : refusals) {
    try {
      ImportMeasurementTable(refusal.text, "t.csv", refusal.options);
      // Reached only when the import did not throw, so a table that is wrongly accepted fails by
      // name.
      ADD_FAILURE() << refusal.name << ": accepted";
    } catch (const CommandError& e) {
      EXPECT_NE(std::string(e.what()).find(refusal.message), std::string::npos)
          << refusal.name << ":\n  " << e.what() << "\nexpected:\n  " << refusal.message;
    }
  }
}

// Runs each case twice, first without and then with rounding accepted, because the option lifts
// some of these refusals and leaves others in place.
TEST(ImportTable, RefusesRoundingThatChangesValuesAndNamesTheRows) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
    // When set, the second run must be refused too, and the message above is then expected
    // directly before the closing remark about --accept-rounding. It must therefore end where the
    // importer's list of values ends.
    bool firm = false;  // refused with --accept-rounding too: f = 0, sub-hertz, two rows of one f
  };
  const Case cases[] = {
      {"below 0.5 Hz", TwentyRows([](int i, auto& f, auto&, auto&) {
         // Rounding to whole hertz would give 0, which is no valid frequency, so the option cannot
         // help.
         if (i == 0) f = "0.3";
       }),
       "line 2: f = 0.3 Hz would be written as 0 Hz", true},
      {"sub-hertz, more than 1 %", TwentyRows([](int i, auto& f, auto&, auto&) {
         if (i == 0) f = "0.7";
       }),
       "line 2: f = 0.7 Hz would be written as 1 Hz", true},
      {"a rounded frequency meets another", TwentyRows([](int i, auto& f, auto&, auto&) {
         // Only the first two rows change, to 1 and 1.4 Hz, and both round to 1. The message names
         // the two lines together instead of reporting 1.4 by itself.
         f = i == 0 ? "1" : i == 1 ? "1.4" : f;
       }),
       "lines 2 and 3: f = 1 Hz and 1.4 Hz would both be written as 1 Hz", true},
      {"more than 1 % of a frequency", TwentyRows([](int i, auto& f, auto&, auto&) {
         // The same 1.4 Hz as in the case before, but with no other row at 1 Hz. The change is
         // large, yet the result is a distinct frequency above 0, so accepting the rounding is
         // enough.
         if (i == 1) f = "1.4";
       }),
       "line 3: f = 1.4 Hz would be written as 1 Hz"},
      {"two frequencies made equal", TwentyRows([](int i, auto& f, auto&, auto&) {
         f = i == 4 ? "1000.2" : i == 9 ? "1000.4" : f;
       }),
       "lines 6 and 11: f = 1000.2 Hz and 1000.4 Hz would both be written as 1000 Hz", true},
      {"a small loss becoming 0.000", TwentyRows([](int i, auto&, auto&, auto& imag) {
         if (i == 7) imag = "0.0003";
       }),
       "line 9: eps'' = 0.0003 would be written as 0.000"},
      {"more than 1 % of eps'", TwentyRows([](int i, auto&, auto& real, auto&) {
         // 0.0123 would lose 0.0003, about 2.4 % of itself. The limit is relative, so a small eps'
         // can break it although the step of the format is the same for all values.
         if (i == 2) real = "0.0123";
       }),
       "line 4: eps' = 0.0123 would be written as 0.012"},
      {"the first three named, the rest counted", TwentyRows([](int, auto&, auto&, auto& imag) { imag = "0.00042"; }),
       "t.csv: the data file keeps f in whole hertz and eps', eps'' with three decimals, which would change "
       "these values: "
       "line 2: eps'' = 0.00042 would be written as 0.000; line 3: eps'' = 0.00042 would be written as 0.000; "
       "line 4: eps'' = 0.00042 would be written as 0.000 (and 17 more). Cut such rows off with --f-min/--f-max, "
       "or take the rounding with --accept-rounding"},
  };
  for (const Case& c : cases) {
    try {
      ImportMeasurementTable(c.text, "t.csv", {});
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CommandError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
      // The refusal has to mention the option in firm cases as well, where it says that the option
      // does not apply.
      EXPECT_NE(std::string(e.what()).find("--accept-rounding"), std::string::npos) << c.name;
    }
    TableImportOptions accept;
    accept.acceptRounding = true;
    try {
      const ImportedTable table = ImportMeasurementTable(c.text, "t.csv", accept);
      // Getting this far means the table was accepted, which is right only for cases that are not
      // firm. The catch below checks the reverse.
      EXPECT_FALSE(c.firm) << c.name << ": accepted with --accept-rounding";
      EXPECT_NE(table.summary.find("; rounding accepted for "), std::string::npos) << c.name << ": " << table.summary;
    } catch (const CommandError& e) {
      EXPECT_TRUE(c.firm) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message + "; --accept-rounding never writes that"), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  // What the format keeps exactly passes: 1e10 Hz, 0.125.
  EXPECT_NO_THROW(ImportMeasurementTable(TwentyRows([](int i, auto& f, auto&, auto& imag) {
                                           // The comma operator puts both assignments under the
                                           // one condition. 1e10 is a whole number of hertz,
                                           // though too large for a 32-bit integer, and 0.125 uses
                                           // exactly the three decimals there are.
                                           if (i == 19) f = "1e10", imag = "0.125";
                                         }),
                                         "t.csv", {}));
}

// Pairs header texts with the quantity or unit they must give. Names are tried with units in
// brackets, after a slash or after an underscore, and as UTF-8 bytes. Some entries guard near
// misses: Cp is a capacitance while a lone C is unknown, and the minus in front of Z'' does not
// change its kind.
TEST(ImportTable, HeaderNamesAndUnits) {
  const std::pair<const char*, ColumnQuantity> names[] = {
      {"f", ColumnQuantity::Frequency},
      {"Frequency (Hz)", ColumnQuantity::Frequency},
      {"f/Hz", ColumnQuantity::Frequency},
      {"Freq. [MHz]", ColumnQuantity::Frequency},
      {"omega [rad/s]", ColumnQuantity::AngularFrequency},
      {"\xCF\x89", ColumnQuantity::AngularFrequency},
      {"Eps'", ColumnQuantity::EpsReal},
      {"\xCE\xB5\xE2\x80\xB2", ColumnQuantity::EpsReal},
      {"eps_real", ColumnQuantity::EpsReal},
      {"Re(eps)", ColumnQuantity::EpsReal},
      {"e''", ColumnQuantity::EpsImag},
      {"\xCE\xB5\xE2\x80\xB3", ColumnQuantity::EpsImag},
      {"Eps'' (-)", ColumnQuantity::EpsImag},
      {"Im (eps)", ColumnQuantity::EpsImag},
      {"tan d", ColumnQuantity::TanDelta},
      {"tan(\xCE\xB4)", ColumnQuantity::TanDelta},
      {"f_Hz", ColumnQuantity::Frequency},
      {"Hz", ColumnQuantity::Frequency},
      {"freq", ColumnQuantity::Frequency},
      {"eps' at 25.0", ColumnQuantity::EpsReal},
      {"e'", ColumnQuantity::EpsReal},
      {"epsilon_real", ColumnQuantity::EpsReal},
      {"epsilon_imag", ColumnQuantity::EpsImag},
      {"Dk", ColumnQuantity::EpsReal},
      {"Df", ColumnQuantity::TanDelta},
      {"Z''", ColumnQuantity::ImpedanceImag},
      {"-Z'' [Ohm]", ColumnQuantity::ImpedanceImag},
      {"Re(Z)", ColumnQuantity::ImpedanceReal},
      {"Z'(a)", ColumnQuantity::ImpedanceReal},
      {"Z''(b)", ColumnQuantity::ImpedanceImag},
      {"|Z| [Ohm]", ColumnQuantity::ImpedanceMagnitude},
      {"Phase [deg]", ColumnQuantity::Phase},
      {"\xCE\xB8", ColumnQuantity::Phase},
      {"Impedance", ColumnQuantity::Impedance},
      {"sigma'", ColumnQuantity::ConductivityReal},
      {"Sig'' [S/cm]", ColumnQuantity::ConductivityImag},
      {"\xCF\x83' (S/cm)", ColumnQuantity::ConductivityReal},
      {"sigma_dc", ColumnQuantity::Conductivity},
      {"M''", ColumnQuantity::ModulusImag},
      {"Cp (pF)", ColumnQuantity::Capacitance},
      {"Cp/F", ColumnQuantity::Capacitance},
      {"D", ColumnQuantity::TanDelta},
      {"G [uS]", ColumnQuantity::Conductance},
      {"Temperature", ColumnQuantity::Temperature},
      {"Temp. [K]", ColumnQuantity::Temperature},
      {"T (\xC2\xB0"
       "C)",
       ColumnQuantity::Temperature},
      {"T/K", ColumnQuantity::Temperature},
      {"Time", ColumnQuantity::Unknown},
      {"C", ColumnQuantity::Unknown},
  };
  for (const auto& [name, quantity] : names) EXPECT_EQ(ClassifyColumnName(name), quantity) << name;

  // Case matters for the prefix, since mHz and MHz differ by a factor of 1e9, yet a header wholly
  // in capitals still reads as mega. A name without a unit gives nullopt, not a silent hertz.
  const std::pair<const char*, std::optional<FrequencyUnit>> units[] = {
      {"Freq [Hz]", FrequencyUnit::Hz},
      {"f (kHz)", FrequencyUnit::KiloHz},
      {"Freq [MHz]", FrequencyUnit::MegaHz},
      {"FREQ MHZ", FrequencyUnit::MegaHz},
      {"f in mHz", FrequencyUnit::MilliHz},
      {"f/GHz", FrequencyUnit::GigaHz},
      {"omega rad/s", FrequencyUnit::RadPerSecond},
      {"w [1/s]", FrequencyUnit::RadPerSecond},
      {"Frequency", std::nullopt},
  };
  for (const auto& [text, unit] : units) EXPECT_EQ(FrequencyUnitIn(text), unit) << text;
}

// Messages quote bytes from the imported file, so control bytes have to be shown and not sent to
// the terminal. A tab is escaped too, as \x09, while well-formed UTF-8 letters pass unchanged.
TEST(EscapeForMessage, ShowsControlAndMalformedBytesAsHex) {
  EXPECT_EQ(EscapeForMessage("a\x1b[31mb\tc\x7f"), "a\\x1b[31mb\\x09c\\x7f");
  // The pair \xC2\x9b is well-formed UTF-8 but encodes a control character. Checking the encoding
  // alone would let it through.
  EXPECT_EQ(EscapeForMessage("Frekvence \xC4\x8D\xCE\xB5 \xFF \xC2\x9B x"),
            "Frekvence \xC4\x8D\xCE\xB5 \\xff \\xc2\\x9b x")
      << "UTF-8 stays, a lone byte and the C1 control CSI do not";
  EXPECT_EQ(EscapeForMessage("\xE2\x80"), "\\xe2\\x80") << "a cut sequence";
}

// Runs the program itself and looks at exit code, both output streams and KVT.DAT. The first
// import must succeed, since the refusals after it are checked against the file it leaves.
TEST(ImportCommand, WritesTheRowsAndTheSummaryOrRefusesAndLeavesTheFileAsItWas) {
  test::KvtInFolder folder;
  folder.Write("ppg.txt", Table("Freq [kHz]\tEps'\tEps''\n", [](const Row& r) {
                 return G(r.f / 1e3) + "\t" + G(r.epsReal) + "\t" + G(r.epsImag) + "\n";
               }));
  auto result = folder.Run("import ppg.txt --name PPG");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "KVT.DAT: material 1 \"PPG\" added\n");
  // The summary goes to the error stream, which leaves only the result on standard output.
  EXPECT_EQ(result.err,
            "kvt import: ppg.txt: separator tab, decimal point; columns 1 \"Freq [kHz]\" (f, kHz from the header), "
            "2 \"Eps'\" (eps'), 3 \"Eps''\" (eps''); skipped 1 line before the data, 0 after; 20 rows read, 20 "
            "kept; f from 10 Hz to 63000 Hz\n");
  // The data file ends its lines with CR LF, the heading included, and the comparison is exact.
  std::string expected = "[PPG]\r\n";
  for (const std::string& row : ExpectedRows()) expected += row + "\r\n";
  EXPECT_EQ(folder.Read("KVT.DAT"), expected);

  std::filesystem::create_directory(folder.path() / "folder.csv");
  folder.Write("junk.csv", "\x1b]0;owned\x07 1,2,3\n");
  folder.Write("short.csv", "1,2,3\n");
  // A copy of the table that was just imported, so the two commands that use it can fail only
  // because of their options.
  folder.Write("fine.csv", folder.Read("ppg.txt"));
  const std::pair<const char*, const char*> refusals[] = {
      {"import folder.csv --name X", "kvt import: folder.csv: is a folder, not a table\n"},
      {"import missing.csv --name X", "kvt import: missing.csv: cannot be read\n"},
      {"import junk.csv --name X",
       "kvt import: junk.csv, line 1: the byte \\x1b is binary data, not text; this is no table\n"},
      {"import short.csv --name X", "kvt import: short.csv: the table has 1 row; a material holds 20\n"},
      {"import fine.csv --name X --f-min 10,5", "kvt import: --f-min: \"10,5\" is not a number"},
  };
  for (const auto& [args, message] : refusals) {
    result = folder.Run(args);
    EXPECT_EQ(result.exitCode, 1) << args;
    // rfind with position 0 matches only at the very start, so this is a prefix test: the message
    // must come first, and more text may follow it.
    EXPECT_EQ(result.err.rfind(message, 0), 0u) << args << ": " << result.err;
    EXPECT_EQ(result.out, "") << args;
    // Read again after each command, so a refusal that had touched the file would be tied to the
    // arguments that did it.
    EXPECT_EQ(folder.Read("KVT.DAT"), expected) << args;
  }
  // A bad option value gives exit code 2 here, while the refused imports above give 1.
  EXPECT_EQ(folder.Run("import fine.csv --name X --f-unit Mhz").exitCode, 2) << "a unit outside the list";
  EXPECT_EQ(folder.Read("KVT.DAT"), expected);
}

}  // namespace
}  // namespace kvt
