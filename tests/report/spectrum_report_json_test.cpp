// The fit's JSON has one shape whatever was fitted: the same keys for one
// term and for a sum with conduction and an electrode term, every parameter
// with the same fields, and no error of 0 standing for "none".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "relaxation/spectrum_rows.h"
#include "report/spectrum_report.h"

namespace kvt {
namespace {

std::set<std::string> Keys(const nlohmann::json& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

nlohmann::json ReportOf(const SpectrumModel& model, const SpectrumValues& truth) {
  const std::vector<MeasurementPoint> rows = testing::SpectrumRows(model, truth, 1e-2, 1e7, 60, {0.002, 0.0, 7});
  SpectrumFitSettings settings;
  settings.model = model;
  return SpectrumReportJson(MakeSpectrumReport(FitSpectrum(rows, settings)));
}

// Every parameter object, wherever it stands.
void CollectParameters(const nlohmann::json& json, std::vector<nlohmann::json>& found) {
  if (json.is_object()) {
    if (json.contains("value") && json.contains("role")) {
      found.push_back(json);
      return;
    }
    for (const auto& [key, value] : json.items()) CollectParameters(value, found);
  } else if (json.is_array()) {
    for (const auto& value : json) CollectParameters(value, found);
  }
}

TEST(SpectrumReportJson, OneTermAndASumWithEveryPartHaveTheSameKeys) {
  const SpectrumModel one{{TermShape::HavriliakNegami}, false, false, false};
  const SpectrumValues oneTruth{3.0, {{9.0, 1e-3, 0.2, 0.7}}, 0.0, 1.0, 0.0, 1.0};
  const SpectrumModel sum{{TermShape::HavriliakNegami, TermShape::Debye}, true, false, true};
  const SpectrumValues sumTruth{3.0, {{9.0, 1e-3, 0.2, 0.7}, {2.0, 1e-6, 0.0, 1.0}}, 1e-9, 1.0, 40.0, 0.6};

  const nlohmann::json a = ReportOf(one, oneTruth);
  const nlohmann::json b = ReportOf(sum, sumTruth);
  ASSERT_TRUE(a["ran"].get<bool>()) << a["failure"];
  ASSERT_TRUE(b["ran"].get<bool>()) << b["failure"];
  EXPECT_EQ(Keys(a), Keys(b));
  EXPECT_EQ(a["schema_version"], kSpectrumJsonSchemaVersion);
  // Absent parts are null, present ones objects: the key is there either way.
  EXPECT_TRUE(a["conductivity"].is_null());
  EXPECT_TRUE(a["electrode"].is_null());
  EXPECT_TRUE(b["conductivity"].is_object());
  EXPECT_TRUE(b["electrode"].is_object());
  EXPECT_EQ(a["terms"].size(), 1u);
  EXPECT_EQ(b["terms"].size(), 2u);

  for (const nlohmann::json* report : {&a, &b}) {
    std::vector<nlohmann::json> parameters;
    CollectParameters(*report, parameters);
    ASSERT_FALSE(parameters.empty());
    const std::set<std::string> fields = Keys(parameters.front());
    for (const nlohmann::json& p : parameters) {
      EXPECT_EQ(Keys(p), fields) << p.dump();
      EXPECT_TRUE(p["interval"].is_null() || p["interval"].is_array()) << p.dump();
      // No error is written as 0: a parameter without one has null.
      EXPECT_TRUE(p["error"].is_null() || p["error"].get<double>() > 0.0) << p.dump();
    }
  }
}

}  // namespace
}  // namespace kvt
