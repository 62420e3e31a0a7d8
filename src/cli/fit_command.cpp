/*
 * Runs kvt fit in one of three ways: the sum-of-terms fit, handed to RunSpectrumFitCommand; the
 * one-term least-squares fit; or the graphical evaluation of a typed reading. For the last two,
 * ReadFitRequest applies the rules between the options before any data file is opened, and --fix
 * names without a value wait in heldAtReading until the reading has been evaluated. Failures
 * travel as exceptions to RunFitCommand, which turns UsageError into exit code 2 and CommandError
 * or MaterialFileError into 1.
 */
#include "cli/fit_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <span>
#include <stdexcept>
#include <vector>

#include "classroom/material_source.h"
#include "cli/lab_source.h"
#include "cli/option_number.h"
#include "cli/output_file.h"
#include "cli/shared_options.h"
#include "cli/spectrum_fit_command.h"
#include "messages/english.h"
#include "model/charset.h"
#include "model/command_error.h"
#include "model/fixed_point.h"
#include "model/number_text.h"
#include "model/quoted_text.h"
#include "model/translation.h"
#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_least_squares.h"
#include "relaxation/hn_limits.h"
#include "relaxation/hn_model.h"
#include "relaxation/hn_readings_check.h"
#include "report/fit_report.h"
#include "report/spectrum_report.h"
#include "store/file_error_text.h"

namespace kvt {

namespace {

// The result of one graphical evaluation, filled by RunGraphicalFit and handed to one of the two
// printers. The curve is indexed like the material's points, from 1 to RowsPerMaterial.
struct Evaluation {
  RelaxationLimits limits;
  ReadingBounds bounds;
  HnParameters parameters;
  ModelCurve curve;
};

// Right-aligns a number: "12.500" in 13 columns gets seven spaces in front. Text as wide as the
// column or wider comes back uncut; the size is compared first because the unsigned difference
// would wrap round. Bytes are counted, not characters, so it suits plain digits but not Greek
// letters.
std::string Padded(const std::string& text, int width) {
  const auto columns = static_cast<std::size_t>(width);
  return text.size() >= columns ? text : std::string(columns - text.size(), ' ') + text;
}

void PrintPlain(std::ostream& out, const LoadedMaterial& material, double tau, const Evaluation& e) {
  out << Tr("Material {}: {}", material.number, Cp852ToUtf8(material.name)) << '\n';
  // tau is streamed without FormatFixed because three decimals would show a short time as 0.000;
  // 0.000001 s prints as 1e-06.
  out << "εs = " << FormatFixed(e.limits.epsStatic, 3) << "   ε∞ = " << FormatFixed(e.limits.epsInfinity, 3)
      << "   τ = " << tau << " s\n";
  out << "α = " << FormatFixed(e.parameters.alpha, 3) << "   β = " << FormatFixed(e.parameters.beta, 3) << "\n\n";
  // The heading is laid out by hand to one column of 12 and four of 13, the widths passed to
  // Padded below. A change on one side, or a translation of another width, shifts the table.
  out << Tr("      f [Hz]  ε' measured ε'' measured     ε' model    ε'' model") << '\n';
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const MeasurementPoint& p = material.points[i];
    out << Padded(FormatFixed(p.f, 0), 12) << Padded(FormatFixed(p.epsReal, 3), 13)
        << Padded(FormatFixed(p.epsImag, 3), 13) << Padded(FormatFixed(e.curve[i].epsReal, 3), 13)
        << Padded(FormatFixed(e.curve[i].epsImag, 3), 13) << '\n';
  }
}

// Gives the numbers unrounded, where PrintPlain keeps three decimals for most of them, and under
// fixed keys that do not go through Tr.
void PrintJson(std::ostream& out, const LoadedMaterial& material, double tau, const Evaluation& e) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const MeasurementPoint& p = material.points[i];
    rows.push_back({{"f", p.f},
                    {"eps_real", p.epsReal},
                    {"eps_imag", p.epsImag},
                    {"model_real", e.curve[i].epsReal},
                    {"model_imag", e.curve[i].epsImag}});
  }
  // The name has to be converted first: JSON text is UTF-8, and dump throws on bytes that are not.
  const nlohmann::json result = {{"material", Cp852ToUtf8(material.name)},
                                 {"eps_static", e.limits.epsStatic},
                                 {"eps_infinity", e.limits.epsInfinity},
                                 {"tau", tau},
                                 {"alpha", e.parameters.alpha},
                                 {"beta", e.parameters.beta},
                                 {"rows", rows}};
  out << result.dump(2) << '\n';
}

