/*
 * Registers the explore subcommand, turns its options into a title with rows, and runs the screen
 * on them. LoadExploreSubject takes the lab file when a measurement was given and the data file
 * otherwise. Both loaders write their refusal to err and return nothing, so a subject that comes
 * back has already passed ExploreRefusal. RunExploreSession then works from the subject alone and
 * turns the screen's answer into an exit code.
 */
#include "cli/explore_command.h"

#include <ostream>

#include "classroom/exercise_mark.h"
#include "classroom/material_source.h"
#include "cli/lab_source.h"
#include "cli/shared_options.h"
#include "explore/explore_entry.h"
#include "messages/czech.h"
#include "model/charset.h"
#include "model/command_error.h"
#include "store/file_error_text.h"
#include "store/material_file.h"

namespace kvt {

// The parser writes into `options` by reference while it parses, so the object has to outlive the
// parse and not only this call.
CLI::App* AddExploreCommand(CLI::App& app, ExploreOptions& options) {
  CLI::App* explore = app.add_subcommand(
      "explore",
      "The complex plane at equal scales with a cursor, the construction of omega*tau = 1 and a live "
      "model (same back ends and options as the interactive program)");
  explore->add_option("--material", options.material, "Material number (1-based) or exact name (default 1)");
  CLI::Option* data = AddDataFileOption(*explore, options.dataFile);
  CLI::Option* material = explore->get_option("--material");
  CLI::Option* measurement = explore->add_option(
      "--measurement", options.measurement,
      "A measurement of the lab file by its id (kvt lab list shows them), every row, instead of a material");
  // Only options actually typed exclude each other; the default material "1" does not clash with
  // --measurement. --lab in turn is refused unless --measurement is given.
  measurement->excludes(material)->excludes(data);
  AddLabOption(*explore, options.lab)->needs(measurement);
  explore
      ->add_option("--terms", options.terms,
                   "The model as a sum of terms, e.g. hn+debye (debye, cole-cole, cole-davidson, hn), fitted to "
                   "the rows; each term drawn in its own colour and edited in the model panel")
      ->check([](const std::string& text) {
        // A CLI11 check accepts a text by returning an empty string and refuses it by returning
        // the message, so the error side of the parse result is handed on as it is.
        const auto parsed = ParseTermList(text);
        return std::holds_alternative<std::string>(parsed) ? std::get<std::string>(parsed) : std::string();
      });
  explore->add_flag("--exercise", options.exercise,
                    "An exercise: K's point and values and the fit L stay hidden (so does a file beside the mark "
                    "that kvt generate --class writes, until kvt class reveal)");
  explore->fallthrough();
  return explore;
}

namespace {

// Needs options.measurement to be set, as it is dereferenced without asking; LoadExploreSubject
// calls this only in that case.
std::optional<ExploreSubject> LoadLabSubject(const ExploreOptions& options, std::ostream& err) {
  try {
    const LabRecord record = LoadLabMeasurement(options.lab, *options.measurement);
    if (const auto refusal = ExploreRefusal(record.measurement.rows)) {
      err << "kvt explore: " << DescribeLabMeasurement(record.entry) << ": " << *refusal << '\n';
      return std::nullopt;
    }
    return ExploreSubject{ExploreTitle(record.measurement), record.measurement.rows, std::nullopt, options.exercise};
  } catch (const CommandError& e) {
    err << "kvt explore: " << e.what() << '\n';
  }
  return std::nullopt;
}

std::optional<ExploreSubject> LoadMaterialSubject(const ExploreOptions& options, std::ostream& err) {
  MaterialStore store;
  store.DataFile = options.dataFile;
  if (MaterialFileMissing(store)) {
    // The comparison is by path text: the default KVT.DAT gets the general message, while any
    // other spelling, even ./KVT.DAT, is named in the second one.
    if (options.dataFile == "KVT.DAT") {
      err << "kvt explore: " << Cp852ToUtf8(czech::kNoDataFileHere) << '\n';
    } else {
      err << "kvt explore: " << Cp852ToUtf8("Nebyl nalezen soubor "_cp) << options.dataFile.string() << " !!!\n";
    }
    return std::nullopt;
  }
  try {
    // An empty file is told apart before a material is looked up, so the user reads that there is
    // none, with the file's name, whichever material was asked for.
    if (CountMaterials(store) == 0) {
      err << "kvt explore: " << options.dataFile.string() << ": " << Cp852ToUtf8(czech::kEvaluatedMaterial) << ": "
          << Cp852ToUtf8(czech::kNoMaterialGiven) << '\n';
      return std::nullopt;
    }
    LoadedMaterial material = LoadMaterialFor(options.dataFile, options.material);
    if (const auto refusal =
            ExploreRefusal(std::span<const MeasurementPoint>(material.points.begin(), material.points.end()))) {
      err << "kvt explore: " << *refusal << '\n';
      return std::nullopt;
    }
    // The name goes on in code page 852, as the title expects; only texts for err are converted to
    // UTF-8. The mark can switch the exercise on without the flag, but leaving the flag out cannot
    // switch a marked one off.
    return ExploreSubject{material.name,
                          {material.points.begin(), material.points.end()},
                          std::nullopt,
                          options.exercise || ExerciseMarked(options.dataFile)};
  } catch (const MaterialFileError& e) {
    err << "kvt explore: " << DescribeForUser(e) << '\n';
  } catch (const CommandError& e) {
    err << "kvt explore: " << e.what() << '\n';
  }
  return std::nullopt;
}

}  // namespace

std::optional<ExploreSubject> LoadExploreSubject(const ExploreOptions& options, std::ostream& err) {
  auto subject = options.measurement ? LoadLabSubject(options, err) : LoadMaterialSubject(options, err);
  // The option's check has already refused texts that do not parse, so no message is given here;
  // on a failed parse the subject would simply keep no terms. The model gets the shapes with its
  // three switches off.
  if (subject && options.terms) {
    const auto parsed = ParseTermList(*options.terms);
    if (const auto* shapes = std::get_if<std::vector<TermShape>>(&parsed)) {
      subject->terms = SpectrumModel{*shapes, false, false, false};
    }
  }
  return subject;
}

int RunExploreSession(Platform& platform, const ExploreSubject& subject, std::ostream& err) {
  // An empty string from the screen means that it ran; any other text is the reason it could not,
  // and gives exit code 1.
  const std::string problem = RunExploreScreen(platform, subject.title, subject.rows, subject.terms, subject.exercise);
  if (problem.empty()) return 0;
  err << "kvt explore: " << problem << '\n';
  return 1;
}

}  // namespace kvt
