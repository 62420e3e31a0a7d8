#include "cli/fit_command.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <iostream>
#include <ostream>

#include "cli/least_squares_fields.h"
#include "cli/material_source.h"
#include "cli/user_messages.h"
#include "evaluation/hn_alpha_beta.h"
#include "evaluation/hn_least_squares.h"
#include "evaluation/hn_limits.h"
#include "evaluation/hn_model.h"
#include "evaluation/hn_readings_check.h"
#include "numbers/fixed_point.h"
#include "platform/charset.h"

namespace kvt {

namespace {

struct Evaluation {
  RelaxationLimits limits;
  ReadingBounds bounds;
  HnParameters parameters;
  ModelCurve curve;
};

const char* Explain(ReadingsProblem problem) {
  switch (problem) {
    case ReadingsProblem::None: return "";
    case ReadingsProblem::PointAtEpsInfinity: return "the reading lies at eps_infinity";
    case ReadingsProblem::RealAtEpsInfinity: return "eps' of the reading equals eps_infinity";
    case ReadingsProblem::ZeroLoss: return "eps'' of the reading is 0";
    case ReadingsProblem::LimitsNotOrdered: return "eps_static is not above eps_infinity for this material";
    case ReadingsProblem::NegativeTau: return "tau is negative";
    case ReadingsProblem::NegativeFrequency: return "the material has a negative frequency";
    case ReadingsProblem::NonFiniteResult: return "the computation overflows for these readings";
  }
  return "";
}

std::string Padded(const std::string& text, int width) {
  return text.size() >= static_cast<std::size_t>(width) ? text : std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

void PrintPlain(std::ostream& out, const LoadedMaterial& material, double tau, const Evaluation& e) {
  out << "Material " << material.number << ": " << Cp852ToUtf8(material.name) << '\n';
  out << "εs = " << FormatFixed(e.limits.epsStatic, 3) << "   ε∞ = " << FormatFixed(e.limits.epsInfinity, 3)
      << "   τ = " << tau << " s\n";
  out << "α = " << FormatFixed(e.parameters.alpha, 3) << "   β = " << FormatFixed(e.parameters.beta, 3) << "\n\n";
  out << "      f [Hz]  ε' measured ε'' measured     ε' model    ε'' model\n";
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const MeasurementPoint& p = material.points[i];
    out << Padded(FormatFixed(p.f, 0), 12) << Padded(FormatFixed(p.epsReal, 3), 13) << Padded(FormatFixed(p.epsImag, 3), 13)
        << Padded(FormatFixed(e.curve[i].epsReal, 3), 13) << Padded(FormatFixed(e.curve[i].epsImag, 3), 13) << '\n';
  }
}

void PrintJson(std::ostream& out, const LoadedMaterial& material, const Evaluation& e) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const MeasurementPoint& p = material.points[i];
    rows.push_back({{"f", p.f},
                    {"eps_real", p.epsReal},
                    {"eps_imag", p.epsImag},
                    {"model_real", e.curve[i].epsReal},
                    {"model_imag", e.curve[i].epsImag}});
  }
  const nlohmann::json result = {{"material", Cp852ToUtf8(material.name)},
                                 {"eps_static", e.limits.epsStatic},
                                 {"eps_infinity", e.limits.epsInfinity},
                                 {"alpha", e.parameters.alpha},
                                 {"beta", e.parameters.beta},
                                 {"rows", rows}};
  out << result.dump(2) << '\n';
}

std::array<bool, kHnParameterCount> ParseFormatFixed(const std::string& names) {
  std::array<bool, kHnParameterCount> fixed{};
  std::size_t start = 0;
  while (start <= names.size() && !names.empty()) {
    const std::size_t end = std::min(names.find(',', start), names.size());
    const std::string name = names.substr(start, end - start);
    const auto parameter = HnParameterNamed(name);
    if (!parameter) {
      throw CommandError("--fix: unknown parameter \"" + name +
                         "\" (use eps_static, eps_infinity, tau, alpha, beta)");
    }
    fixed[static_cast<std::size_t>(*parameter)] = true;
    start = end + 1;
  }
  return fixed;
}