// Turns a malformed number into a UsageError, so that RunFitCommand ends with 2, for a wrong
// command line, and not with 1.
double UsageNumber(const std::string& option, const std::string& text) {
  try {
    return ParseOptionNumber(option, text);
  } catch (const CommandError& error) {
    throw UsageError(error.what());
  }
}

// One item of --fix: a parameter and, when given, its value.
struct FixItem {
  FitParameter parameter;
  // Empty when only the name was given, which asks for the value of the user's reading.
  std::optional<double> value;
};

std::vector<FixItem> ParseFix(const std::string& text) {
  std::vector<FixItem> items;
  std::size_t start = 0;
  for (;;) {
    // For the last item find returns npos, which min cuts to the text's length; that same value
    // ends the loop. After a trailing comma one more round runs with an empty item, which is
    // refused as an empty name.
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    const std::size_t equals = item.find('=');
    // Without an equals sign `equals` is npos, and substr then takes the whole item as the name.
    const std::string name = item.substr(0, equals);
    if (name.empty()) throw UsageError("--fix: an empty parameter name in \"" + text + "\"");
    const auto parameter = FitParameterNamed(name);
    if (!parameter) {
      throw UsageError("--fix: unknown parameter \"" + name +
                       "\" (use eps_static, eps_infinity, tau, alpha, beta, sigma, sigma_exponent)");
    }
    // A repeated name is refused, even with the same value, so a later item cannot silently
    // replace an earlier one.
    for (const FixItem& earlier : items) {
      if (earlier.parameter == *parameter) throw UsageError("--fix: " + name + " is given twice");
    }
    FixItem fix{*parameter, std::nullopt};
    if (equals != std::string::npos) {
      fix.value = UsageNumber("--fix " + name, item.substr(equals + 1));
      // A typed value is checked here, before any data is read; one taken from the reading can be
      // checked only later, in HoldReadingValues.
      if (const auto problem = FindHeldValueProblem(*parameter, *fix.value)) throw UsageError("--fix: " + *problem);
    }
    items.push_back(fix);
    if (end == text.size()) break;
    start = end + 1;
  }
  return items;
}

// The three readings at omega tau = 1, as typed.
struct TypedReading {
  double epsReal1 = 0.0, epsImag1 = 0.0, tau = 0.0;
};

// kvt fit's options read once: every number parsed and every rule between the
// options applied, before the data file is opened.
struct FitRequest {
  // May be empty only with --auto. RunFitCommand dereferences it for the graphical evaluation,
  // relying on ReadFitRequest to refuse an incomplete reading there.
  std::optional<TypedReading> reading;
  FitSettings settings;                     // of --auto
  std::vector<FitParameter> heldAtReading;  // --fix names without a value: held at the reading's values
};

// The graphical method's values for a reading the evaluation takes; refused
// readings throw CommandError with the evaluation's reason.
ReadingValues EvaluateTypedReading(const TypedReading& typed, const LoadedMaterial& material) {
  const ReadingsCheck check = CheckReadings(material.points, typed.epsReal1, typed.epsImag1, typed.tau);
  // The solver runs only on a reading that passed the check, and with the limits that the check
  // found. tau is not solved for; it goes through as typed.
  if (check.problem != ReadingsProblem::None) throw CommandError(english::ReadingsRefusal(check));
  const HnParameters graphical =
      SolveAlphaBeta(typed.epsReal1, typed.epsImag1, check.limits.epsStatic, check.limits.epsInfinity);
  return {check.limits.epsStatic, check.limits.epsInfinity, typed.tau, graphical.alpha, graphical.beta};
}

