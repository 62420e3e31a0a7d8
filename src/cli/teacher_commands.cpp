/*
 * Registers the generate, import, export and class commands and carries them out. Each Add
 * function binds its options to a shared struct, and the command's callback passes that struct to
 * a Run function inside Guarded, whose result becomes the exit code. Generated and imported rows
 * go the same way: options are converted and rows computed before the data file is touched, then
 * the material is appended, then it is confirmed on standard output. Warnings, summaries and
 * answers go to standard error. An answer key is staged before the append and committed after it,
 * an order that the error messages rely on.
 */
#include "cli/teacher_commands.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "classroom/answer_key.h"
#include "classroom/class_exercises.h"
#include "classroom/class_handout.h"
#include "classroom/exercise_generator.h"
#include "classroom/exercise_mark.h"
#include "classroom/material_sink.h"
#include "classroom/material_source.h"
#include "classroom/reference_materials.h"
#include "classroom/temperature_series.h"
#include "cli/guarded_command.h"
#include "cli/option_number.h"
#include "cli/output_file.h"
#include "cli/shared_options.h"
#include "cli/table_file.h"
#include "cli/table_option_words.h"
#include "files/whole_file.h"
#include "import/measurement_table.h"
#include "import/table_units.h"
#include "model/charset.h"
#include "model/command_error.h"
#include "model/fixed_point.h"
#include "model/number_text.h"
#include "model/quoted_text.h"
#include "model/translation.h"
#include "store/file_error_text.h"

