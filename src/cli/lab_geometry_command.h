// kvt lab geometry: a measurement of an impedance or a capacitance given
// another cell geometry, its rows of eps', eps'' computed again from the
// values as read.
#pragma once

#include <CLI/CLI.hpp>

namespace kvt {

void AddLabGeometryCommand(CLI::App& lab, int& exitCode);

}  // namespace kvt