double ReadingValueOf(const ReadingValues& values, FitParameter p) {
  switch (p) {
    case FitParameter::EpsStatic: return values.epsStatic;
    case FitParameter::EpsInfinity: return values.epsInfinity;
    case FitParameter::Tau: return values.tau;
    case FitParameter::Alpha: return values.alpha;
    case FitParameter::Beta: return values.beta;
    // The graphical method yields no conductivity. SettingsFrom refuses these two names without a
    // value, so the zero below is not reached for them through --fix.
    case FitParameter::Sigma:
    case FitParameter::SigmaExponent: break;
  }
  return 0.0;
}

// The fit's settings from the options; the checks that need no data file.
// --fix names without a value go into `heldAtReading`.
FitSettings SettingsFrom(const FitOptions& options, bool withReadings, std::vector<FitParameter>& heldAtReading) {
  FitSettings settings;
  // The model is settled before --fix is looked at, because the test for parameters the model
  // already holds depends on it.
  const auto model = RelaxationModelNamed(options.model);
  if (!model) throw UsageError("--model: \"" + options.model + "\" is not hn, cole-cole, cole-davidson or debye");
  settings.model = *model;
  settings.conductivity = options.conductivity;
  if (options.conductivityExponent) {
    if (!options.conductivity) throw UsageError("--conductivity-exponent needs --conductivity");
    // Compared as text: "1" is accepted and leaves the setting as it was, while "1.0" is refused.
    if (*options.conductivityExponent == "free") {
      settings.conductivityExponentFree = true;
    } else if (*options.conductivityExponent != "1") {
      throw UsageError("--conductivity-exponent: use 1 or free");
    }
  }
  if (options.fMin) settings.fMin = UsageNumber("--f-min", *options.fMin);
  if (options.fMax) settings.fMax = UsageNumber("--f-max", *options.fMax);
  // Equal limits pass and leave the rows at that one frequency. With only one limit given, the
  // range stays open on the other side.
  if (settings.fMin && settings.fMax && *settings.fMin > *settings.fMax) {
    throw UsageError("--f-min must not lie above --f-max");
  }
  const SearchOptions search = ReadSearchOptions(options);
  settings.weighting = search.weighting;
  settings.starts = search.starts;
  settings.intervals = search.intervals;
  if (options.fixed) {
    for (const FixItem& fix : ParseFix(*options.fixed)) {
      const bool conductivityPart =
          fix.parameter == FitParameter::Sigma || fix.parameter == FitParameter::SigmaExponent;
      if (conductivityPart && !options.conductivity) {
        throw UsageError(std::string("--fix ") + FitParameterName(fix.parameter) + " needs --conductivity");
      }
      // A reading has no sigma or exponent to offer, so these two need a value even when all three
      // readings are given.
      if (!fix.value && conductivityPart) {
        throw UsageError(std::string("--fix ") + FitParameterName(fix.parameter) + " needs a value (" +
                         FitParameterName(fix.parameter) + "=…)");
      }
      if (!fix.value && !withReadings) {
        throw UsageError(std::string("--fix ") + FitParameterName(fix.parameter) +
                         " without a value holds the value of your reading: give --eps-real, --eps-imag and --tau, "
                         "or a value (" +
                         FitParameterName(fix.parameter) + "=…)");
      }
      // Cole-Cole has beta = 1, Cole-Davidson alpha = 0 and Debye both. Holding such a parameter
      // again is refused whatever the value, so --model cole-cole with --fix beta=1 is an error
      // too.
      const bool heldByModel =
          (fix.parameter == FitParameter::Beta &&
           (settings.model == RelaxationModel::ColeCole || settings.model == RelaxationModel::Debye)) ||
          (fix.parameter == FitParameter::Alpha &&
           (settings.model == RelaxationModel::ColeDavidson || settings.model == RelaxationModel::Debye));
      if (heldByModel) {
        throw UsageError(std::string("--fix ") + FitParameterName(fix.parameter) + ": the model " + options.model +
                         " already holds it");
      }
      // `held` is indexed by the parameter's enum value. A name without a value leaves its slot
      // untouched here and is filled by HoldReadingValues once the reading is evaluated.
      if (fix.value) {
        settings.held[static_cast<std::size_t>(fix.parameter)] = *fix.value;
      } else {
        heldAtReading.push_back(fix.parameter);
      }
    }
  }
  return settings;
}

