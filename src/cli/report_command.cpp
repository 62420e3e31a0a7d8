/*
 * Runs one evaluation from the command line: the readings at ωτ = 1 are parsed and checked, alpha
 * and beta are solved from them and the diagrams drawn, then a least-squares fit is made of the
 * same points. RunReport takes these steps in order and writes its files into a folder under
 * construction, which Commit finishes at the end. The graphical values go into both the figures
 * and the fit report, so the two methods stand side by side. Failures travel as exceptions to the
 * callback, which prints them and sets the exit code.
 */
#include "cli/report_command.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "classroom/material_source.h"
#include "cli/figure_data.h"
#include "cli/option_number.h"
#include "cli/report_pictures.h"
#include "cli/shared_options.h"
#include "files/folder_output.h"
#include "files/whole_file.h"
#include "messages/english.h"
#include "model/charset.h"
#include "model/command_error.h"
#include "model/fixed_point.h"
#include "model/number_text.h"
#include "model/translation.h"
#include "platform/snapshot.h"
#include "plot/figure_file.h"
#include "plot/spectrum_figure.h"
#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_least_squares.h"
#include "relaxation/hn_limits.h"
#include "relaxation/hn_model.h"
#include "relaxation/hn_readings_check.h"
#include "report/spectrum_report.h"
#include "store/file_error_text.h"

