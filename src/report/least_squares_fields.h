// The least-squares fit of a material's rows as the flat fields of an answer
// key (fit_json.h); the numbers are those kvt fit --auto prints.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "model/material.h"

namespace kvt {

// name in UTF-8; rows as the data file holds them.
nlohmann::json LeastSquaresFields(const std::string& name, const MaterialPoints& rows);

}  // namespace kvt
