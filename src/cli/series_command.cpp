/*
 * Turns the options of a temperature series into settings, runs the fits and writes the result as
 * text, JSON or CSV. RunSeriesCommand hands over to RunGlobalSeries when a global fit is asked
 * for; otherwise it fills a SeriesRequest, passes it to AnalyseSeries and gives the result to the
 * picture writer and the printers. Both paths work in two stages with a try block apiece: a
 * CommandError about the options ends in 2 before a measurement is looked at, one from the fitting
 * or writing ends in 1. AddSeriesOptions binds the SeriesOptions that both paths read, so the
 * command line must be parsed before either runs.
 */
#include "cli/series_command.h"

#include <ostream>

#include "classroom/material_source.h"
#include "cli/global_series_output.h"
#include "cli/option_number.h"
#include "cli/output_file.h"
#include "cli/series_output.h"
#include "cli/series_pictures.h"
#include "import/table_message.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/translation.h"
#include "relaxation/hn_series_fitter.h"
#include "relaxation/spectrum_series_fitter.h"

namespace kvt {

namespace {

// Three cases: an option that was not given yields nullopt and so no law, an empty text yields
// term 1, and anything else must be plain digits.
std::optional<int> TermOption(const char* option, const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  if (text->empty()) return 1;
  int term = 0;
  for (char c : *text) {
    // The limit is tested before the next digit is taken in, so term is at most 99 here and at
    // most 999 after the step, far from overflow. "1000" has reached 100 when its last digit comes
    // and is refused. Signs and spaces fail the digit test; leading zeros pass, so "007" is 7.
    if (c < '0' || c > '9' || term > 99) throw CommandError(Tr("{}: {} is no term number", option, Excerpt(*text)));
    term = term * 10 + (c - '0');
  }
  if (term < 1) throw CommandError(Tr("{}: terms are numbered from 1", option));
  return term;
}

// One HN shape: the one-term fit; a sum ("hn+debye") or another kind (kww, jonscher, none): the sum of terms.
TemperatureFitter FitterFromOptions(const FitOptions& fit) {
  // A single HN shape returns here, so the checks below apply to sums and the other kinds alone.
  if (RelaxationModelNamed(fit.model)) return MakeHnTemperatureFitter(FitSettingsFromOptions(fit));
  const auto terms = ParseTermList(fit.model);
  // ParseTermList gives either the terms or a message. The message has to be thrown before
  // std::get asks for the terms, since std::get on the wrong alternative throws
  // std::bad_variant_access, which the handlers for CommandError do not catch.
  if (const auto* why = std::get_if<std::string>(&terms)) throw CommandError(*why);
  if (fit.fixed) throw CommandError(Tr("--fix goes with hn, cole-cole, cole-davidson or debye alone"));
  // An empty term list is a valid model as long as the conduction is in it, because sigma can then
  // be followed. With neither there would be no parameter left to fit.
  if (std::get<std::vector<TermShape>>(terms).empty() && !fit.conductivity) {
    throw CommandError(Tr("--model none needs --conductivity: a series follows sigma or tau"));
  }
  SpectrumFitSettings settings;
  settings.model.terms = std::get<std::vector<TermShape>>(terms);
  settings.model.conductivity = fit.conductivity;
  // The text is compared, not parsed: "1" clears the flag, "free" sets it, and "1.0" is refused.
  // Without the option the default of the settings stands.
  if (fit.conductivityExponent) {
    if (!fit.conductivity) throw CommandError(Tr("--conductivity-exponent needs --conductivity"));
    if (*fit.conductivityExponent != "1" && *fit.conductivityExponent != "free") {
      throw CommandError(Tr("--conductivity-exponent: use 1 or free"));
    }
    settings.model.conductivityExponentFree = *fit.conductivityExponent == "free";
  }
  if (fit.fMin) settings.fMin = ParseOptionNumber("--f-min", *fit.fMin);
  if (fit.fMax) settings.fMax = ParseOptionNumber("--f-max", *fit.fMax);
  return MakeSpectrumTemperatureFitter(settings);
}

// --global: one relaxation term of any kind, the conduction, the shared shape parameters and the law.
GlobalFitSettings GlobalSettingsFromOptions(const SeriesOptions& options) {
  const FitOptions& fit = options.fit;
  const auto terms = ParseTermList(fit.model);
  if (const auto* why = std::get_if<std::string>(&terms)) throw CommandError(*why);
  const auto& list = std::get<std::vector<TermShape>>(terms);
  // The size is tested first, so list[0] is read only when it exists. "none" gives no term and
  // "hn+debye" gives two, and both are refused; Jonscher is refused although it parses as a term.
  if (list.size() != 1 || list[0] == TermShape::Jonscher) {
    throw CommandError(Tr("--global fits one relaxation term (hn, cole-cole, cole-davidson, debye or kww)"));
  }
  if (fit.fixed) throw CommandError(Tr("--global goes without --fix: the shared parameters are fitted"));
  if (fit.conductivityExponent && *fit.conductivityExponent != "1") {
    throw CommandError(Tr("--global fits the conduction with N = 1"));
  }
  // The walk's options are refused, not passed over, so that a result cannot be taken for one that
  // honoured them.
  if (fit.fMin || fit.fMax) throw CommandError(Tr("--global fits every row; --f-min and --f-max go with the walk"));
  if (options.arrhenius && options.vft) throw CommandError(Tr("--global takes one law: --arrhenius or --vft"));
  if (options.laws || options.all) throw CommandError(Tr("--laws and --all go with the walk, not with --global"));
  GlobalFitSettings settings;
  settings.shape = list[0];
  settings.conductivity = fit.conductivity;
  // Both laws together were refused above, so testing --vft is enough; with neither option the law
  // is Arrhenius.
  settings.law = options.vft ? GlobalLaw::Vft : GlobalLaw::Arrhenius;
  if (options.share) {
    const std::string& share = *options.share;
    if (share != "alpha,beta" && share != "beta,alpha" && share != "alpha" && share != "beta" && share != "none") {
      throw CommandError(Tr("--share: alpha,beta, alpha, beta or none"));
    }
    // The exact comparison above lets five spellings through, so a plain search for each name is
    // enough: "beta" gives false and true, "none" gives false twice, and "beta,alpha" equals
    // "alpha,beta". Without --share the defaults of GlobalFitSettings stand.
    settings.shareAlpha = share.find("alpha") != std::string::npos;
    settings.shareBeta = share.find("beta") != std::string::npos;
  }
  return settings;
}

int RunGlobalSeries(const SeriesOptions& options, std::vector<NamedMeasurement> measurements, std::ostream& out,
                    std::ostream& err) {
  GlobalSeries series;
  try {
    if (options.json && options.csv) throw CommandError(Tr("give --json or --csv, not both"));
    if ((options.comments || options.metadata) && !options.csv)
      throw CommandError(Tr("--comments and --metadata go with --csv"));
    if (options.metadata && IsStandardStream(*options.metadata))
      throw CommandError(Tr("--metadata -: the table is on standard output already; name a file"));
    if (options.out) throw CommandError(Tr("--out draws the walk's pictures; it does not go with --global"));
    series.settings = GlobalSettingsFromOptions(options);
  } catch (const CommandError& error) {
    err << "kvt lab series: " << error.what() << '\n';
    return 2;
  }
  try {
    series.sample = options.sample;
    // This has to come before the loop below: CheckedSeries refuses a measurement without a
    // temperature, which makes the dereference of temperatureK valid, and it puts the series in
    // temperature order. It already accepts two temperatures, hence the separate test for three.
    series.measurements = CheckedSeries(std::move(measurements), options.sample);
    if (series.measurements.size() < 3) {
      throw CommandError(TrCount("sample \"{}\" has {} temperature: a global fit needs at least three",
                                 "sample \"{}\" has {} temperatures: a global fit needs at least three",
                                 series.measurements.size(), options.sample, series.measurements.size()));
    }
    std::vector<SeriesTemperature> temperatures;
    for (const NamedMeasurement& m : series.measurements) {
      temperatures.push_back({*m.measurement.temperatureK, m.measurement.rows});
    }
    series.fit = FitGlobal(temperatures, series.settings);
    if (!series.fit.ran) throw CommandError(Tr("the global fit could not run: {}", series.fit.failure));
    if (options.json) {
      out << GlobalJson(series).dump(2) << '\n';
    } else if (options.csv) {
      PrintGlobalCsv(out, series, options.comments);
      if (options.metadata) WriteOutputFile(*options.metadata, GlobalJson(series).dump(2) + "\n", out);
    } else {
      PrintGlobalText(out, series);
    }
    // Output may sit in a buffer, so a full disk can show up only at the flush. Testing the stream
    // afterwards turns lost output into an error where the exit code would otherwise report
    // success.
    out.flush();
    if (!out) throw CommandError(Tr("standard output cannot be written"));
    // The result is already printed whatever the verdict; 4 tells a script that there are numbers
    // but that they were not judged trustworthy.
    return series.fit.verdict == FitVerdict::Trustworthy ? 0 : 4;
  } catch (const CommandError& error) {
    err << "kvt lab series: " << error.what() << '\n';
  }
  return 1;
}

}  // namespace

int RunSeriesCommand(const SeriesOptions& options, std::vector<NamedMeasurement> measurements, std::ostream& out,
                     std::ostream& err) {
  // The global path has its own option checks and must branch off before the ones below, which
  // would refuse --share.
  if (options.global) return RunGlobalSeries(options, std::move(measurements), out, err);
  SeriesRequest request;
  std::optional<FigureFileType> figureType;
  try {
    if (options.share) throw CommandError(Tr("--share goes with --global"));
    if (options.json && options.csv) throw CommandError(Tr("give --json or --csv, not both"));
    if ((options.comments || options.metadata) && !options.csv)
      throw CommandError(Tr("--comments and --metadata go with --csv"));
    if (options.metadata && IsStandardStream(*options.metadata))
      throw CommandError(Tr("--metadata -: the table is on standard output already; name a file"));
    // The type is told from a made-up file name, such as "figure.svg" for svg. It is settled even
    // without --out, so figureType holds a value wherever it is dereferenced below, and a wrong
    // word is refused before the fits are run.
    figureType = FigureFileTypeOf("figure." + options.figures);
    if (!figureType) throw CommandError(Tr("--figures: png, svg or pdf"));
    // tau is what a series follows: held at every temperature it would leave nothing to follow.
    if (options.fit.fixed &&
        (options.fit.fixed->rfind("tau", 0) == 0 || options.fit.fixed->find(",tau") != std::string::npos)) {
      // Two tests cover both places in the list: "tau=1e-3,alpha=0.2" begins with tau, and
      // "alpha=0.2,tau=1e-3" has it after a comma.
      throw CommandError(Tr("--fix tau: a series follows tau from temperature to temperature; it cannot be held"));
    }
    request.fitter = FitterFromOptions(options.fit);
    request.arrheniusTerm = TermOption("--arrhenius", options.arrhenius);
    request.vftTerm = TermOption("--vft", options.vft);
    if (options.laws) {
      if (*options.laws != "sigma") throw CommandError(Tr("--laws: {} is no law; use sigma", Excerpt(*options.laws)));
      if (!options.fit.conductivity) throw CommandError(Tr("--laws sigma needs --conductivity"));
      request.conductivityLaw = true;
    }
    // This check reads the request, not the options, so it must stay below the lines that set the
    // three laws.
    if (options.all && !request.arrheniusTerm && !request.vftTerm && !request.conductivityLaw)
      throw CommandError(Tr("--all goes with --arrhenius, --vft or --laws"));
    if (options.threads) {
      const int n = static_cast<int>(ParseOptionNumber("--threads", *options.threads));
      // The range is tested while the number is still signed; after the cast to unsigned a
      // negative count would have become a huge one.
      if (n < 1 || n > 1024) throw CommandError(Tr("--threads: from 1 to 1024"));
      request.threads = static_cast<unsigned>(n);
    }
  } catch (const CommandError& error) {
    err << "kvt lab series: " << error.what() << '\n';
    return 2;
  }
  request.sample = options.sample;
  request.all = options.all;
  try {
    const SeriesAnalysis analysis = AnalyseSeries(std::move(measurements), request);
    std::vector<std::filesystem::path> pictures;
    // Pictures are written before anything is printed, so a CommandError from them leaves standard
    // output empty. Their names are reported later, after the flush has succeeded, and on err,
    // which keeps them out of the JSON or CSV.
    if (options.out) pictures = WriteSeriesPictures(analysis, *options.out, *figureType);
    if (options.json) {
      out << SeriesJson(analysis).dump(2) << '\n';
    } else if (options.csv) {
      PrintSeriesCsv(out, analysis, options.comments);
      if (options.metadata) WriteOutputFile(*options.metadata, SeriesJson(analysis).dump(2) + "\n", out);
    } else {
      PrintSeriesText(out, analysis);
    }
    out.flush();
    if (!out) throw CommandError(Tr("standard output cannot be written"));
    for (const std::filesystem::path& file : pictures)
      err << "kvt lab series: wrote " << EscapeForMessage(file.string()) << '\n';
    // What counts is whether a fit ran, not its verdict: a poor fit still ends in 0, unlike in the
    // global path. A law that was not asked for is an empty optional and does not count against
    // the result.
    bool complete = true;
    for (const TemperatureFit& f : analysis.fit.fits) complete &= f.ran;
    if (analysis.arrhenius) complete &= analysis.arrhenius->ran;
    if (analysis.vft) complete &= analysis.vft->ran;
    if (analysis.conductivity) complete &= analysis.conductivity->ran;
    return complete ? 0 : 4;
  } catch (const CommandError& error) {
    err << "kvt lab series: " << error.what() << '\n';
  }
  return 1;
}

// CLI11 keeps references to the members of o and fills them during parsing, so o must live until
// the command line has been parsed. Rules that involve several options are checked in
// RunSeriesCommand and RunGlobalSeries.
void AddSeriesOptions(CLI::App& command, SeriesOptions& o) {
  command.add_option("--sample", o.sample, "The sample whose measurements form the series")->required();
  command.add_option("--model", o.fit.model,
                     "hn (default), cole-cole, cole-davidson, debye, or a sum of terms such as hn+debye");
  command.add_option("--fix", o.fit.fixed, "Parameters held at every temperature, with values (alpha=0.2,beta=0.6)");
  command.add_flag("--conductivity", o.fit.conductivity, "Add sigma/(eps0 omega)^N to eps''");
  command.add_option("--conductivity-exponent", o.fit.conductivityExponent,
                     "With --conductivity: N, 1 (default) or free");
  command.add_option("--f-min", o.fit.fMin, "Fit only rows with f >= this (Hz)");
  command.add_option("--f-max", o.fit.fMax, "Fit only rows with f <= this (Hz)");
  command.add_flag("--json", o.json, "Print one JSON object");
  command.add_flag("--csv", o.csv, "Print the table as plain CSV, the units in the column names");
  command.add_flag("--comments", o.comments, "With --csv: the laws and warnings as # lines after the table");
  command.add_option("--metadata", o.metadata, "With --csv: write the whole result (laws, warnings) as JSON to FILE");
  command.add_option("--out", o.out, "Write the figures loss.png and arrhenius.png into this folder");
  command.add_option("--figures", o.figures, "With --out: the figures as png (default), svg or pdf")
      ->check(CLI::IsMember({"png", "svg", "pdf"}));
  // expected(0, 1) lets the option stand with or without a term number. The value stays text so
  // that TermOption can tell a missing option from one given without a number.
  command.add_option("--arrhenius", o.arrhenius, "Fit Arrhenius to tau(T) of term TERM (default 1)")
      ->expected(0, 1)
      ->default_str("");
  command.add_option("--vft", o.vft, "Fit Vogel-Fulcher-Tammann to tau(T) of term TERM (default 1)")
      ->expected(0, 1)
      ->default_str("");
  command.add_option("--laws", o.laws, "sigma: fit Arrhenius to sigma_dc(T) (needs --conductivity)");
  command.add_flag("--global", o.global,
                   "Fit every temperature at once: shared shape parameters, tau(T) by Arrhenius (or --vft) inside "
                   "the fit");
  command.add_option("--share", o.share,
                     "With --global: the shape parameters shared, alpha,beta (default), alpha, "
                     "beta or none");
  command.add_flag("--all", o.all, "Fit the laws over every temperature, not only the trustworthy ones");
  command.add_option(
      "--threads", o.threads,
      "Threads of the fits (default: the cores, one per four temperatures at most; the result is the same)");
}

}  // namespace kvt
