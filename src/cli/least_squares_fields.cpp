/*
 * Fits the rows with FitRelaxation, converts the result to JSON and sets the name under
 * "material".
 */
#include "cli/least_squares_fields.h"

#include "cli/fit_json.h"
#include "evaluation/hn_least_squares.h"

namespace kvt {

nlohmann::json LeastSquaresFields(const std::string& name, const MaterialPoints& rows) {
  nlohmann::json result = FitResultJson(FitRelaxation(rows));
  result["material"] = name;
  return result;
}

}  // namespace kvt