struct StudentReading {
  double tau;
  HnParameters parameters;
};

void PrintAutoPlain(std::ostream& out, const LoadedMaterial& material, const HnFitResult& fit,
                    const std::optional<StudentReading>& student) {
  out << "Material " << material.number << ": " << Cp852ToUtf8(material.name) << '\n';
  out << "Least-squares fit (Levenberg-Marquardt), " << fit.iterations << " iterations\n";
  // Labels padded by hand: printf counts bytes, not characters.
  const char* labels[] = {"εs    ", "ε∞    ", "τ [s] ", "α     ", "β     "};
  for (int p = 0; p < kHnParameterCount; ++p) {
    const auto parameter = static_cast<HnParameter>(p);
    char line[160];
    std::snprintf(line, sizeof line, "  %s %14.6g  ± %-12.3g%s", labels[p], fit.values[parameter],
                  fit.errors[parameter], fit.held[static_cast<std::size_t>(p)] ? " (held)" : "");
    out << line << '\n';
  }
  char rms[64];
  std::snprintf(rms, sizeof rms, "%.4g", fit.rms);
  out << "  residual RMS " << rms << "\n  converged\n";
  if (student) {
    out << "\nYour reading beside the fit (difference in standard errors):\n";
    const auto compare = [&](const char* label, double mine, HnParameter parameter) {
      const double error = fit.errors[parameter];
      char line[160];
      if (error > 0.0) {
        std::snprintf(line, sizeof line, "  %s %12.6g  fit %12.6g  %+.1f σ", label, mine, fit.values[parameter],
                      (mine - fit.values[parameter]) / error);
      } else {
        std::snprintf(line, sizeof line, "  %s %12.6g  fit %12.6g", label, mine, fit.values[parameter]);
      }
      out << line << '\n';
    };
    compare("α     ", student->parameters.alpha, HnParameter::Alpha);
    compare("β     ", student->parameters.beta, HnParameter::Beta);
    compare("τ [s] ", student->tau, HnParameter::Tau);
  }
}

void PrintAutoJson(std::ostream& out, const LoadedMaterial& material, const HnFitResult& fit,
                   const std::optional<StudentReading>& student) {
  nlohmann::json result = FitFields(Cp852ToUtf8(material.name), fit);
  if (student) {
    result["reading"] = {{"alpha", student->parameters.alpha}, {"beta", student->parameters.beta}, {"tau", student->tau}};
  }
  out << result.dump(2) << '\n';
}

int RunAutomaticFit(const FitOptions& options, std::ostream& out, std::ostream& err) {
  const auto fixed = ParseFormatFixed(options.fixed);
  const bool anyReading = options.epsReal || options.epsImag || options.tau;
  if (anyReading && !(options.epsReal && options.epsImag && options.tau)) {
    err << "kvt fit: give all of --eps-real, --eps-imag and --tau, or none\n";
    return 2;
  }
  std::optional<double> readings[3];
  if (anyReading) {
    readings[0] = ParseOptionNumber("--eps-real", *options.epsReal);
    readings[1] = ParseOptionNumber("--eps-imag", *options.epsImag);
    readings[2] = ParseOptionNumber("--tau", *options.tau);
  }
  const LoadedMaterial material = LoadMaterialFor(options.dataFile, options.material);
  std::optional<StudentReading> student;
  if (anyReading) {
    const RelaxationLimits limits = FindRelaxationLimits(material.points);
    const ReadingsProblem problem = FindReadingsProblem(material.points, *readings[0], *readings[1],
                                                        limits.epsStatic, limits.epsInfinity, *readings[2]);
    if (problem != ReadingsProblem::None) {
      throw CommandError(std::string("these readings have no defined result: ") + Explain(problem));
    }
    student = StudentReading{*readings[2],
                             SolveAlphaBeta(*readings[0], *readings[1], limits.epsStatic, limits.epsInfinity)};
  }
  const HnFitResult fit = FitHavriliakNegami(material.points, fixed);
  if (!fit.converged) {
    if (options.json) {
      out << nlohmann::json{{"material", Cp852ToUtf8(material.name)}, {"converged", false}, {"failure", fit.failure}}
                 .dump(2)
          << '\n';
    }
    err << "kvt fit: the fit did not converge: " << fit.failure << '\n';
    return 1;
  }
  if (options.json) {
    PrintAutoJson(out, material, fit, student);
  } else {
    PrintAutoPlain(out, material, fit, student);
  }
  return 0;
}

}  // namespace

