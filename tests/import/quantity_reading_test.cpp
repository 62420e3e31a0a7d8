/*
 * Checks that tables of impedance, capacitance, modulus or conductivity are turned back into eps'
 * and eps''. A model spectrum is converted to each quantity with its textbook formula, printed as
 * a table, read, and compared with the spectrum it came from. A second group feeds ambiguous
 * layouts that must be refused with a message or read as the options declare, and a third reads
 * temperatures from comments. The tests call the reading step directly, so tables of one or two
 * rows are fine here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "import/measurement_reading.h"
#include "import/table_source.h"
#include "import/table_temperature.h"
#include "model/command_error.h"

namespace kvt {
namespace {

using Complex = std::complex<double>;
// Vacuum permittivity in F/m. It enters the cell capacitance and the conductivity, and the results
// are compared to 1e-12 of their size, so it has to agree that closely with the constant the
// importer uses.
constexpr double kEps0 = 8.8541878128e-12;

// Seventeen digits bring a double back unchanged, which the tight comparison below depends on.
std::string G(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// A Debye relaxation with a conduction, 25 rows from 1 Hz to 1 MHz: eps* = eps' - j eps''.
struct Row {
  double f;
  Complex eps;
};
std::vector<Row> Spectrum() {
  std::vector<Row> rows;
  for (int i = 0; i < 25; ++i) {
    // Four rows per decade, so i = 24 ends at 1e6 Hz. w is the angular frequency that the formulas
    // need.
    const double f = std::pow(10.0, i / 4.0), w = 2 * std::numbers::pi * f;
    // A constant 3, a relaxation of height 7 with a time of 1 ms, and a conduction term that grows
    // toward low frequency. At 1 Hz the last one is about 18 and outweighs the rest of the loss.
    // The imaginary part is negative in each row, so every derived quantity keeps one sign over
    // the whole spectrum, as the tests on sign conventions need.
    const Complex eps = 3.0 + 7.0 / Complex(1.0, w * 1e-3) - Complex(0, 1e-9 / (w * kEps0));
    rows.push_back({f, eps});
  }
  return rows;
}

TableMeasurements Read(const std::string& text, const TableImportOptions& options = {}) {
  TableLineReader lines(text, "t.txt");
  return ReadTableMeasurements(lines, "t.txt", options);
}

// The two values of a quantity at one row, computed from eps* as the physics states them.
using Values = std::function<std::pair<double, double>(const Row&, double c0)>;

// Impedance of the filled cell, 1 / (j w C0 eps*). With a positive loss this gives a positive real
// and a negative imaginary part, the capacitive case.
Complex Impedance(const Row& r, double c0) { return 1.0 / (Complex(0, 2 * std::numbers::pi * r.f * c0) * r.eps); }

// One quantity as a table. The values function returns the second and third column in the units
// the header names, so a factor in it and the unit in the header must change together.
struct QuantityShape {
  const char* name;
  std::string header;
  const char* separator;
  Values values;
  TableImportOptions options;
  const char* said;  // a part of what the import says it understood
  bool decimalComma = false;
};

// Every quantity written as instruments write it and read back: the same eps', eps'' to 1e-12.
TEST(QuantityReading, EveryQuantityReadsBackToThePermittivity) {
  TableImportOptions areaThickness, c0, none, headerless, wide;
  areaThickness.geometry.areaM2 = 1e-4;
  // The area of 1e-4 m2 over 2e-3 m gives a cell capacitance of about 4.43e-13 F, which c0Area
  // works out again below for the expected values.
  areaThickness.geometry.thicknessM = 2e-3;
  c0.geometry.c0F = 3.2e-12;
  headerless = c0;
  headerless.quantity = TableQuantity::Impedance;
  const double c0Area = kEps0 * 1e-4 / 2e-3;
  const QuantityShape shapes[] = {
      {"Z', Z'' in ohm, Z'' negative", "Freq [Hz]\tZ' [Ohm]\tZ'' [Ohm]\n", "\t",
       [](const Row& r, double c) {
         return std::pair{Impedance(r, c).real(), Impedance(r, c).imag()};
       },
       areaThickness, "Z'' negative throughout (capacitive), as measured"},
      {"an analyser's Z'(a), -Z''(b) in kOhm, positive", "f,Z'(a) [kOhm],-Z''(b) [kOhm]\n", ",",
       [](const Row& r, double c) {
         // Divided by 1e3 for kOhm and with the sign of Z'' flipped, so the column is positive.
         // The importer has to take it as the negative of Z''.
         return std::pair{Impedance(r, c).real() / 1e3, -Impedance(r, c).imag() / 1e3};
       },
       c0, "Z'' positive throughout: read as its negative"},
      {"|Z| and the phase in degrees", "Frequency (Hz)\t|Z| (Ohm)\tPhase [deg]\n", "\t",
       [](const Row& r, double c) {
         const Complex z = Impedance(r, c);
         return std::pair{std::abs(z), std::arg(z) * 180 / std::numbers::pi};
       },
       c0, "impedance (|Z|, phase)"},
      {"C_p in pF and D, decimal comma", "Freq;Cp (pF);D\n", ";",
       [](const Row& r, double c) {
         // D is eps'' / eps', and the minus makes it positive because eps* stores the loss as a
         // negative imaginary part. Dividing by 1e-12 turns farad into the pF of the header.
         return std::pair{r.eps.real() * c / 1e-12, -r.eps.imag() / r.eps.real()};
       },
       c0, "capacitance (C_p, D) with C0 = 3.2e-12 F", true},
      {"C_p in F and G in uS", "f Cp/F G[uS]\n", "  ",
       [](const Row& r, double c) {
         // The conductance is w C0 eps'', written in microsiemens. Unlike D it depends on the
         // frequency and on the cell, so a slip in either shows up in the loss.
         return std::pair{r.eps.real() * c, 2 * std::numbers::pi * r.f * c * -r.eps.imag() / 1e-6};
       },
       areaThickness, "capacitance and conductance (C_p, G) with C0 = "},
      {"M', M''", "f,M',M''\n", ",",
       [](const Row& r, double) {
         // The modulus is 1 / eps*, in which the cell cancels out, so no geometry is given and the
         // second argument is ignored.
         return std::pair{(1.0 / r.eps).real(), (1.0 / r.eps).imag()};
       },
       none, "the electric modulus (M', M''); M'' positive throughout, as measured"},
      {"sigma', sigma'' in S/cm", "f\tsigma' [S/cm]\tsigma'' [S/cm]\n", "\t",
       [](const Row& r, double) {
         // Conductivity is j w eps0 eps*, in S/m. Dividing by 100 gives S/cm, and both parts come
         // out positive.
         const Complex sigma = Complex(0, 2 * std::numbers::pi * r.f * kEps0) * r.eps;
         return std::pair{sigma.real() / 100, sigma.imag() / 100};
       },
       none, "conductivity (sigma', sigma'')"},
      {"Sig', Sig'' in S/m, the other sign convention", "Freq. [Hz]\tSig' [S/m]\tSig'' [S/m]\n", "\t",
       [](const Row& r, double) {
         const Complex sigma = Complex(0, 2 * std::numbers::pi * r.f * kEps0) * r.eps;
         return std::pair{sigma.real(), -sigma.imag()};
       },
       none, "sigma'' was negative throughout: its sign was turned"},
      {"no header, --quantity impedance: ohm taken", "", " ",
       [](const Row& r, double c) {
         // Without a header nothing in the text tells what the columns hold; the quantity comes
         // from the options and the unit falls back to ohm.
         return std::pair{Impedance(r, c).real(), Impedance(r, c).imag()};
       },
       headerless, "no unit named: ohm taken"},
  };
  const std::vector<Row> spectrum = Spectrum();
  for (const QuantityShape& shape : shapes) {
    // Uses the given C0, or the one from area and thickness. Shapes without a geometry receive a
    // value here too, but their formulas do not use it.
    const double c = shape.options.geometry.c0F.value_or(c0Area);
    std::string text = shape.header;
    for (const Row& r : spectrum) {
      const auto [a, b] = shape.values(r, c);
      std::string line = G(r.f) + shape.separator + G(a) + shape.separator + G(b) + "\n";
      // Runs over the finished line, so it suits only a shape whose separator is not a comma.
      if (shape.decimalComma) std::replace(line.begin(), line.end(), '.', ',');
      text += line;
    }
    try {
      const TableMeasurements read = Read(text, shape.options);
      ASSERT_EQ(read.measurements.size(), 1u) << shape.name;
      const TableMeasurement& m = read.measurements[0];
      EXPECT_NE(m.understood.find(shape.said), std::string::npos) << shape.name << ": " << m.understood;
      // An ASSERT and not an EXPECT, because the loop below indexes the rows by the length of the
      // spectrum.
      ASSERT_EQ(m.measurement.rows.size(), spectrum.size()) << shape.name;
      EXPECT_EQ(m.measurement.raw.size(), spectrum.size()) << shape.name;
      // The measurement has to record the quantity the table really held, although its rows are
      // already permittivity.
      EXPECT_NE(m.measurement.quantity, "permittivity") << shape.name;
      for (std::size_t i = 0; i < spectrum.size(); ++i) {
        const Row& want = spectrum[i];
        const MeasurementPoint& got = m.measurement.rows[i];
        EXPECT_NEAR(got.epsReal, want.eps.real(), 1e-12 * std::abs(want.eps.real())) << shape.name << ", row " << i;
        // The sign is turned because rows store eps'' as a positive loss while the spectrum holds
        // eps' - j eps''. The tolerance is relative to each value, so small losses are held to the
        // same number of digits as large ones.
        EXPECT_NEAR(got.epsImag, -want.eps.imag(), 1e-12 * std::abs(want.eps.imag())) << shape.name << ", row " << i;
      }
    } catch (const CommandError& e) {
      ADD_FAILURE() << shape.name << ": " << e.what();
    }
  }
}

// Either a refusal text or the rows expected from a successful read. If both are empty, the table
// just has to be read without an error.
struct Outcome {
  const char* name;
  std::string text;
  TableImportOptions options;
  std::string refusal;                      // a part of the message; empty: read
  std::vector<MeasurementPoint> rows = {};  // when read
};

std::string Lines(int count, const std::function<std::string(int)>& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line(i);
  return text;
}

// Shapes that were misread silently once: each one refused with its line named, or read when declared.
TEST(QuantityReading, ShapesThatCouldBeMisreadAreRefusedOrReadAsDeclared) {
  TableImportOptions thousands, wide, wideColumns, geometry, quantityWithoutGeometry;
  thousands.thousands = ',';
  wide.wide = true;
  // The matrix has six lines, more than f and two values need, so --wide alone does not settle
  // which to take; the three entries choose them.
  wideColumns.wide = true;
  wideColumns.columns = {"1", "2", "3"};
  geometry.geometry.c0F = 1e-12;
  const std::string plain = Lines(20, [](int i) { return G(10.0 + i) + ",5.5,0.25\n"; });
  // The inner call writes one line of 201 numbers: commas after the first 200 and a line end after
  // the last.
  const std::string matrix =
      Lines(6, [](int) { return Lines(201, [](int k) { return G(1.5 + k) + (k < 200 ? "," : "\n"); }); });
  // Several texts allow two readings. 10,9,973,0,078 is five fields, or three with decimal commas
  // (10, then 9,973, then 0,078), so it is refused and not guessed. In the wide table with names,
  // the line of e'' comes before that of e', so the names and not the order must decide.
  const Outcome outcomes[] = {
      {"a row with more fields than the header",
       "f,e1,e2\n" + plain + "30,5.5,0.25,7\n",
       {},
       "t.txt, line 22: the row has 4 fields but the header (line 1) names 3 columns"},
      {"rows of different field counts, no header",
       "1\t2\t3\n4\t5\t6\t7\n",
       {},
       "t.txt, line 2: the row has 4 fields but line 1 has 3 fields"},
      {"a trailing separator is no field", "f;e1;e2\n1;2;3;\n4;5;6\n", {}, "", {{1, 2, 3}, {4, 5, 6}}},
      {"decimal commas and comma separators at once",
       "f,e',e''\n10,9,973,0,078\n11,9,973,0,079\n",
       {},
       "t.txt, line 2: \"10,9,973,0,078\": a comma here may be a decimal mark as well as the separator; say which "
       "with --decimal-comma"},
      {"the same without a header", "10,9,973,0,078\n", {}, "a comma here may be a decimal mark"},
      {"a thousands mark beside decimal points",
       "f\te'\te''\n1,000\t5.10\t2.60\n2,000\t5.00\t2.50\n",
       {},
       "t.txt, line 2: \"1,000\" (line 2) has a comma where \"5.10\" (line 2) has a decimal point: one of them is a "
       "thousands mark; declare it with --thousands comma"},
      {"the thousands mark declared",
       "f\te'\te''\n1,000\t5.10\t2.60\n2,000\t5.00\t2.50\n",
       thousands,
       "",
       {{1000, 5.1, 2.6}, {2000, 5, 2.5}}},
      {"thousands and decimal marks in one number",
       "f e' e''\n1,000.5 5.1 2.6\n",
       {},
       "t.txt, line 2: \"1,000.5\" holds a thousands mark; declare it with --thousands comma"},
      {"no header, six lines of 201 numbers",
       matrix,
       {},
       "t.txt: the table has no header and 6 lines of 201 numbers (line 1 the first): one quantity per line, a wide "
       "table; read it with --wide"},
      {"one line of 201 numbers",
       Lines(201, [](int k) { return G(1.0 + k) + (k < 200 ? "," : "\n"); }),
       {},
       "the table has no header and 1 line of 201 numbers"},
      {"no header, six numbers a row",
       Lines(30, [](int i) { return G(1.0 + i) + " 2 3 4 5 6\n"; }),
       {},
       "t.txt, line 1: the line holds 6 numbers and the table has no header naming them"},
      {"a wide table read with --wide",
       "1,10,100,1000\n5,4,3,2\n0.5,0.25,0.125,0.0625\n",
       wide,
       "",
       {{1, 5, 0.5}, {10, 4, 0.25}, {100, 3, 0.125}, {1000, 2, 0.0625}}},
      {"a wide table with names",
       "# T = 300 K\nf;1;2;3\ne'';0,5;0,25;0,125\ne';5;4;3\n",
       wide,
       "",
       {{1, 5, 0.5}, {2, 4, 0.25}, {3, 3, 0.125}}},
      {"a wide table of more lines: the columns chosen", matrix, wideColumns, "", {}},
      {"--wide with two lines", "1,2,3\n4,5,6\n", wide, "--wide reads a line of f and lines of the two values"},
      {"a geometry for a permittivity", "f,e',e''\n1,2,3\n", geometry,
       "t.txt: the columns hold the permittivity (eps', eps''), which need no cell geometry; leave --area"},
      {"Z' not above 0", "f,Z',Z''\n1,5,-3\n2,-1,-3\n", geometry, "t.txt, line 3: Z' = -1 ohm is not above 0"},
      {"Z'' of both signs", "f,Z',Z''\n1,5,-3\n2,5,3\n", geometry,
       "t.txt: Z'' is positive on line 3 but negative on line 2"},
      {"a unit that is none of the quantity's", "f,Z' [furlong],Z''\n1,5,-3\n", geometry,
       "t.txt, line 1: column 2 \"Z' [furlong]\" names a unit that is no unit of impedance (Z', Z'')"},
      {"C_p without the geometry",
       "Freq,Cp,D\n1,1e-12,0.1\n",
       {},
       "give --area A --thickness d (the electrodes' area and the sample's thickness) or --c0 C"},
      {"a negative D", "f,Cp,D\n1,1e-12,0.1\n2,1e-12,-0.1\n", geometry, "t.txt, line 3: D = -0.1 is negative"},
  };
  for (const Outcome& o : outcomes) {
    try {
      const TableMeasurements read = Read(o.text, o.options);
      if (!o.refusal.empty()) {
        ADD_FAILURE() << o.name << ": read, " << read.measurements[0].understood;
        // Skips the comparison of rows, which means nothing for a table that should have been
        // refused.
        continue;
      }
      if (o.rows.empty()) continue;
      // Exact equality holds because the values pass through without a conversion, so each is just
      // the double nearest to its decimal text.
      EXPECT_EQ(read.measurements[0].measurement.rows, o.rows) << o.name << ": " << read.measurements[0].understood;
    } catch (const CommandError& e) {
      // An empty refusal is found in any message, so the next check alone would pass for a table
      // that should have been read. This line catches that case.
      EXPECT_FALSE(o.refusal.empty()) << o.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(o.refusal), std::string::npos)
          << o.name << ":\n  " << e.what() << "\nexpected:\n  " << o.refusal;
    }
  }
}

// A temperature counts only if the line is a comment and names a single one. A file name such as
// 20C.csv, a frequency range, two temperatures, or 25 C without a comment mark give none. Celsius
// is returned in kelvin, so 25 becomes 298.15.
TEST(QuantityReading, ATemperatureInACommentIsReadWithItsLine) {
  const std::pair<const char*, std::optional<double>> comments[] = {
      {"# 25 C", 298.15},
      {"# sample B, 25 \xC2\xB0"
       "C",
       298.15},
      {"! 77K", 77},
      {"# measured at 25.0 degC, run 2", 298.15},
      {"# 300 Kelvin", 300},
      {"# source: sample 20C.csv", std::nullopt},
      {"# 10 kHz to 1 MHz", std::nullopt},
      {"# 20 C and 30 C", std::nullopt},
      {"25 C", std::nullopt},
  };
  for (const auto& [line, kelvin] : comments) {
    const auto read = ReadCommentTemperature(line);
    EXPECT_EQ(read.has_value(), kelvin.has_value()) << line;
    // Both must be present before they are dereferenced; a mismatch has already been reported by
    // the line above.
    if (read && kelvin) {
      EXPECT_NEAR(read->kelvin, *kelvin, 1e-9) << line;
    }
  }
  // value_or supplies a default when nothing was read, so a miss ends in a failed comparison and
  // not in access to an empty optional.
  EXPECT_NEAR(ReadTemperatureStatement("Temperature: 25.0 degC").value_or(StatedTemperature{}).kelvin, 298.15, 1e-9);
  EXPECT_NEAR(ReadTemperatureStatement("# T = 298 K").value_or(StatedTemperature{}).kelvin, 298, 1e-9);
  const TableMeasurements read = Read("# PPG, 25 C\nf,e',e''\n1,2,3\n");
  EXPECT_NEAR(read.measurements[0].measurement.temperatureK.value_or(0), 298.15, 1e-9);
  EXPECT_NE(read.measurements[0].understood.find("T 298.15 K from line 1 (a comment)"), std::string::npos)
      << read.measurements[0].understood;
  TableImportOptions wide;
  wide.wide = true;
  // Compared exactly, since a value already in kelvin needs no offset. The comment stands in front
  // of a wide table here, so that path has to pick up the temperature as well.
  EXPECT_EQ(Read("# run 2, 77 K\n1,2,3\n4,5,6\n0.1,0.2,0.3\n", wide).measurements[0].measurement.temperatureK, 77.0);
}

}  // namespace
}  // namespace kvt