FitRequest ReadFitRequest(const FitOptions& options) {
  FitRequest request;
  const bool anyReading = options.epsReal || options.epsImag || options.tau;
  const bool allReadings = options.epsReal && options.epsImag && options.tau;
  // The two sides are equal exactly when both sources or neither were given: with both it compares
  // false with false, with neither true with true. Only one source alone gets past.
  if (options.material.empty() == !options.measurement) {
    throw UsageError("give --material (of the data file) or --measurement (of the lab file)");
  }
  if (options.measurement && !options.automatic) {
    throw UsageError("--measurement goes with --auto (the least-squares fit on every row)");
  }
  if (options.measurement && anyReading) {
    throw UsageError("--measurement fits every row of a lab measurement; readings go with --material");
  }
  if (options.automatic) {
    // A partial reading is refused even though the fit could run without one. From here on
    // anyReading means that all three are there, which is what SettingsFrom is told.
    if (anyReading && !allReadings) throw UsageError("give all of --eps-real, --eps-imag and --tau, or none");
    request.settings = SettingsFrom(options, anyReading, request.heldAtReading);
  } else {
    if (!allReadings) throw UsageError("--eps-real, --eps-imag and --tau are all needed (or --auto)");
    // These options act only on the least-squares fit, so they are refused and not silently
    // ignored. The model is compared with its default, which is why --model hn is accepted without
    // --auto.
    if (options.fixed || options.model != "hn" || options.conductivity || options.conductivityExponent ||
        options.fMin || options.fMax || UsesSpectrumFit(options)) {
      throw UsageError(
          "--fix, --model, --conductivity, --conductivity-exponent, --f-min, --f-max, --electrode, --weight, "
          "--starts, --intervals, --curves and --picture need --auto");
    }
  }
  if (allReadings) {
    request.reading =
        TypedReading{ParseOptionNumber("--eps-real", *options.epsReal),
                     ParseOptionNumber("--eps-imag", *options.epsImag), ParseOptionNumber("--tau", *options.tau)};
  }
  return request;
}

// --fix names without values take the values of the student's reading.
void HoldReadingValues(FitSettings& settings, const std::vector<FitParameter>& heldAtReading,
                       const ReadingValues& reading) {
  // Walks the parameters in enum order, not in the order typed, so with several unusable values
  // the first in that order is reported.
  for (int i = 0; i < kHnParameterCount; ++i) {
    const auto p = static_cast<FitParameter>(i);
    if (std::find(heldAtReading.begin(), heldAtReading.end(), p) == heldAtReading.end()) continue;
    auto& held = settings.held[static_cast<std::size_t>(p)];
    held = ReadingValueOf(reading, p);
    // The evaluation can give a value that the fit does not allow to be held, and this is the
    // first moment it is known. The options themselves were well formed, so it is a CommandError
    // with exit code 1.
    if (const auto problem = FindHeldValueProblem(p, *held)) {
      throw CommandError("--fix " + std::string(FitParameterName(p)) + ": your reading gives " +
                         SignificantNumber(*held, 6) + ", which cannot be held: " + *problem);
    }
  }
}

