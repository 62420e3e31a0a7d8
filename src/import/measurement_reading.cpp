/*
 * Turns a measurement table into one checked measurement per block, keeping the rows of the
 * frequency window in full. ReadTable splits the text into blocks; each block is then checked,
 * converted to eps', eps'' where its columns hold another quantity, and freed of a negative loss,
 * all in place on its rows, before the points are copied out. A failure in one block throws, so a
 * table with one bad block yields no measurements at all.
 */
#include "import/measurement_reading.h"

#include <cmath>

#include "import/quantity_conversion.h"
#include "import/table_message.h"
#include "import/table_reader.h"
#include "model/command_error.h"
#include "model/translation.h"

namespace kvt {

namespace {

void CheckFinite(const std::string& file, int line, const char* name, double value) {
  if (std::isnan(value)) throw CommandError(At(file, line) + Tr("{} is not a number (NaN)", name));
  if (std::isinf(value)) throw CommandError(At(file, line) + Tr("{} is infinite or beyond the range of numbers", name));
}

std::string TemperatureText(const std::optional<TableTemperature>& t) {
  if (!t) return Tr("T unknown");
  return Tr("T {} K from {}", Shown(t->kelvin), t->origin) + (t->unitGiven ? "" : Tr(" (no unit: kelvin taken)"));
}

}  // namespace

TableMeasurements ReadTableMeasurements(TableLineReader& lines, std::string_view source,
                                        const TableImportOptions& options) {
  const std::string file(source);
  if (options.fMin && options.fMax && *options.fMin > *options.fMax) {
    throw CommandError(Tr("{}: --f-min {} lies above --f-max {}", file, Shown(*options.fMin), Shown(*options.fMax)));
  }
  TableReading reading = ReadTable(lines, source, options);
  TableMeasurements result;
  result.reading = DescribeReading(reading);
  for (std::size_t b = 0; b < reading.blocks.size(); ++b) {
    TableBlock& block = reading.blocks[b];
    const ColumnChoice& choice = block.choice;
    // rowsRead also counts rows outside the window, so the message can tell how many the window
    // cut off. The block's number and temperature are named only when there are several to tell
    // apart.
    if (block.rows.empty()) {
      const std::size_t read = block.rowsRead;
      throw CommandError(reading.blocks.size() > 1
                             ? TrCount("{}: measurement {} ({}) has {} row, none of them inside --f-min/--f-max",
                                       "{}: measurement {} ({}) has {} rows, none of them inside --f-min/--f-max", read,
                                       file, b + 1, TemperatureText(block.temperature), read)
                             : TrCount("{}: the table has {} row, none of them inside --f-min/--f-max",
                                       "{}: the table has {} rows, none of them inside --f-min/--f-max", read, file,
                                       read));
    }
    CheckGeometryFor(choice.quantity, options.geometry, file);
    for (TableRow& row : block.rows) {
      MeasurementPoint& p = row.point;
      CheckFinite(file, row.line, "f", p.f);
      if (!(p.f > 0.0)) {
        throw CommandError(At(file, row.line) +
                           Tr("the frequency {} Hz is not above 0 (cut such rows off with --f-min)", Shown(p.f)));
      }
      // Other quantities leave here because ConvertToPermittivity checks their values under the
      // columns' own names. Their f must already be checked, as omega can be a divisor there.
      if (!IsPermittivity(choice.quantity)) continue;
      CheckFinite(file, row.line, "eps'", p.epsReal);
      CheckFinite(file, row.line, choice.tanDelta ? "tan delta" : "eps''", p.epsImag);
      if (choice.tanDelta) {
        // Two finite factors can still overflow (1e200 times 1e200 is infinite), hence the check
        // after the product.
        p.epsImag *= p.epsReal;
        CheckFinite(file, row.line, "eps'' = eps' tan delta", p.epsImag);
      }
    }
    TableMeasurement m;
    std::string converted;
    if (!IsPermittivity(choice.quantity)) {
      QuantityConversion conversion = ConvertToPermittivity(choice.quantity, block.rows, options.geometry, file);
      m.measurement.quantity = std::string(QuantityName(choice.quantity));
      // These are the values as read, before conversion or any turned sign, so the measurement
      // keeps its origin beside the derived rows.
      m.measurement.raw = std::move(conversion.raw);
      m.measurement.geometry = options.geometry;
      converted = "; " + conversion.said;
    }
    // Must follow the tan delta product and the conversion, which settle the sign of eps'', and
    // precede the copy below, which takes the rows as they then are.
    const bool turned = TurnNegativeLoss(block.rows, file);
    m.rowsRead = block.rowsRead;
    if (block.temperature) m.measurement.temperatureK = block.temperature->kelvin;
    m.measurement.rows.reserve(block.rows.size());
    for (const TableRow& row : block.rows) m.measurement.rows.push_back(row.point);
    m.understood = DescribeColumns(choice) + "; " + TemperatureText(block.temperature) + converted;
    if (turned) m.understood += Tr("; eps'' was negative throughout: its sign was turned");
    result.measurements.push_back(std::move(m));
  }
  return result;
}

}  // namespace kvt
