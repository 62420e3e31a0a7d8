/*
 * Fits one material's rows without a reading and returns the report's JSON with the material's
 * name added.
 */
#include "report/least_squares_fields.h"

#include "relaxation/hn_least_squares.h"
#include "report/fit_json.h"

namespace kvt {

nlohmann::json LeastSquaresFields(const std::string& name, const MaterialPoints& rows) {
  nlohmann::json result = FitReportJson(MakeFitReport(FitRelaxation(rows)));
  result["material"] = name;
  return result;
}

}  // namespace kvt
