// The least-squares fit of a material's rows as the fields that
// `kvt fit --auto --json` prints for it, for answer keys.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "evaluation/hn_least_squares.h"
#include "store/material.h"

namespace kvt {

// name in UTF-8; rows as the data file holds them.
nlohmann::json LeastSquaresFields(const std::string& name, const MaterialPoints& rows);

// A fit's fields: the material (UTF-8), each parameter with its error, rms,
// converged and iterations.
nlohmann::json FitFields(const std::string& name, const HnFitResult& fit);

}  // namespace kvt