namespace kvt {

namespace {

// The confirmation of an added material; the material is in the file even
// when standard output cannot take the line, and the message says so.
void ConfirmAdded(const std::filesystem::path& dataFile, int k, const std::string& name) {
  std::cout << Tr("{}: material {} \"{}\" added", dataFile.string(), k, name) << '\n';
  // The line may still sit in the stream's buffer; flushing brings a full disk or a closed pipe to
  // light now, while it can still be reported.
  std::cout.flush();
  if (!std::cout) {
    throw CommandError(
        Tr("{}: material {} \"{}\" added, but standard output cannot be written", dataFile.string(), k, name));
  }
}

void ListReferenceMaterials(std::ostream& out) {
  for (const ReferenceMaterial& m : ReferenceMaterials()) {
    out << m.id << ": " << m.name << " (" << m.model << ") eps_s " << ShortestNumber(m.epsStatic) << ", eps_inf "
        << ShortestNumber(m.epsInfinity) << ", tau " << ShortestNumber(m.tau) << " s, alpha " << ShortestNumber(m.alpha)
        << ", beta " << ShortestNumber(m.beta) << "\n    source: " << m.source << '\n';
    // The default frequency range is not stored with the material. It is found by generating an
    // exercise with no --f-min or --f-max, the way the generate command would do it.
    GeneratorSpec spec;
    spec.model = {m.epsStatic, m.epsInfinity, m.tau, m.alpha, m.beta};
    // A bound of zero means that the material states none; the field then stays unset instead of
    // limiting the rows to 0 Hz.
    if (m.coveredMin > 0.0) spec.coveredMin = m.coveredMin;
    if (m.coveredMax > 0.0) spec.coveredMax = m.coveredMax;
    const GeneratedExercise rows = GenerateExercise(spec);
    // Rows are counted from 1, so the last one is at index RowsPerMaterial, not one below it.
    out << "    default rows: " << FormatFixed(rows.rows[1].f, 0) << " to "
        << FormatFixed(rows.rows[RowsPerMaterial].f, 0) << " Hz\n";
  }
}

// Numbers are held as the text typed and parsed in the Run functions, where an error can name its
// option. Optionals tell "not given" from a value equal to the default; for `name` and `library`
// the empty string does that. Which options go together is mostly checked in the Run functions
// too, not by the parser.
struct GenerateOptions {
  std::string name;
  std::string library;
  bool list = false;
  std::optional<std::string> epsStatic, epsInfinity, tau, alpha, beta, fMin, fMax, noise, seed;
  std::optional<std::string> answerKey, classSize;
  std::optional<std::string> series, ea, vftB, vftT0, tRef;  // a temperature series
  std::optional<std::filesystem::path> out;
  bool force = false;
  bool sameModel = false;
  bool showAnswers = false;
  bool remarks = false;
  std::filesystem::path dataFile = "KVT.DAT";
  // `dataFile` has a default, so its value cannot show whether --data was given; --class needs to
  // know, because it refuses the option.
  bool dataGiven = false;
};

// Passes absence on, so that callers choose the default with value_or; a text that is present but
// no number is an error and never falls back to that default.
std::optional<double> OptionalNumber(const char* option, const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return ParseOptionNumber(option, *text);
}

// The model comes either from the library or from the parameters, never from a mixture.
// Frequencies, noise and seed are read the same way for both. The single material, the series and
// the class all start from this spec.
GeneratorSpec SpecFromOptions(const GenerateOptions& o) {
  GeneratorSpec spec;
  if (!o.library.empty()) {
    // Even one parameter beside the library is refused, because it would otherwise be ignored
    // without a word.
    if (o.epsStatic || o.epsInfinity || o.tau || o.alpha || o.beta) {
      throw CommandError(Tr("give either --material-library or the model's parameters, not both"));
    }
    const ReferenceMaterial* m = FindReferenceMaterial(o.library);
    if (m == nullptr) throw CommandError(Tr("no reference material \"{}\" (see kvt generate --list)", o.library));
    // The order of the values must match the model's fields: eps_s, eps_inf, tau, alpha, beta. The
    // same order is used in the other branch and in ListReferenceMaterials.
    spec.model = {m->epsStatic, m->epsInfinity, m->tau, m->alpha, m->beta};
    if (m->coveredMin > 0.0) spec.coveredMin = m->coveredMin;
    if (m->coveredMax > 0.0) spec.coveredMax = m->coveredMax;
  } else {
    if (!o.epsStatic || !o.epsInfinity || !o.tau) {
      throw CommandError(Tr("give --material-library ID, or --eps-static, --eps-infinity and --tau"));
    }
    // The first three dereferences rest on the check above. Without --alpha and --beta the values
    // 0 and 1 reduce Havriliak-Negami to the simple Debye relaxation. A braced list is evaluated
    // from left to right, so the first bad number in this order is the one reported.
    spec.model = {*OptionalNumber("--eps-static", o.epsStatic), *OptionalNumber("--eps-infinity", o.epsInfinity),
                  *OptionalNumber("--tau", o.tau), OptionalNumber("--alpha", o.alpha).value_or(0.0),
                  OptionalNumber("--beta", o.beta).value_or(1.0)};
  }
  // The two has_value results differ exactly when one bound is given without the other.
  if (o.fMin.has_value() != o.fMax.has_value()) throw CommandError(Tr("give both --f-min and --f-max, or neither"));
  spec.fMin = OptionalNumber("--f-min", o.fMin);
  spec.fMax = OptionalNumber("--f-max", o.fMax);
  // Zero noise leaves the model's values as computed. The seed is 1 unless given, a fixed number
  // rather than one drawn anew for each run.
  spec.noise = OptionalNumber("--noise", o.noise).value_or(0.0);
  spec.seed = o.seed ? ParseSeed(*o.seed) : 1;
  return spec;
}

// --series with --ea (Arrhenius) or --vft-b and --vft-t0; nothing without --series.
std::optional<TemperatureLawSpec> SeriesLawFromOptions(const GenerateOptions& o) {
  if (!o.series) {
    // Without this check a forgotten --series would silently produce a single material and drop
    // the law the user had asked for.
    if (o.ea || o.vftB || o.vftT0 || o.tRef) {
      throw CommandError(Tr("--ea, --vft-b, --vft-t0 and --t-ref go with --series"));
    }
    return std::nullopt;
  }
  TemperatureLawSpec law;
  law.temperatures = ParseSeriesTemperatures(*o.series);
  // Either VFT option beside --ea is a conflict. One VFT option alone is not caught here but
  // reaches the last branch: --vft-b 900 without --vft-t0 gets the message that lists what
  // --series needs.
  if (o.ea && (o.vftB || o.vftT0)) {
    throw CommandError(Tr("give --ea (Arrhenius) or --vft-b and --vft-t0 (VFT), not both"));
  }
  if (o.ea) {
    law.activationEnergy = ParseOptionNumber("--ea", *o.ea);
  } else if (o.vftB && o.vftT0) {
    // This flag tells later code which fields count: `b` and `t0` when set, otherwise
    // `activationEnergy`.
    law.vft = true;
    law.b = ParseOptionNumber("--vft-b", *o.vftB);
    law.t0 = ParseOptionNumber("--vft-t0", *o.vftT0);
  } else {
    throw CommandError(Tr("--series needs --ea KJ_PER_MOL, or --vft-b K and --vft-t0 K"));
  }
  // When --t-ref is absent the field stays unset, and ReferenceTemperature() supplies the
  // temperature at which --tau holds.
  if (o.tRef) law.referenceTemperature = ParseOptionNumber("--t-ref", *o.tRef);
  // Runs last, because the law is complete only now; a failed check stops the command before rows
  // are computed or files written.
  CheckTemperatureLaw(law);
  return law;
}

// Each warning gets the prefix inside its translated text and a line of its own. The summary is
// written as it comes, with no newline added here. `prefix` is empty for a single material;
// otherwise it names the student, the temperature or both.
void PrintKeyMessages(const std::string& prefix, const AnswerKey& key) {
  for (const std::string& warning : AnswerKeyWarnings(key))
    std::cerr << "kvt generate: " << Tr("warning: {}", prefix + warning) << '\n';
  std::cerr << "kvt generate: " << prefix << AnswerKeySummary(key);
}

// The remarks without the answers, each with its weight: how far the
// reachable alpha and beta lie from the true ones.
void PrintRemarks(const std::string& prefix, const AnswerKey& key) {
  for (const KeyRemark& remark : AnswerKeyRemarks(key)) {
    std::cerr << "kvt generate: " << prefix << remark.text;
    // The weight needs both distances; if either is missing, the other text is used. Signs are
    // dropped, as only the distance counts: offsets of -0.02 and 0.1 are shown as 0.020 and 0.100.
    if (remark.alphaOff && remark.betaOff) {
      std::cerr << Tr(" (weight: the reachable α lies {} from the true one, β {})",
                      FormatFixed(std::abs(*remark.alphaOff), 3), FormatFixed(std::abs(*remark.betaOff), 3));
    } else {
      std::cerr << Tr(" (weight: no α, β can be reached)");
    }
    std::cerr << '\n';
  }
}

// Gives the prefix that tells students apart: "01: " for a single material, "01 300 K: " for a
// material of a series. `m` may be null and then means "no series".
std::string At(const StudentExercise& s, const SeriesMaterial* m) {
  return m ? s.folder + " " + FormatFixed(m->kelvin, 0) + " K: " : s.folder + ": ";
}

// Conflicting options are refused and the whole class is planned before WriteClass is called, so
// an error up to that point skips the writing. What follows only reports, and reads the same plan
// that was written.
void RunGenerateClass(const GenerateOptions& o) {
  if (o.dataGiven) throw CommandError(Tr("--class writes DIR/NN/KVT.DAT; --data does not go with it"));
  if (o.answerKey) {
    throw CommandError(Tr("--class writes its key as DIR/answer-key.csv; --answer-key does not go with it"));
  }
  if (o.remarks && o.showAnswers) throw CommandError(Tr("give --remarks or --show-answers, not both"));
  ClassSpec spec;
  spec.students = ParseClassSize(*o.classSize);
  // The dereference is covered by the parser: AddGenerateCommand makes --class need --out.
  spec.out = *o.out;
  spec.base = SpecFromOptions(o);
  // An empty name must not overwrite the default that ClassSpec brings with it; --name is optional
  // for a class.
  if (!o.name.empty()) spec.name = o.name;
  spec.vary = !o.sameModel;
  spec.force = o.force;
  spec.series = SeriesLawFromOptions(o);
  const std::vector<StudentExercise> students = PlanClass(spec);
  WriteClass(spec, students);
  const std::filesystem::path keyFile = spec.out / "answer-key.csv";
  if (o.showAnswers) {
    for (const StudentExercise& s : students) {
      // A student has either one material with its key in `s.key`, or a series whose materials
      // each carry a key. In the second case this line prints nothing and the loop below does the
      // work.
      if (s.series.empty()) PrintKeyMessages(At(s, nullptr), s.key);
      for (const SeriesMaterial& m : s.series) PrintKeyMessages(At(s, &m), m.key);
      if (s.activationEnergy) {
        std::cerr << "kvt generate: " << s.folder << ": Ea " << FormatFixed(*s.activationEnergy, 2) << " kJ/mol\n";
      }
    }
  } else if (o.remarks) {
    for (const StudentExercise& s : students) {
      if (s.series.empty()) PrintRemarks(At(s, nullptr), s.key);
      for (const SeriesMaterial& m : s.series) PrintRemarks(At(s, &m), m.key);
    }
  } else {
    // The answers stay off the screen, which a class may be watching; the
    // exercises with remarks are only named (--remarks shows them, without answers).
    std::string remarked;
    for (const StudentExercise& s : students) {
      // One remark at any temperature is enough, and the folder is still named just once. With
      // remarks in 02 and 05 the list reads "02, 05".
      bool remarks = !AnswerKeyRemarks(s.key).empty();
      for (const SeriesMaterial& m : s.series) remarks = remarks || !AnswerKeyRemarks(m.key).empty();
      if (remarks) remarked += (remarked.empty() ? "" : ", ") + s.folder;
    }
    if (!remarked.empty()) {
      std::cerr << "kvt generate: " << Tr("warning: the exercises of {} have remarks; --remarks shows them", remarked)
                << '\n';
    }
  }
  // Also printed with --remarks, since that output leaves the answers out and the teacher still
  // has to find them.
  if (!o.showAnswers) {
    std::cerr << "kvt generate: " << Tr("the answers are in {} (--show-answers prints them)", keyFile.string()) << '\n';
  }
  // Model and noise are the two sources of difference between students; with both switched off the
  // files are equal. A class of one has nobody to compare with, so it gets no warning.
  if (!spec.vary && spec.base.noise == 0.0 && students.size() > 1) {
    std::cerr << "kvt generate: " << Tr("warning: with --same-model and no --noise every student has the same file")
              << '\n';
  }
  // The first student stands for the class here, and so does `front()` below; both need at least
  // one student in the plan.
  if (students.front().keyTemperature) {
    std::cerr << "kvt generate: "
              << Tr("the key and {} name the material at {} K of each series", kReadingsTemplateName,
                    FormatFixed(*students.front().keyTemperature, 0))
              << '\n';
  }
  // The first count selects singular or plural; the arguments after it fill the placeholders,
  // which is why the size is passed twice.
  std::cout << Tr("{}: {} ({} to {}), key {}, readings template {}", spec.out.string(),
                  TrCount("{} student", "{} students", students.size(), students.size()), students.front().folder,
                  students.back().folder, keyFile.string(), (spec.out / kReadingsTemplateName).string())
            << '\n';
}

// The materials of one sample at every temperature, appended together; the
// key (JSON) holds each temperature's key and the activation energy.
void RunGenerateSeries(const GenerateOptions& o, const GeneratorSpec& spec, const TemperatureLawSpec& law) {
  const std::vector<SeriesMaterial> materials = PlanSeriesMaterials(o.name, spec, law);
  const double ea = ReachableActivationEnergy(materials);
  nlohmann::json keys = nlohmann::json::array();
  std::vector<NamedPoints> named;
  // Builds both outputs in one pass: the key's JSON and the rows for the data file. Names are
  // converted here, before a file is opened, so a name that cannot be converted stops the command
  // with nothing written.
  for (const SeriesMaterial& m : materials) {
    nlohmann::json key = AnswerKeyJson(m.key);
    key["temperature_k"] = m.kelvin;
    keys.push_back(key);
    named.push_back({MaterialNameFromUtf8(m.name), m.exercise.rows});
  }
  nlohmann::json lawJson = {{"law", law.vft ? "vft" : "arrhenius"},
                            {"reference_temperature_k", law.ReferenceTemperature()},
                            {"tau_at_reference", spec.model.tau}};
  // The parameters written depend on the law, so a reader of the key must look at "law" first:
  // "vft" comes with b and t0, "arrhenius" with ea_kj_per_mol.
  if (law.vft) {
    lawJson["b"] = law.b;
    lawJson["t0"] = law.t0;
  } else {
    lawJson["ea_kj_per_mol"] = law.activationEnergy;
  }
  const nlohmann::json whole = {
      {"sample", o.name}, {"series", lawJson}, {"reachable_ea_kj_per_mol", ea}, {"temperatures", keys}};
  // As for one material: the key lands only once the materials are in the file.
  std::optional<WholeFileWriter> keyFile;
  if (o.answerKey) {
    // "Nothing was written" holds because AddMaterialsToFile has not been called yet. The append
    // must therefore stay below this block.
    try {
      keyFile.emplace(*o.answerKey);
      const std::string json = whole.dump(2) + "\n";
      std::fwrite(json.data(), 1, json.size(), keyFile->stream());
      keyFile->Stage();  // a disk too full for the key fails here, before the data file is written
    } catch (const std::runtime_error& error) {
      throw CommandError(Tr("{}; nothing was written", error.what()));
    }
  }
  // One call takes the whole series, instead of one call for each temperature. The returned
  // numbers are in the order of `materials`; the confirmations at the end pair them by index.
  const std::vector<int> numbers = AddMaterialsToFile(o.dataFile, named);
  if (keyFile) {
    // The data file is already changed at this point, so a failed commit is reported with the fact
    // that the materials are in it; running the command again would append them a second time.
    try {
      keyFile->Commit();
    } catch (const std::runtime_error& error) {
      throw CommandError(Tr("{}; the materials were added", error.what()));
    }
  }
  for (const SeriesMaterial& m : materials) PrintKeyMessages(FormatFixed(m.kelvin, 0) + " K: ", m.key);
  std::cerr << "kvt generate: " << Tr("Ea {} kJ/mol from the exact taus", FormatFixed(ea, 2)) << '\n';
  for (std::size_t i = 0; i < materials.size(); ++i) ConfirmAdded(o.dataFile, numbers[i], materials[i].name);
}

// The order of the tests decides the mode: --list wins over everything else given, --class comes
// next, and what remains appends to one data file. All checks for that last mode run before a file
// is opened.
void RunGenerate(const GenerateOptions& o) {
  if (o.list) {
    ListReferenceMaterials(std::cout);
    return;
  }
  if (o.classSize) {
    RunGenerateClass(o);
    return;
  }
  // The parser ensures that --class comes with --out, but not the reverse. Without this check
  // --out alone would be ignored and the material would go to the data file.
  if (o.out || o.force || o.sameModel || o.showAnswers || o.remarks) {
    throw CommandError(Tr("--out, --force, --same-model, --remarks and --show-answers go with --class"));
  }
  // Checked here and not by the parser, because --list and --class work without a name.
  if (o.name.empty()) throw CommandError(Tr("--name is needed"));
  const GeneratorSpec spec = SpecFromOptions(o);
  if (const auto law = SeriesLawFromOptions(o)) {
    RunGenerateSeries(o, spec, *law);
    return;
  }
  // The converted name goes into the data file, while the key and the confirmation use `o.name` in
  // UTF-8 as typed.
  const std::string name = MaterialNameFromUtf8(o.name);
  const GeneratedExercise exercise = GenerateExercise(spec);
  const AnswerKey key = MakeAnswerKey(o.name, spec, exercise);

  // The key is written beside its place first and renamed there only once
  // the material is in the file, so that neither lands when the other cannot.
  std::optional<WholeFileWriter> keyFile;
  if (o.answerKey) {
    try {
      keyFile.emplace(*o.answerKey);
      const std::string json = AnswerKeyJson(key).dump(2) + "\n";
      std::fwrite(json.data(), 1, json.size(), keyFile->stream());
      keyFile->Stage();  // a disk too full for the key fails here, before the data file is written
    } catch (const std::runtime_error& error) {
      throw CommandError(Tr("{}; nothing was written", error.what()));
    }
  }
  // If this throws, the staged key is never committed, so no key appears for a material that was
  // not added.
  const int k = AddMaterialToFile(o.dataFile, name, exercise.rows);
  if (keyFile) {
    try {
      keyFile->Commit();
    } catch (const std::runtime_error& error) {
      throw CommandError(Tr("{}; the material was added", error.what()));
    }
  }
  PrintKeyMessages("", key);
  ConfirmAdded(o.dataFile, k, o.name);
}

struct MaterialImportOptions {
  std::filesystem::path table;
  std::string name;
  std::filesystem::path dataFile = "KVT.DAT";
  TableOptionWords words;
};

// A measurement table for the data file is a few megabytes at most; this
// bounds what a wrong path (a device, a disk image) can make the command read.
constexpr std::uintmax_t kLargestTable = 64u << 20;

// Name and options are converted before the table is opened, so a mistyped option fails without
// waiting for standard input. The data file is touched only after the whole table has been read;
// an error in its last line adds no rows.
void RunMaterialImport(const MaterialImportOptions& o) {
  const std::string name = MaterialNameFromUtf8(o.name);
  const TableImportOptions options = ToTableImportOptions(o.words);
  // `file` owns the opened stream and `lines` reads from it, so `file` must be declared first and
  // outlive the reader.
  TableFile file = OpenTableFile(o.table);
  // The limit of 64u << 20, or 67,108,864 bytes, is applied while reading, so it also holds for
  // input whose size is unknown beforehand, such as a pipe.
  TableLineReader lines(file.in(), file.shown, LimitedTo(kLargestTable, file.shown));
  const ImportedTable table = ImportMeasurementTable(lines, file.shown, options);
  const int k = AddMaterialToFile(o.dataFile, name, table.points);
  // The summary goes to standard error, which leaves the confirmation alone on standard output.
  std::cerr << "kvt import: " << table.summary << '\n';
  ConfirmAdded(o.dataFile, k, o.name);
}

struct MaterialExportOptions {
  std::string material;
  std::filesystem::path dataFile = "KVT.DAT";
  bool comments = false;                          // the material's name as a # line before the table
  std::optional<std::filesystem::path> metadata;  // the material's name and number as JSON in this file
};

// The material is loaded and the metadata written before the first line of the table. If either
// fails, standard output stays empty instead of holding part of a table.
void RunMaterialExport(const MaterialExportOptions& o) {
  const LoadedMaterial material = LoadMaterialFor(o.dataFile, o.material);
  if (o.metadata) {
    // Names in the data file are in code page 852, while JSON requires UTF-8, hence the
    // conversion. "columns" repeats the header line printed below, and the two must be changed
    // together.
    const nlohmann::json json = {{"schema_version", 1},
                                 {"material", Cp852ToUtf8(material.name)},
                                 {"number", material.number},
                                 {"columns", {"f_hz", "eps_real", "eps_imag"}}};
    WriteOutputFile(*o.metadata, json.dump(2) + "\n", std::cout);
  }
  if (o.comments) std::cout << "# material: " << Cp852ToUtf8(material.name) << '\n';
  std::cout << "f_hz,eps_real,eps_imag\n";
  for (const MeasurementPoint& p : material.points) {
    std::cout << ShortestNumber(p.f) << ',' << ShortestNumber(p.epsReal) << ',' << ShortestNumber(p.epsImag) << '\n';
  }
}

struct ClassOptions {
  std::filesystem::path folder;
};

void RunReveal(const ClassOptions& o) {
  const int removed = RevealClass(o.folder);
  // The cast count picks the singular or plural form; `removed` itself fills the second
  // placeholder.
  std::cout << TrCount("{}: the answers are shown again in {} folder", "{}: the answers are shown again in {} folders",
                       static_cast<unsigned long>(removed), o.folder.string(), removed)
            << '\n';
}

}  // namespace

// `exitCode` is captured by reference and written when the callback runs during parsing, so it
// must outlive this function and the parse. The same holds for the other Add functions.
void AddClassCommand(CLI::App& app, int& exitCode) {
  CLI::App* cmd = app.add_subcommand("class", "A class's exercise folders: the teacher's steps after generate --class");
  // "kvt class" without a subcommand is refused by the parser, so the group needs no callback of
  // its own.
  cmd->require_subcommand(1);
  // CLI11 stores references to the struct's fields, which are filled after this function has
  // returned. The callback's copy of the shared pointer keeps the struct alive until then; a local
  // struct would leave those references dangling.
  auto o = std::make_shared<ClassOptions>();
  CLI::App* reveal =
      cmd->add_subcommand("reveal", "Lift the exercise mode: explore shows K's point and the fit L again");
  reveal->add_option("DIR", o->folder, "The class folder (with answer-key.csv)")->required();
  reveal->callback([o, &exitCode] { exitCode = Guarded("kvt class reveal", [&] { RunReveal(*o); }); });
}

void AddGenerateCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<GenerateOptions>();
  CLI::App* cmd = app.add_subcommand("generate", "Append a material of 20 rows computed from the model");
  cmd->add_option("--name", o->name, "Name of the new material (at most 20 characters)");
  cmd->add_option("--material-library", o->library, "A reference material (see --list)");
  cmd->add_flag("--list", o->list, "List the reference materials with their sources");
  cmd->add_option("--eps-static", o->epsStatic, "Static permittivity eps_s");
  cmd->add_option("--eps-infinity", o->epsInfinity, "High-frequency permittivity eps_inf");
  cmd->add_option("--tau", o->tau, "Relaxation time in seconds");
  cmd->add_option("--alpha", o->alpha, "Havriliak-Negami alpha (default 0)");
  cmd->add_option("--beta", o->beta, "Havriliak-Negami beta (default 1)");
  cmd->add_option("--f-min", o->fMin, "Lowest frequency in Hz (default: where eps' is within 1 % of eps_s)");
  cmd->add_option("--f-max", o->fMax, "Highest frequency in Hz (default: where eps' is within 1 % of eps_inf)");
  cmd->add_option("--noise", o->noise, "Relative Gaussian noise, e.g. 0.01");
  cmd->add_option("--seed", o->seed, "Seed of the noise, a decimal whole number (default 1)");
  cmd->add_option("--answer-key", o->answerKey, "Also write the answer key as JSON to this file");
  CLI::Option* classOption =
      cmd->add_option("--class", o->classSize, "Make a class of N students (1 to 99): DIR/01/KVT.DAT ...");
  CLI::Option* outOption = cmd->add_option("--out", o->out, "With --class: the folder of the class");
  // Goes one way only: --class without --out fails in parsing, while --out without --class is left
  // to RunGenerate.
  classOption->needs(outOption);
  cmd->add_option("--series", o->series,
                  "Materials at these temperatures (K): 200,225,250 or FROM:TO:COUNT; --tau holds at --t-ref");
  cmd->add_option("--ea", o->ea, "With --series: Arrhenius activation energy in kJ/mol");
  cmd->add_option("--vft-b", o->vftB, "With --series: VFT law, B in K (with --vft-t0)");
  cmd->add_option("--vft-t0", o->vftT0, "With --series: VFT law, T0 in K");
  cmd->add_option("--t-ref", o->tRef, "With --series: the temperature of --tau (default: the middle one)");
  cmd->add_flag("--force", o->force, "With --class: replace what an earlier class left in DIR");
  cmd->add_flag("--same-model", o->sameModel, "With --class: the same tau and shape for every student");
  cmd->add_flag("--show-answers", o->showAnswers,
                "With --class: print every student's answers (else only the key's place)");
  cmd->add_flag("--remarks", o->remarks,
                "With --class: print the exercises' remarks, each with its weight, without the answers");
  // The hook runs when --data appears on the command line, even if the path given equals the
  // default "KVT.DAT".
  AddDataFileOption(*cmd, o->dataFile)->each([o](const std::string&) { o->dataGiven = true; });
  cmd->callback([o, &exitCode] { exitCode = Guarded("kvt generate", [&] { RunGenerate(*o); }); });
}

void AddImportCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<MaterialImportOptions>();
  CLI::App* cmd = app.add_subcommand("import", "Append a material from a measurement table (CSV, TSV, text)");
  cmd->add_option("FILE", o->table,
                  "Table of f, eps', eps'' rows (- reads standard input): separator, decimal mark, header lines found")
      ->required();
  cmd->add_option("--name", o->name, "Name of the new material (at most 20 characters)")->required();
  AddDataFileOption(*cmd, o->dataFile);
  // Offers --accept-rounding but not --temperature, so `words.temperature` stays unset for this
  // command.
  AddTableOptions(*cmd, o->words, true, false);
  cmd->callback([o, &exitCode] { exitCode = Guarded("kvt import", [&] { RunMaterialImport(*o); }); });
}

void AddExportCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<MaterialExportOptions>();
  CLI::App* cmd = app.add_subcommand("export", "Write a material as plain CSV on standard output");
  cmd->add_option("--material", o->material, "Material number or exact name")->required();
  cmd->add_flag("--comments", o->comments, "The material's name as a # line before the table");
  cmd->add_option("--metadata", o->metadata, "Write the material's name and number as JSON to FILE");
  AddDataFileOption(*cmd, o->dataFile);
  cmd->callback([o, &exitCode] {
    // Standard output already carries the CSV, and JSON in the same stream would spoil it for a
    // program reading either. The check comes before Guarded and sets exit code 2 itself, so the
    // data file is not even loaded.
    if (o->metadata && IsStandardStream(*o->metadata)) {
      std::cerr << "kvt export: " << Tr("--metadata -: the table is on standard output already; name a file") << '\n';
      exitCode = 2;
      return;
    }
    exitCode = Guarded("kvt export", [&] { RunMaterialExport(*o); });
  });
}

}  // namespace kvt
