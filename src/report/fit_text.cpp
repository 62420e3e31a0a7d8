/*
 * Writes a FitReport to a stream as aligned plain text. PrintFitReport goes from the headline and
 * warnings to the fit's extent, the parameter lines, the correlated pairs and the residual, and
 * ends with the comparison when a reading is there. Numbers are formatted with snprintf into local
 * buffers, while labels are padded by Padded, since printf field widths count bytes.
 */
#include "report/fit_text.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "model/translation.h"

namespace kvt {

namespace {

// Characters, not bytes: the symbols are UTF-8.
std::size_t Width(const std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "εs" is three bytes (CE
  // B5 73) but has width 2.
  std::size_t width = 0;
  for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

std::string Padded(std::string text, std::size_t width) {
  const std::size_t shown = Width(text);
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

// "τ [s]", "σ [S/m]", "α".
std::string Label(const ParameterRow& row) { return row.id.symbol + (row.unit.empty() ? "" : " [" + row.unit + "]"); }

}  // namespace

void PrintFitReport(std::ostream& out, const FitReport& report) {
  out << report.headline << '\n';
  for (const std::string& warning : report.warnings) out << "  - " << warning << '\n';
  char from[32], to[32];
  std::snprintf(from, sizeof from, "%.6g", report.fMin);
  std::snprintf(to, sizeof to, "%.6g", report.fMax);
  out << '\n'
      << Tr("Least-squares fit, model {}, {} rows from {} to {} Hz, {} iterations", RelaxationModelName(report.model),
            report.rows, std::string(from), std::string(to), report.iterations)
      << '\n';
  for (const ParameterRow& row : report.parameters) {
    char line[200];
    // A NaN error fails this comparison just as a zero one does, so a free parameter with either
    // falls to the next branch.
    if (row.error && *row.error > 0.0) {
      std::snprintf(line, sizeof line, " %14.6g  ± %.3g%s", row.value, *row.error,
                    row.undetermined ? Tr(" (undetermined)") : "");
    } else if (row.role == FitRole::Free) {
      // No standard error: never "± 0".
      std::snprintf(line, sizeof line, " %14.6g  %s", row.value, Tr("(undetermined)"));
    } else {
      std::snprintf(line, sizeof line, " %14.6g  %s", row.value,
                    row.role == FitRole::Held ? Tr("(held)") : Tr("(at its bound)"));
    }
    // Seven is the width of the longest label, "σ [S/m]"; the space that starts `line` keeps the
    // number apart from it.
    out << "  " << Padded(Label(row), 7) << line << '\n';
  }
  for (const auto& c : report.correlations) {
    char line[160];
    std::snprintf(line, sizeof line, "  %s and %s strongly correlated (r = %+.3f)", c.a.symbol.c_str(),
                  c.b.symbol.c_str(), c.r);
    out << line << '\n';
  }
  char rms[64];
  std::snprintf(rms, sizeof rms, "%.4g", report.rms);
  out << "  " << Tr("residual RMS {}", std::string(rms)) << '\n';
  if (!report.reading) return;
  out << '\n' << Tr("Your reading beside the fit (difference in standard errors):") << '\n';
  for (const FitParameter p : {FitParameter::Alpha, FitParameter::Beta, FitParameter::Tau}) {
    const ParameterRow* row = report.row(p);
    // row() returns null for a parameter the fit does not use; its line is then left out.
    if (row == nullptr || !row->reading) continue;
    char line[160];
    if (row->distance) {
      std::snprintf(line, sizeof line, " %12.6g  fit %12.6g  %+.1f σ", *row->reading, row->value, *row->distance);
    } else {
      std::snprintf(line, sizeof line, " %12.6g  fit %12.6g", *row->reading, row->value);
    }
    out << "  " << Padded(Label(*row), 6) << line << '\n';
  }
}

}  // namespace kvt
