/*
 * Builds a material's text from the bracketed name and one FormatMeasurementRow per point; the
 * line ends are added by FormatMaterial.
 */
#include "store/row_writer.h"

namespace kvt {

std::string FormatMeasurementRow(const MeasurementPoint& point) {
  std::string row = FormatFixed(point.f, 0);
  // The size test also keeps the unsigned subtraction from wrapping: "1000" gets 6 blanks, an
  // 11-digit number none.
  if (row.size() < FrequencyFieldWidth) row.insert(0, FrequencyFieldWidth - row.size(), ' ');
  row += ' ';
  row += FormatFixed(point.epsReal, 3);
  row += ' ';
  row += FormatFixed(point.epsImag, 3);
  return row;
}

std::string FormatMaterial(std::string_view name, const MaterialPoints& points) {
  std::string text = "[";
  text += name;
  text += ']';
  text += LineEnd;
  for (const MeasurementPoint& point : points) {
    text += FormatMeasurementRow(point);
    text += LineEnd;
  }
  return text;
}

}  // namespace kvt
