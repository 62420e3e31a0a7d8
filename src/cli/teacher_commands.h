// Tools for teachers: exercise data from the model or a reference material,
// import of a measurement table, export of a material.
#pragma once

#include <CLI/CLI.hpp>

namespace kvt {

void AddGenerateCommand(CLI::App& app, int& exitCode);
void AddImportCommand(CLI::App& app, int& exitCode);
void AddExportCommand(CLI::App& app, int& exitCode);
// kvt class reveal DIR: removes the exercise marks of a class.
void AddClassCommand(CLI::App& app, int& exitCode);

}  // namespace kvt