// The one-term fit of the rows, reported as every --auto fit is.
int RunOneTermFit(const FitOptions& options, const FitRows& rows, const FitSettings& given,
                  const std::optional<ReadingValues>& reading, std::ostream& out, std::ostream& err) {
  // A copy, because the progress callback is put into it and the caller's settings are const.
  FitSettings settings = given;
  SpectrumFit engine;
  FitResult fit;
  {
    // The inner block ends the progress display before any output is written. The callback refers
    // to `progress`, so it must not be called after the block, although it stays in `settings`.
    FitProgress progress(err, settings.intervals == IntervalMethod::Profile);
    settings.progress = [&](int done, int total) { progress.Show(done, total); };
    // One run fills two results: the returned one feeds the report's comparison with the reading,
    // while `engine` holds the same fit in the general form that the report and the outputs share
    // with other fits.
    fit = FitRelaxation(std::span<const MeasurementPoint>(rows.rows), settings, engine);
  }
  const SpectrumReport report = MakeSpectrumReport(engine, MakeFitReport(fit, reading));
  return WriteFitOutputs(options, rows, engine, report, out, err);
}

int RunAutomaticFit(const FitOptions& options, const FitRequest& request, std::ostream& out, std::ostream& err) {
  // A lab measurement has no reading to compare with or hold values from; ReadFitRequest has
  // refused the combination, so heldAtReading is empty here.
  if (options.measurement) return RunOneTermFit(options, RowsOfLabMeasurement(options), request.settings, {}, out, err);
  const LoadedMaterial material = LoadMaterialFor(options.dataFile, options.material);
  std::optional<ReadingValues> reading;
  // The reading is evaluated before the fit starts, so one that is refused stops the command even
  // though least squares could do without it.
  if (request.reading) reading = EvaluateTypedReading(*request.reading, material);
  FitSettings settings = request.settings;
  if (reading) HoldReadingValues(settings, request.heldAtReading, *reading);
  return RunOneTermFit(options, RowsOfMaterial(material), settings, reading, out, err);
}

// The evaluation's own computation of the readings, without the screen.
void RunGraphicalFit(const FitOptions& options, const TypedReading& typed, std::ostream& out) {
  const LoadedMaterial material = LoadMaterialFor(options.dataFile, options.material);
  // The same check as the evaluation's prompts and kvt report.
  const ReadingsCheck check = CheckReadings(material.points, typed.epsReal1, typed.epsImag1, typed.tau);
  // Must come before the solver and the curve, which build on the limits from this check. A
  // refused reading prints no partial result.
  if (check.problem != ReadingsProblem::None) throw CommandError(english::ReadingsRefusal(check));
  Evaluation e;
  e.limits = check.limits;
  e.bounds = check.bounds;
  e.parameters = SolveAlphaBeta(typed.epsReal1, typed.epsImag1, e.limits.epsStatic, e.limits.epsInfinity);
  e.curve = ComputeModelCurve(material.points, e.limits.epsStatic, e.limits.epsInfinity, typed.tau, e.parameters.alpha,
                              e.parameters.beta);
  if (options.json) {
    PrintJson(out, material, typed.tau, e);
  } else {
    PrintPlain(out, material, typed.tau, e);
  }
}

}  // namespace

int RunFitCommand(const FitOptions& options, std::ostream& out, std::ostream& err) {
  // Decided before ReadFitRequest, so that function's rules apply only to the one-term and
  // graphical ways; the sum-of-terms command gets the raw options and checks them itself.
  if (options.automatic && !IsOneTermFit(options)) return RunSpectrumFitCommand(options, out, err);
  try {
    const FitRequest request = ReadFitRequest(options);
    if (options.automatic) return RunAutomaticFit(options, request, out, err);
    RunGraphicalFit(options, *request.reading, out);
    return 0;
  } catch (const UsageError& error) {
    // A wrong command line has its own exit code, 2; the two handlers below only print and fall
    // through to the shared 1.
    err << "kvt fit: " << error.what() << '\n';
    return 2;
  } catch (const MaterialFileError& error) {
    err << "kvt fit: " << DescribeForUser(error) << '\n';
  } catch (const CommandError& error) {
    err << "kvt fit: " << error.what() << '\n';
  }
  return 1;
}

