/*
 * Recomputes the eps', eps'' rows of one stored measurement for another cell geometry. The
 * callback checks that a geometry was given; RunGeometry then loads the record, pairs each row's
 * frequency with the values as read, converts them, and stores geometry and points with one
 * SetGeometry call. An error thrown before that call leaves the stored rows as they were.
 */
#include "cli/lab_geometry_command.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/geometry_options.h"
#include "cli/guarded_command.h"
#include "cli/lab_source.h"
#include "cli/shared_options.h"
#include "import/quantity_conversion.h"
#include "import/table_row.h"
#include "lab/lab_file.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/translation.h"

namespace kvt {

namespace fs = std::filesystem;

namespace {

struct GeometryOptions {
  std::int64_t id = 0;
  GeometryWords words;
  fs::path lab = kDefaultLabFile;
};

void RunGeometry(const GeometryOptions& o) {
  const CellGeometry geometry = ToCellGeometry(o.words);
  LabFile lab = LabFile::Open(o.lab, LabFile::Access::Write);
  const std::string shown = EscapeForMessage(o.lab.string());
  const std::optional<LabRecord> record = lab.Get(o.id);
  if (!record) {
    throw CommandError(Tr("{}: no measurement {} (kvt lab list shows them)", shown, o.id));
  }
  const Measurement& m = record->measurement;
  const std::string which = DescribeLabMeasurement(record->entry);
  const std::optional<TableQuantity> quantity = QuantityNamed(m.quantity);
  // raw[i] is read beside rows[i] below, so the two must be equally long.
  if (!quantity || !NeedsGeometry(*quantity) || m.raw.size() != m.rows.size()) {
    throw CommandError(
        Tr("{}: was read from {}, which needs no cell geometry; only a measurement of an impedance or "
           "a capacitance has one",
           which, quantity ? QuantityText(*quantity) : "\"" + EscapeForMessage(m.quantity) + "\""));
  }
  std::vector<TableRow> rows;
  rows.reserve(m.rows.size());
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    // Starts from the values as read, not from the present eps', so repeated changes of geometry
    // do not add up rounding. Rows are numbered from 1: index 0 becomes row 1.
    rows.push_back({static_cast<int>(i + 1), {m.rows[i].f, m.raw[i][0], m.raw[i][1]}});
  }
  // Fills row.point in place; the loop below collects the results.
  const QuantityConversion conversion = ConvertToPermittivity(*quantity, rows, geometry, which, "row");
  std::vector<MeasurementPoint> points;
  points.reserve(rows.size());
  for (const TableRow& row : rows) points.push_back(row.point);
  lab.SetGeometry(o.id, geometry, points);
  // m belongs to the record loaded before SetGeometry, so this still shows the former geometry.
  std::cerr << "kvt lab geometry: " << which << ": " << conversion.said << Tr("; was {}", DescribeGeometry(m.geometry))
            << '\n';
  const std::string done = TrCount("{}: measurement {}: {} row recomputed", "{}: measurement {}: {} rows recomputed",
                                   points.size(), shown, o.id, points.size());
  std::cout << done << '\n';
  std::cout.flush();
  if (!std::cout) throw CommandError(Tr("{}, but standard output cannot be written", done));
}

}  // namespace

void AddLabGeometryCommand(CLI::App& lab, int& exitCode) {
  auto o = std::make_shared<GeometryOptions>();
  CLI::App* cmd = lab.add_subcommand(
      "geometry", "Give a measurement of an impedance or a capacitance another cell geometry; its rows recomputed");
  cmd->add_option("ID", o->id, "Measurement id (see kvt lab list)")->required()->check(CLI::PositiveNumber);
  AddGeometryOptions(*cmd, o->words);
  AddLabOption(*cmd, o->lab);
  cmd->callback([o, &exitCode] {
    // Thrown outside Guarded, so it leaves through CLI11's parse like a missing required option.
    if (!o->words.c0 && !o->words.area) throw CLI::RequiredError("--area and --thickness, or --c0");
    exitCode = Guarded("kvt lab geometry", [&] { RunGeometry(*o); });
  });
}

}  // namespace kvt