int RunFitCommand(const FitOptions& options, std::ostream& out, std::ostream& err) {
  if (options.automatic) {
    try {
      return RunAutomaticFit(options, out, err);
    } catch (const MaterialFileError& error) {
      err << "kvt fit: " << DescribeForUser(error) << '\n';
    } catch (const CommandError& error) {
      err << "kvt fit: " << error.what() << '\n';
    }
    return 1;
  }
  if (!options.epsReal || !options.epsImag || !options.tau) {
    err << "kvt fit: --eps-real, --eps-imag and --tau are all needed (or --auto)\n";
    return 2;
  }
  if (!options.fixed.empty()) {
    err << "kvt fit: --fix needs --auto\n";
    return 2;
  }
  try {
    const double epsReal1 = ParseOptionNumber("--eps-real", *options.epsReal);
    const double epsImag1 = ParseOptionNumber("--eps-imag", *options.epsImag);
    const double tau = ParseOptionNumber("--tau", *options.tau);
    const LoadedMaterial material = LoadMaterialFor(options.dataFile, options.material);

    Evaluation e;
    e.limits = FindRelaxationLimits(material.points);
    e.bounds = FindReadingBounds(material.points);
    const ReadingsProblem problem = FindReadingsProblem(material.points, epsReal1, epsImag1, e.limits.epsStatic,
                                                        e.limits.epsInfinity, tau);
    if (problem != ReadingsProblem::None) {
      throw CommandError(std::string("these readings have no defined result: ") + Explain(problem));
    }
    if (epsReal1 < e.bounds.realMin || epsReal1 > e.bounds.realMax || epsImag1 < e.bounds.imagMin ||
        epsImag1 > e.bounds.imagMax) {
      err << "kvt fit: warning: the reading lies outside the measured values (ε' " << FormatFixed(e.bounds.realMin, 3)
          << " to " << FormatFixed(e.bounds.realMax, 3) << ", ε'' " << FormatFixed(e.bounds.imagMin, 3) << " to "
          << FormatFixed(e.bounds.imagMax, 3) << ")\n";
    }
    e.parameters = SolveAlphaBeta(epsReal1, epsImag1, e.limits.epsStatic, e.limits.epsInfinity);
    e.curve = ComputeModelCurve(material.points, e.limits.epsStatic, e.limits.epsInfinity, tau, e.parameters.alpha,
                                e.parameters.beta);
    if (options.json) {
      PrintJson(out, material, e);
    } else {
      PrintPlain(out, material, tau, e);
    }
    return 0;
  } catch (const MaterialFileError& error) {
    err << "kvt fit: " << DescribeForUser(error) << '\n';
  } catch (const CommandError& error) {
    err << "kvt fit: " << error.what() << '\n';
  }
  return 1;
}

void AddFitCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<FitOptions>();
  CLI::App* fit = app.add_subcommand("fit", "Evaluate one material from the readings at omega*tau = 1");
  fit->add_option("--material", options->material, "Material number (1-based) or exact name")->required();
  fit->add_option("--eps-real", options->epsReal, "eps' read off at omega*tau = 1");
  fit->add_option("--eps-imag", options->epsImag, "eps'' read off at omega*tau = 1");
  fit->add_option("--tau", options->tau, "Relaxation time tau in seconds");
  fit->add_option("--data", options->dataFile, "Data file (default KVT.DAT in the current folder)");
  fit->add_flag("--json", options->json, "Print one JSON object");
  fit->add_flag("--auto", options->automatic, "Least-squares fit of all five parameters, no readings needed");
  fit->add_option("--fix", options->fixed, "With --auto: parameters held at their graphical-method values, "
                                           "e.g. alpha,beta");
  fit->callback([options, &exitCode] { exitCode = RunFitCommand(*options, std::cout, std::cerr); });
}

}  // namespace kvt