// Applies the same rules as kvt fit --auto without a reading, but reports a broken one as
// CommandError in place of UsageError.
FitSettings FitSettingsFromOptions(const FitOptions& options) {
  try {
    std::vector<FitParameter> heldAtReading;  // stays empty: without readings every --fix needs a value
    return SettingsFrom(options, false, heldAtReading);
  } catch (const UsageError& error) {
    throw CommandError(error.what());
  }
}

void AddFitCommand(CLI::App& app, int& exitCode) {
  // Shared ownership, because the parser writes into these fields and the callback reads them
  // after this function has returned; the callback's copy of the pointer keeps them alive.
  auto options = std::make_shared<FitOptions>();
  CLI::App* fit = app.add_subcommand("fit", "Evaluate one material from the readings at omega*tau = 1");
  // No option is marked as required. What is needed depends on --auto and on the data source, so
  // ReadFitRequest decides it and words the message.
  fit->add_option("--material", options->material, "Material number (1-based) or exact name");
  fit->add_option("--measurement", options->measurement, "With --auto: a measurement of the lab file, every row")
      ->check(CLI::PositiveNumber);
  AddLabOption(*fit, options->labFile);
  fit->add_option("--eps-real", options->epsReal, "eps' read off at omega*tau = 1");
  fit->add_option("--eps-imag", options->epsImag, "eps'' read off at omega*tau = 1");
  fit->add_option("--tau", options->tau, "Relaxation time tau in seconds");
  AddDataFileOption(*fit, options->dataFile);
  fit->add_flag("--json", options->json, "Print one JSON object");
  fit->add_flag("--auto", options->automatic,
                "Least-squares fit inside physical bounds with a verdict; exit 4 "
                "when it is not trustworthy");
  fit->add_option("--fix", options->fixed,
                  "With --auto: parameters held, with values (alpha=0.2,beta=0.6) or, "
                  "with readings, at the values of your reading (alpha,beta)");
  fit->add_option("--model", options->model,
                  "With --auto: hn (default), cole-cole (beta = 1), "
                  "cole-davidson (alpha = 0) or debye (both), or a sum of them: hn+debye");
  fit->add_flag("--conductivity", options->conductivity, "With --auto: add sigma/(eps0 omega)^N to eps''");
  fit->add_option("--conductivity-exponent", options->conductivityExponent,
                  "With --conductivity: the exponent N, 1 (default) or free");
  fit->add_option("--f-min", options->fMin, "With --auto: fit only rows with f >= this (Hz)");
  fit->add_option("--f-max", options->fMax, "With --auto: fit only rows with f <= this (Hz)");
  fit->add_flag("--electrode", options->electrode,
                "With --auto: add electrode polarisation A (j omega)^-lambda (the sum-of-terms fit)");
  fit->add_option("--weight", options->weight,
                  "With --auto: none (default), relative (each residual over |eps*|) or modulus (residuals of 1/eps*)");
  fit->add_option("--starts", options->starts, "With --auto: starts of the multistart (default by the model)");
  fit->add_option("--intervals", options->intervals,
                  "With --auto: covariance (standard errors, default) or profile (profile intervals)");
  fit->add_option("--picture", options->picture,
                  "With --auto: a figure (.png, .svg, .pdf, - for standard output) of eps' and eps'' against f with "
                  "the data, the fit, each part and the residuals")
      ->check(FigureFileName());
  fit->add_option("--curves", options->curves,
                  "With --auto: write the measured rows, the fitted curve and each part of it as CSV (- for standard "
                  "output)");
  // The callback runs during the parse and cannot return a value, so the result goes out through
  // exitCode, which must still exist then.
  fit->callback([options, &exitCode] { exitCode = RunFitCommand(*options, std::cout, std::cerr); });
}

}  // namespace kvt