namespace kvt {

namespace {

// The three readings stay text until RunReport parses them, so that a bad number is refused with
// its option's name. figures is used directly as a file ending.
struct ReportOptions {
  std::string material;
  std::string epsReal, epsImag, tau;
  std::filesystem::path out;
  std::filesystem::path dataFile = "KVT.DAT";
  std::string figures = "png";
};

// The complex plane and the spectrum of the material with the model of the
// reading and the least-squares fit, the residuals against the fit.
void WriteReportFigures(const std::filesystem::path& folder, const std::string& ending, const LoadedMaterial& material,
                        const FitValues& reading, const FitResult& fit) {
  SpectrumFigureData data;
  data.title = Cp852ToUtf8(material.name);
  // Points at zero or negative frequency are left out of these figures, while the fit is handed
  // all the points.
  for (const MeasurementPoint& p : material.points) {
    if (p.f > 0.0) data.fitted.push_back(p);
  }
  // The curves are computed from these same points, so the order by frequency has to be set before
  // the first HnCurve call. Points of equal frequency keep their order in the file.
  std::stable_sort(data.fitted.begin(), data.fitted.end(), [](const auto& a, const auto& b) { return a.f < b.f; });
  // A fit that did not run has no values to draw: the figures then show the reading's model alone
  // and data.residuals is left unset.
  if (fit.ran) {
    data.models.push_back(HnCurve("least-squares fit", fit.values, data.fitted));
    data.residuals = HnResiduals(fit.values, data.fitted);
  }
  char name[96];
  std::snprintf(name, sizeof name, "from the reading, α = %.3g, β = %.3g", reading[FitParameter::Alpha],
                reading[FitParameter::Beta]);
  data.models.push_back(HnCurve(name, reading, data.fitted));
  WriteFigureFile(ComplexPlaneFigure(data), folder / ("complex-plane." + ending));
  WriteFigureFile(SpectrumFigure(data), folder / ("spectrum." + ending));
}

std::string Short(double value) { return SignificantNumber(value, 6); }

// Goes straight after the standard deviation in the table, hence the leading space. Free and
// Unused are listed instead of a default, so a compiler can warn when a role is added.
const char* RoleText(FitRole role) {
  switch (role) {
    case FitRole::Held: return Tr(" (held)");
    case FitRole::AtBound: return Tr(" (at its bound)");
    case FitRole::Free:
    case FitRole::Unused: break;
  }
  return "";
}

// Two parameters α and β give "α, β"; an empty list gives an empty text.
std::string Symbols(const std::vector<ReportedParameter>& parameters) {
  std::string text;
  for (std::size_t i = 0; i < parameters.size(); ++i) text += (i > 0 ? ", " : "") + parameters[i].symbol;
  return text;
}

// The verdict's word for the report (FitVerdictName is the code of fit.json).
const char* VerdictWord(FitVerdict verdict) {
  switch (verdict) {
    case FitVerdict::Trustworthy: return Tr("trustworthy");
    case FitVerdict::AtBound: return Tr("at a bound");
    case FitVerdict::Undetermined: return Tr("undetermined");
    case FitVerdict::PoorFit: return Tr("poor fit");
    case FitVerdict::DidNotConverge: return Tr("did not converge");
  }
  return "";
}

// The sentence that follows the verdict's word. For a bound or an undetermined fit it names the
// parameters concerned, for one that did not converge it quotes report.failure.
std::string VerdictReason(const FitReport& report, FitVerdict verdict) {
  std::vector<ReportedParameter> atBound;
  for (const BoundRow& f : report.atBound) atBound.push_back(f.id);
  switch (verdict) {
    case FitVerdict::Trustworthy: return Tr("the model describes the data and the data determine every parameter.");
    case FitVerdict::AtBound: return Tr("the fit is not trustworthy: {} at the edge of its range.", Symbols(atBound));
    case FitVerdict::Undetermined:
      return Tr("the fit is not trustworthy: the data do not determine {}.", Symbols(report.undetermined));
    case FitVerdict::PoorFit: return Tr("the fit is not trustworthy: the model does not describe the data.");
    case FitVerdict::DidNotConverge: return Tr("the fit did not converge: {}.", report.failure);
  }
  return "";
}

// Builds the text from top to bottom and can end early in two places: without a verdict after the
// reason, and without convergence after the verdict, so that no parameter table is printed for
// either.
std::string Markdown(const LoadedMaterial& material, double epsReal1, double epsImag1, double tau,
                     const RelaxationLimits& limits, const HnParameters& graphical, const FitReport& report) {
  std::string md;
  md += Tr("# Dielectric relaxation: {}", Cp852ToUtf8(material.name)) + "\n\n";
  md += Tr("Material {}, 20 measured points.", material.number) + "\n\n";
  // Tr without arguments gives a C string, as RoleText and VerdictWord return it, so one side of
  // the + has to be a std::string.
  md += Tr("## The graphical method") + std::string("\n\n");
  md += Tr("| quantity | value |") + std::string("\n|---|---|\n");
  md += Tr("| ε' at ωτ = 1 | {} |", Short(epsReal1)) + "\n";
  md += Tr("| ε'' at ωτ = 1 | {} |", Short(epsImag1)) + "\n";
  md += "| τ [s] | " + Short(tau) + " |\n";
  md += "| εs | " + FormatFixed(limits.epsStatic, 3) + " |\n";
  md += "| ε∞ | " + FormatFixed(limits.epsInfinity, 3) + " |\n";
  md += "| α | " + FormatFixed(graphical.alpha, 3) + " |\n";
  md += "| β | " + FormatFixed(graphical.beta, 3) + " |\n\n";
  // The links are bare file names, resolved next to report.md; they must match the names RunReport
  // writes.
  md += Tr("![Reading the point ωτ = 1](reading.png)") + std::string("\n\n") +
        Tr("![Comparison with the model](comparison.png)") + "\n\n";
  md += Tr("For print (white background): [reading-print.png](reading-print.png), "
           "[comparison-print.png](comparison-print.png)") +
        std::string("\n\n");
  md += Tr("## Least squares") + std::string("\n\n");
  // The verdict is optional, and the lines below dereference it, so this return has to come first.
  if (!report.verdict) {
    md += Tr("The fit cannot be made: {}", report.failure) + "\n";
    return md;
  }
  md += Tr("Verdict: **{}** — {}", VerdictWord(*report.verdict), VerdictReason(report, *report.verdict)) + "\n\n";
  if (*report.verdict == FitVerdict::DidNotConverge) return md;
  md += Tr("| quantity | fit | standard deviation | graphical method | difference [σ] |") +
        std::string("\n|---|---|---|---|---|\n");
  for (const ParameterRow& row : report.parameters) {
    // Parameters numbered from kHnParameterCount upwards get no row in this table.
    if (static_cast<int>(row.id.parameter) >= kHnParameterCount) continue;
    std::string diff = "";
    // The sign is always printed: a distance of 1.26 becomes "+1.3" and -0.52 becomes "-0.5".
    // Without a distance the cell stays empty.
    if (row.distance) {
      char d[32];
      std::snprintf(d, sizeof d, "%+.1f", *row.distance);
      diff = d;
    }
    const std::string label = row.id.symbol + (row.unit.empty() ? "" : " [" + row.unit + "]");
    // A row has to fit into 255 bytes with its newline, since snprintf cuts what is longer. The
    // label is UTF-8, where a Greek letter takes two bytes.
    char line[256];
    std::snprintf(line, sizeof line, "| %s | %.6g | %.3g%s | %s | %s |\n", label.c_str(), row.value,
                  row.error.value_or(0.0), RoleText(row.role), row.reading ? Short(*row.reading).c_str() : "",
                  diff.c_str());
    md += line;
  }
  char rms[64];
  std::snprintf(rms, sizeof rms, "%.4g", report.rms);
  md += "\n" + Tr("Root mean square of the residuals: {}", std::string(rms)) + "\n";
  return md;
}

// The numbers, the material and the readings are checked before the output folder is touched, so
// refused input never gets that far.
void RunReport(const ReportOptions& o) {
  const double epsReal1 = ParseOptionNumber("--eps-real", o.epsReal);
  const double epsImag1 = ParseOptionNumber("--eps-imag", o.epsImag);
  const double tau = ParseOptionNumber("--tau", o.tau);
  const LoadedMaterial material = LoadMaterialFor(o.dataFile, o.material);

  // The dialogue asks again for what it refuses; refuse it here with a reason instead.
  const ReadingsCheck check = CheckReadings(material.points, epsReal1, epsImag1, tau);
  if (check.problem != ReadingsProblem::None) throw CommandError(english::ReadingsRefusal(check));
  // The two limits are not options: they come out of the check and are used once it has found no
  // problem.
  const RelaxationLimits limits = check.limits;

  // The evaluation's own computation, and its two diagrams drawn without prompts.
  const HnParameters graphical = SolveAlphaBeta(epsReal1, epsImag1, limits.epsStatic, limits.epsInfinity);
  const ModelCurve model =
      ComputeModelCurve(material.points, limits.epsStatic, limits.epsInfinity, tau, graphical.alpha, graphical.beta);
  const ReportPictures pictures = DrawReportPictures(material.name, material.points, graphical, model);

  // The report appears whole or not at all, also on a full disk.
  FolderOutput out(o.out);
  try {
    // Files are written under out.building(), not under o.out; a file written to o.out directly
    // would bypass the whole-or-nothing rule.
    WriteFramebufferPng(pictures.reading, out.building() / "reading.png");
    WriteFramebufferPng(pictures.comparison, out.building() / "comparison.png");
    WritePrintPictureFile(pictures.reading, out.building() / "reading-print.png");
    WritePrintPictureFile(pictures.comparison, out.building() / "comparison-print.png");
    // The same engine goes into the fit and afterwards into MakeSpectrumReport, so it has to live
    // through both calls, in this order.
    SpectrumFit engine;
    const FitResult fitted =
        FitRelaxation(std::span<const MeasurementPoint>(material.points.begin(), material.points.end()), {}, engine);
    // The graphical result in the form the figures take. Entries not set here keep what FitValues
    // starts with.
    FitValues reading;
    reading[FitParameter::EpsStatic] = limits.epsStatic;
    reading[FitParameter::EpsInfinity] = limits.epsInfinity;
    reading[FitParameter::Tau] = tau;
    reading[FitParameter::Alpha] = graphical.alpha;
    reading[FitParameter::Beta] = graphical.beta;
    reading[FitParameter::SigmaExponent] = 1.0;
    WriteReportFigures(out.building(), o.figures, material, reading, fitted);
    // ReadingValues is filled by position: static limit, infinite limit, tau, alpha, beta. All
    // five arguments are doubles, so a swapped pair would compile unnoticed.
    const FitReport report = MakeFitReport(
        fitted, ReadingValues{limits.epsStatic, limits.epsInfinity, tau, graphical.alpha, graphical.beta});
    nlohmann::json fitJson = SpectrumReportJson(MakeSpectrumReport(engine, report));
    // The stored name is CP852, while nlohmann::json needs UTF-8: dump throws on bytes that are
    // not.
    fitJson["material"] = Cp852ToUtf8(material.name);
    WriteWholeFile(out.building() / "fit.json", fitJson.dump(2) + "\n");
    WriteWholeFile(out.building() / "report.md",
                   Markdown(material, epsReal1, epsImag1, tau, limits, graphical, report));
  } catch (const FileError& error) {
    // A FileError goes on in the form AtPlace gives it; other exceptions pass unchanged. Either
    // way Commit is not reached.
    throw out.AtPlace(error);
  }
  // Comes after the last file is written, and the line naming the files is printed only once this
  // has returned.
  out.Commit();
  std::cout << Tr("{}: reading.png, comparison.png, reading-print.png, comparison-print.png, complex-plane.{}, "
                  "spectrum.{}, fit.json, report.md",
                  o.out.string(), o.figures, o.figures)
            << '\n';
}

}  // namespace

void AddReportCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<ReportOptions>();
  CLI::App* cmd = app.add_subcommand("report",
                                     "Run one evaluation headless and write its diagrams, the "
                                     "least-squares fit and a summary for a lab report");
  cmd->add_option("--material", o->material, "Material number or exact name")->required();
  cmd->add_option("--eps-real", o->epsReal, "eps' read off at omega*tau = 1")->required();
  cmd->add_option("--eps-imag", o->epsImag, "eps'' read off at omega*tau = 1")->required();
  cmd->add_option("--tau", o->tau, "Relaxation time tau in seconds")->required();
  cmd->add_option("--out", o->out, "Folder for the report")->required();
  AddDataFileOption(*cmd, o->dataFile);
  // The check runs during parsing, so the callback sees one of the three endings and can build
  // file names from it.
  cmd->add_option("--figures", o->figures, "The complex plane and the spectrum as png (default), svg or pdf")
      ->check(CLI::IsMember({"png", "svg", "pdf"}));
  // Handlers are tried in order, so the one for material files, with its own wording, stands
  // before the general one. The shared pointer is copied in to keep the options alive until the
  // callback runs.
  cmd->callback([o, &exitCode] {
    try {
      RunReport(*o);
      exitCode = 0;
    } catch (const MaterialFileError& error) {
      std::cerr << "kvt report: " << DescribeForUser(error) << '\n';
      exitCode = 1;
    } catch (const std::exception& error) {
      std::cerr << "kvt report: " << error.what() << '\n';
      exitCode = 1;
    }
  });
}

}  // namespace kvt
