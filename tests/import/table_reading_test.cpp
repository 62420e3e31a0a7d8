/*
 * Checks how text tables of dielectric measurements are read and which temperatures their lines
 * state. The tables are mostly built from one formula for row i of temperature block b, printed so
 * that each double survives the trip through text, which lets a test rebuild the rows it expects
 * and compare them exactly. Two table-driven tests feed whole files to the reader, one expecting
 * measurements, the other a CommandError with a given message. Two more read the same bytes
 * through a stream and from memory and expect equal results. The last one leaves tables aside and
 * calls the temperature parsers directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "import/measurement_reading.h"
#include "import/table_source.h"
#include "import/table_temperature.h"
#include "model/command_error.h"

namespace kvt {
namespace {

// Seventeen significant digits are enough to bring a double back bit for bit, so parsed rows can
// be compared with == instead of a tolerance. The longest output, with sign and three-digit
// exponent, is 24 characters and fits the buffer.
std::string G(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// Row i of temperature block b, as every shape below writes it.
MeasurementPoint RowOf(int b, int i) { return {std::pow(10.0, i / 4.0), 5.0 + i * 0.125 + b, 0.5 + i * 0.0625}; }

// `rows` lines of block b, each made by `line`.
std::string Rows(int b, int rows, const std::function<std::string(const MeasurementPoint&)>& line) {
  std::string text;
  for (int i = 0; i < rows; ++i) text += line(RowOf(b, i));
  return text;
}

// Column order here is f, eps', eps''. A header put above these rows has to name its columns in
// that order, or the expected rows no longer match.
std::string Tab(const MeasurementPoint& p) { return G(p.f) + "\t" + G(p.epsReal) + "\t" + G(p.epsImag) + "\n"; }
std::string Comma(const MeasurementPoint& p) { return G(p.f) + "," + G(p.epsReal) + "," + G(p.epsImag) + "\n"; }

// Reads text held in memory. The name t.txt is given to both the line reader and the table reader,
// and the refusal messages tested below begin with it.
TableMeasurements Read(const std::string& text, const TableImportOptions& options = {}) {
  TableLineReader lines(text, "t.txt");
  return ReadTableMeasurements(lines, "t.txt", options);
}

// One measurement a shape should yield. An empty kelvin means that no temperature may be reported,
// which differs from a wrong one.
struct Expected {
  std::optional<double> kelvin;
  int block = 0;  // which block of RowOf
  int rows = 0;
  // Nonzero where a frequency window cuts the start of the block. With fMin = 3, rows 0 and 1 (1
  // and 1.78 Hz) fall out and row 2 (3.16 Hz) is the first kept.
  int first = 0;  // the first row i of RowOf
};

// An input file as text, the options to read it with, and the measurements expected in file order.
struct Shape {
  const char* name;
  std::string text;
  std::vector<Expected> measurements;
  TableImportOptions options = {};
};

TEST(ReadTableMeasurements, InstrumentShapesGiveEveryRowAndTheTemperature) {
  TableImportOptions at25C, window;
  // 25 °C in kelvin, set against a table that says 300 K: the option has to win.
  at25C.temperatureK = 298.15;
  window.fMin = 3;
  // The upper bound is inclusive: row 16 is exactly 10^4 Hz and is expected, row 17 is not. Rows 2
  // to 16 make the 15 rows of the window case.
  window.fMax = 1e4;
  // Writes the loss as the ratio eps''/eps', the quantity under a Df header, so the reader has to
  // multiply by eps' to get eps'' back.
  const auto tanDelta = [](const MeasurementPoint& p) {
    return G(p.f) + "," + G(p.epsReal) + "," + G(p.epsImag / p.epsReal) + "\n";
  };
  // Degree signs are spelled as their UTF-8 bytes, and the literal is split before a following C
  // or F, since those letters are hex digits and would otherwise be drawn into the \xB0 escape.
  const Shape shapes[] = {
      {"an analyser's export: a temperature line and a header before each block",
       "Sample: PPG 4000\nTemp. [K]= 253.15\nFreq. [Hz]\tEps'\tEps''\n" + Rows(0, 30, Tab) +
           "Temp. [K]= 263.15\nFreq. [Hz]\tEps'\tEps''\n" + Rows(1, 30, Tab),
       {{253.15, 0, 30}, {263.15, 1, 30}}},
      {"blocks with only a temperature line between them",
       "T = 200 K\nf,e',e''\n" + Rows(0, 12, Comma) + "\nT = 210 K\n" + Rows(1, 12, Comma) + "T = 220 K\n" +
           Rows(2, 12, Comma),
       {{200, 0, 12}, {210, 1, 12}, {220, 2, 12}}},
      {"a comment stating the temperature in Celsius; Dk and Df (tan delta)",
       "# Temperature: 25 \xC2\xB0"
       "C\nf_Hz,Dk,Df\n" +
           Rows(0, 25, tanDelta),
       {{298.15, 0, 25}}},
      {"a temperature column in Celsius, decimal comma, three temperatures",
       "Freq [Hz];Temp [\xC2\xB0"
       "C];eps';eps''\n" +
           [] {
             std::string text;
             for (int b = 0; b < 3; ++b) {
               for (int i = 0; i < 20; ++i) {
                 const MeasurementPoint p = RowOf(b, i);
                 // The temperature jitters by a quarter degree around the set point: 20.25, 19.75,
                 // 20.25 and so on. Ten rows lie above and ten below, so block 0 averages 20 °C,
                 // expected as 293.15 K, and the jitter must not split the block.
                 std::string line = G(p.f) + ";" + G(20.0 + 10 * b + (i % 2 == 0 ? 0.25 : -0.25)) + ";" + G(p.epsReal) +
                                    ";" + G(p.epsImag) + "\n";
                 // Turns every decimal point of the line into a comma. This stays unambiguous only
                 // because the cells are separated by semicolons.
                 for (char& c : line) c = c == '.' ? ',' : c;
                 text += line;
               }
             }
             return text;
           }(),
       {{293.15, 0, 20}, {303.15, 1, 20}, {313.15, 2, 20}}},
      {"a temperature column drifting during each sweep",
       "f,T [K],e1,e2\n" +
           [] {
             std::string text;
             for (int b = 0; b < 2; ++b) {
               for (int i = 0; i < 20; ++i) {
                 const MeasurementPoint p = RowOf(b, i);
                 // The temperature climbs 0.05 K per row, from 300 to 300.95 in block 0. The mean
                 // is 300 + 0.05 * 9.5 = 300.475, the value expected; the step to 310 is what
                 // starts a new measurement.
                 text += G(p.f) + "," + G(300.0 + 10 * b + 0.05 * i) + "," + G(p.epsReal) + "," + G(p.epsImag) + "\n";
               }
             }
             return text;
           }(),
       {{300.475, 0, 20}, {310.475, 1, 20}}},
      {"a parameter line with a bare temperature", "Mw=1;T=100;\nf;eps';eps''\n" + Rows(0, 20, Comma), {{100, 0, 20}}},
      {"no temperature: headers that name a condition",
       "Frequency (Hz),eps' at 25.0,eps'' at 25.0\n" + Rows(0, 21, Comma),
       {{std::nullopt, 0, 21}}},
      {"--temperature over what the table says", "T=300 K\n" + Rows(0, 20, Comma), {{298.15, 0, 20}}, at25C},
      {"empty cells and a trailer outside the window",
       "f,e1,e2\n0.5,,\n1,,n/a\n" + Rows(0, 20, Comma).substr(Comma(RowOf(0, 0)).size() + Comma(RowOf(0, 1)).size()) +
           "1e6,overload,\n",
       {{std::nullopt, 0, 15, 2}},
       window},
      {"a spreadsheet's empty rows after the table",
       "f,e1,e2\n" + Rows(0, 20, Comma) + ",,\n;;\n,,\n",
       {{std::nullopt, 0, 20}}},
      {"what kvt lab export writes",
       "# sample: PPG\n# T = 253.15000000000001 K\n# source: a.txt\n# source_sha256: 00\nf,eps_real,eps_imag\n" +
           Rows(0, 30, Comma),
       {{253.15, 0, 30}}},
  };
  for (const Shape& shape : shapes) {
    // A refusal is turned into a failure carrying the shape's name, so the remaining shapes still
    // run.
    try {
      const TableMeasurements read = Read(shape.text, shape.options);
      // Has to be an ASSERT: the loop below indexes the measurements read by the expected count. A
      // mismatch ends the whole test, including the shapes still to come.
      ASSERT_EQ(read.measurements.size(), shape.measurements.size()) << shape.name;
      for (std::size_t k = 0; k < shape.measurements.size(); ++k) {
        const Expected& want = shape.measurements[k];
        const Measurement& got = read.measurements[k].measurement;
        EXPECT_EQ(got.temperatureK.has_value(), want.kelvin.has_value()) << shape.name;
        // Both must be present before either is dereferenced; the mismatch itself was already
        // reported by the line above.
        if (want.kelvin && got.temperatureK) {
          // A tolerance is needed here, unlike for the rows, because Celsius conversion and
          // averaging round.
          EXPECT_NEAR(*got.temperatureK, *want.kelvin, 1e-9) << shape.name;
        }
        std::vector<MeasurementPoint> rows;
        for (int i = want.first; i < want.first + want.rows; ++i) rows.push_back(RowOf(want.block, i));
        // Only the tan delta shape has Df in its text. Dividing and multiplying again may differ
        // from the original eps'' in the last bit, so the expected value goes through the same two
        // operations to keep the comparison exact.
        if (shape.text.find("Df") != std::string::npos) {
          for (MeasurementPoint& p : rows) p.epsImag = p.epsReal * (p.epsImag / p.epsReal);
        }
        // The reader's own account of how it understood the table is added to the failure message.
        EXPECT_EQ(got.rows, rows) << shape.name << ", measurement " << k + 1 << ": " << read.measurements[k].understood;
      }
    } catch (const CommandError& e) {
      ADD_FAILURE() << shape.name << ": " << e.what();
    }
  }
}

// Each input must end in a CommandError whose text contains the given message, with the line and
// column at fault where there is one.
TEST(ReadTableMeasurements, RefusesWhatItWouldReadWrongWithTheCauseNamed) {
  const std::string twenty = "f,e1,e2\n" + Rows(0, 20, Comma);
  const auto edited = [&](int line, const std::string& text) {
    std::string out;
    std::istringstream in(twenty);
    std::string l;
    for (int n = 1; std::getline(in, l); ++n) out += (n == line ? text : l) + "\n";
    return out;
  };
  TableImportOptions one;
  one.temperatureK = 300;
  struct Refusal {
    const char* name;
    std::string text;
    // Compared as a part of the message, not the whole, so wording around it may change freely.
    std::string message;
    TableImportOptions options = {};
  };
  // The binary and UTF-16 inputs are given with their lengths, 8 and 20 bytes, because they
  // contain zero bytes at which a plain C string would end.
  const Refusal refusals[] = {
      {"four names, none known",
       "Ls,Q,R,X\n" +
           Rows(0, 20,
                [](const MeasurementPoint& p) { return G(p.f) + "," + G(p.epsReal) + "," + G(p.epsImag) + ",1\n"; }),
       "t.txt, line 1: the header names none of f, eps', eps'' (nor another quantity kvt reads) among \"Ls\", \"Q\", "
       "\"R\", \"X\"; say which columns hold them with --columns"},
      {"impedance without the cell's geometry", "Freq [Hz]\tZ' [Ohm]\tZ'' [Ohm]\n" + Rows(0, 20, Tab),
       "t.txt: the columns hold impedance (Z', Z''), which describe the cell, not the material: converting them to "
       "eps', eps'' needs the cell's geometry; give --area A --thickness d"},
      {"an impedance named in one column", "f,impedance,eps''\n" + Rows(0, 20, Comma),
       "t.txt, line 1: the columns \"impedance\" hold impedance without saying which part"},
      {"conductivity beside eps'': only fitting columns suggested", "f,sigma',eps''\n" + Rows(0, 20, Comma),
       "the header names no eps' column among \"f\", \"sigma'\", \"eps''\" (for the rows' columns); choose them "
       "with --columns, e.g. --columns 1,A,3"},
      {"NaN", edited(5, "3.1,nan,0.5"), "t.txt, line 5: eps' is not a number (NaN)"},
      {"infinity", edited(6, "3.1,2,-inf"), "t.txt, line 6: eps'' is infinite"},
      {"duplicate frequencies", edited(9, G(RowOf(0, 2).f) + ",4,0.5"),
       "t.txt: lines 4 and 9 are two rows of f = 3.16228 Hz"},
      {"an empty cell inside the window",
       "f,e1,e2,x\n" +
           Rows(0, 3, [](const MeasurementPoint& p) { return Comma(p).insert(Comma(p).size() - 1, ",1"); }) +
           "100,,0.5,1\n" +
           Rows(1, 3, [](const MeasurementPoint& p) { return Comma(p).insert(Comma(p).size() - 1, ",1"); }),
       "t.txt, line 5: column 2 (eps') is empty"},
      // A row of numbers but for an empty cell is refused wherever it stands, never taken for the table's end.
      {"an empty eps' cell amid the rows", edited(7, "3.1,,0.5"), "t.txt, line 7: column 2 (eps') is empty"},
      {"an empty eps' cell in the last row", edited(21, "3.1,,0.5"), "t.txt, line 21: column 2 (eps') is empty"},
      {"an empty eps' cell in the first row", edited(2, "3.1,,0.5"), "t.txt, line 2: column 2 (eps') is empty"},
      {"an empty eps'' cell ending the last row", edited(21, "3.1,2.5,"), "t.txt, line 21: column 3 (eps'') is empty"},
      {"a broken row amid the rows", edited(7, "this is no row"),
       "t.txt, line 7: \"this is no row\" is not a row of three numbers like the rows above it, yet rows follow on "
       "line 8"},
      {"one --temperature for several", "T=1K\n" + Rows(0, 3, Comma) + "T=2K\n" + Rows(1, 3, Comma),
       "t.txt: --temperature gives one temperature, but the table holds 2 measurements (at 1 K, 2 K)", one},
      {"f of 0", edited(2, "0,1,1"), "t.txt, line 2: the frequency 0 Hz is not above 0"},
      {"a binary file",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0",
                   8),
       "t.txt, line 1: the byte \\x02 is binary data"},
      {"UTF-16",
       std::string("f\0,\0e\0\n\0"
                   "1\0,\0"
                   "2\0,\0"
                   "3\0\n\0",
                   20),
       "t.txt: the file is UTF-16"},
  };
  for (const Refusal& refusal : refusals) {
    try {
      Read(refusal.text, refusal.options);
      // Reached only if nothing was thrown, so a table silently accepted counts as a failure.
      ADD_FAILURE() << refusal.name << ": accepted";
    } catch (const CommandError& e) {
      EXPECT_NE(std::string(e.what()).find(refusal.message), std::string::npos)
          << refusal.name << ":\n  " << e.what() << "\nexpected:\n  " << refusal.message;
    }
  }
}

TEST(ReadTableMeasurements, AStreamReadsLikeTheBytesAcrossEveryPieceBoundary) {
  // More than one piece of 256 KiB, with CR LF line ends one of which straddles the boundary, then a Ctrl-Z.
  std::string text = "Temp. [K]= 77\r\nf,e',e''\r\n";
  std::vector<MeasurementPoint> rows;
  // 600 KiB is a little over two pieces of 256 KiB, so two boundaries are crossed.
  for (int i = 0; text.size() < 600 * 1024; ++i) {
    // Frequencies are distinct whole numbers, since two rows of the same f would be refused.
    const MeasurementPoint p{1.0 + i, 2.0 + i / 1024.0, 0.5};
    std::string line = G(p.f) + "," + G(p.epsReal) + "," + G(p.epsImag);
    if (text.size() < 256 * 1024 && text.size() + line.size() + 2 > 256 * 1024) {
      line.resize(256 * 1024 - 1 - text.size(), ' ');  // its CR the piece's last byte, its LF the next one's first
    }
    text += line + "\r\n";
    rows.push_back(p);
  }
  // The Ctrl-Z has to end the table: the text after it is no row, and control bytes such as \x01
  // have no place in one.
  text += "\x1a garbage after the end \x01";
  std::istringstream in(text);
  std::size_t observed = 0;
  // The observer is handed the raw pieces; their sizes are summed to show that the bytes after the
  // Ctrl-Z reach it too.
  TableLineReader stream(in, "t.txt", [&](std::string_view piece) { observed += piece.size(); });
  const TableMeasurements streamed = ReadTableMeasurements(stream, "t.txt", {});
  EXPECT_EQ(observed, text.size()) << "the observer (a content hash) sees every byte";
  const TableMeasurements whole = Read(text);
  ASSERT_EQ(streamed.measurements.size(), 1u);
  EXPECT_EQ(streamed.measurements[0].measurement, whole.measurements[0].measurement);
  // Equality with the in-memory reading would also hold if both lost the same rows, so the count
  // is checked against the rows written.
  EXPECT_EQ(streamed.measurements[0].measurement.rows.size(), rows.size());
  EXPECT_EQ(streamed.measurements[0].measurement.temperatureK, 77.0);
}

TEST(ReadTableMeasurements, AStreamEndingInACarriageReturnReadsLikeTheBytes) {
  // Lines end in a bare CR, also the very last one. At that point the reader cannot know whether
  // an LF follows until the stream reports its end, and it must neither lose the row nor add an
  // empty one.
  const std::string text = "f;e';e''\r" + Rows(0, 20, [](const MeasurementPoint& p) {  // past the first 256 bytes
                             return G(p.f) + ";" + G(p.epsReal) + ";" + G(p.epsImag) + "\r";
                           });
  std::istringstream in(text);
  TableLineReader stream(in, "t.txt");
  EXPECT_EQ(ReadTableMeasurements(stream, "t.txt", {}).measurements[0].measurement,
            Read(text).measurements[0].measurement);
}

// Covers both parsers: the one that looks for a statement anywhere in a header line, and the
// stricter one for the command-line option.
TEST(TemperatureStatement, ReadsWhatHeadersStateAndNothingElse) {
  // Expected values are in kelvin, so "-20,5" in °C, with a decimal comma, becomes 273.15 - 20.5 =
  // 252.65. An empty value means the line states no temperature: a different word, a unit that is
  // neither K nor °C, a column title without a value, or a number out of range, such as -300 °C,
  // which lies below absolute zero.
  const std::pair<const char*, std::optional<double>> lines[] = {
      {"Temp. [K]= 253.15", 253.15},
      {"Temperature: 300 K", 300},
      {"T=300K", 300},
      {"t = 25 \xC2\xB0"
       "C",
       298.15},
      {"# Temperature [\xC2\xB0"
       "C]: -20,5",
       252.65},
      {"Mw=1;T=100;", 100},
      {"Sample A, T/K = 4.2e2, run 3", 420},
      {"TEMP: 77 Kelvin", 77},
      {"Time = 12 s", std::nullopt},
      {"T = 12 s", std::nullopt},
      {"T = 20 \xC2\xB0"
       "F",
       std::nullopt},
      {"Tset: -300 C", std::nullopt},
      {"T = 1e300 K", std::nullopt},
      {"T = 9999 K", 9999.0},
      {"Freq. [Hz]\tTemp. [K]\tEps'", std::nullopt},
      {"Treatment: annealed", std::nullopt},
      {"at= 5", std::nullopt},
  };
  for (const auto& [line, kelvin] : lines) {
    const auto stated = ReadTemperatureStatement(line);
    EXPECT_EQ(stated.has_value(), kelvin.has_value()) << line;
    if (stated && kelvin) {
      EXPECT_NEAR(stated->kelvin, *kelvin, 1e-9) << line;
    }
  }
  // A bare number is taken as kelvin, but the result records that the unit was assumed.
  EXPECT_FALSE(ReadTemperatureStatement("T=100;")->unitGiven);
  EXPECT_EQ(ParseTemperatureOption("300K"), 300.0);
  EXPECT_EQ(ParseTemperatureOption("25C"), 298.15);
  // An unparsed option becomes 0 here and fails the comparison instead of dereferencing an empty
  // value.
  EXPECT_NEAR(ParseTemperatureOption("-20.5 \xC2\xB0"
                                     "C")
                  .value_or(0),
              252.65, 1e-9);
  // The option insists on a unit, where a header line may leave it out. Negative kelvin, absurdly
  // large values and trailing text are refused as well.
  EXPECT_FALSE(ParseTemperatureOption("300"));
  EXPECT_FALSE(ParseTemperatureOption("-5K"));
  EXPECT_FALSE(ParseTemperatureOption("1e300 K"));
  EXPECT_FALSE(ParseTemperatureOption("300 K 2"));
}

}  // namespace
}  // namespace kvt
