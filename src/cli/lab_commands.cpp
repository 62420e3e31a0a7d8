/*
 * Builds the lab command and the five subcommands written out here, which bring tables into a lab
 * file, list, export and remove measurements, and copy one as a 20-row material into the data
 * file. AddLabCommand binds each subcommand's options to a shared struct; parsing fills it, and
 * the callback then hands it to a Run function inside Guarded, whose result becomes exitCode. Run
 * functions signal failure by throwing CommandError. Data or one closing line goes to standard
 * output, details and warnings to standard error. Flushed comes last, so lost output is reported
 * even after a file has changed.
 */
#include "cli/lab_commands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "classroom/material_sink.h"
#include "cli/guarded_command.h"
#include "cli/lab_analysis_commands.h"
#include "cli/lab_geometry_command.h"
#include "cli/lab_series_command.h"
#include "cli/lab_source.h"
#include "cli/output_file.h"
#include "cli/shared_options.h"
#include "cli/table_file.h"
#include "cli/table_option_words.h"
#include "import/measurement_reading.h"
#include "import/measurement_table.h"
#include "lab/content_hash.h"
#include "lab/lab_file.h"
#include "model/command_error.h"
#include "model/number_text.h"
#include "model/quoted_text.h"
#include "model/text_columns.h"
#include "model/translation.h"
#include "store/file_error_text.h"

namespace kvt {

namespace fs = std::filesystem;

namespace {

// A table for the lab may hold millions of rows; this bounds what a wrong
// path (a device, a disk image) can make the command read.
constexpr std::uintmax_t kLargestLabTable = 1024u << 20;
// Files of a folder that are read as tables.
constexpr std::string_view kTableExtensions[] = {".csv", ".tsv", ".txt", ".dat", ".asc", ".tab", ".prn"};

std::string Shown(double value) { return SignificantNumber(value, 6); }

std::string Shown(const fs::path& path) { return EscapeForMessage(path.string()); }

// `what` tells of work already done, such as "measurement 3 removed", so the error says both that
// it happened and that the output was lost. Without the flush, a full disk could go unnoticed
// until the buffer is written at exit.
void Flushed(const std::string& what) {
  std::cout.flush();
  if (!std::cout) throw CommandError(Tr("{}, but standard output cannot be written", what));
}

// Lower-cases ASCII letters by hand, so the result does not depend on the locale: T90.CSV gives
// .csv and matches.
bool IsTableName(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return std::find(std::begin(kTableExtensions), std::end(kTableExtensions), extension) != std::end(kTableExtensions);
}

// Names in the order a person sorts them: runs of digits by their value (T90.csv before T100.csv).
bool NaturallyBefore(const fs::path& a, const fs::path& b) {
  const std::string x = a.filename().string(), y = b.filename().string();
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, j = 0;
  while (i < x.size() && j < y.size()) {
    if (digit(x[i]) && digit(y[j])) {
      std::size_t ei = i, ej = j;
      while (ei < x.size() && digit(x[ei])) ++ei;
      while (ej < y.size() && digit(y[ej])) ++ej;
      std::string_view u = std::string_view(x).substr(i, ei - i), v = std::string_view(y).substr(j, ej - j);
      while (u.size() > 1 && u.front() == '0') u.remove_prefix(1);
      while (v.size() > 1 && v.front() == '0') v.remove_prefix(1);
      // With leading zeros gone, the longer run is the larger number, so 90 (two digits) comes
      // before 100 (three). Runs of equal length compare as text, which gives the same order as
      // their values; without a conversion, long runs cannot overflow.
      if (u.size() != v.size()) return u.size() < v.size();
      if (u != v) return u < v;
      i = ei, j = ej;
    } else {
      if (x[i] != y[j]) return x[i] < y[j];
      ++i, ++j;
    }
  }
  if (x.size() - i != y.size() - j) return x.size() - i < y.size() - j;
  // Names equal by value, such as T090.csv and T90.csv, are told apart by their bytes; otherwise
  // std::sort could leave them in either order.
  return x < y;
}

// The files named, a folder standing for its tables in natural name order.
std::vector<fs::path> TableFiles(const std::vector<fs::path>& inputs) {
  std::vector<fs::path> files;
  if (std::count(inputs.begin(), inputs.end(), fs::path("-")) > 1)
    throw CommandError(Tr("-: standard input can be read once; name the other tables"));
  for (const fs::path& input : inputs) {
    std::error_code error;
    // With an error_code this does not throw: a path that does not exist counts as no folder, is
    // listed as it stands, and is left to OpenTableFile.
    if (input == "-" || !fs::is_directory(input, error)) {
      files.push_back(input);
      continue;
    }
    std::vector<fs::path> tables;
    for (const fs::directory_entry& entry : fs::directory_iterator(input, error)) {
      const fs::path& path = entry.path();
      if (path.filename().string().starts_with('.') || !entry.is_regular_file(error) || !IsTableName(path)) continue;
      tables.push_back(path);
    }
    if (error) throw CommandError(Tr("{}: the folder cannot be read", Shown(input)));
    if (tables.empty()) {
      throw CommandError(
          Tr("{}: the folder holds no table (files ending .csv, .tsv, .txt, .dat, .asc, .tab or .prn)", Shown(input)));
    }
    // Directory order is unspecified, so the sort fixes the order in which the tables are read and
    // added. It covers one folder at a time; the inputs themselves keep the order of the command
    // line.
    std::sort(tables.begin(), tables.end(), NaturallyBefore);
    files.insert(files.end(), tables.begin(), tables.end());
  }
  return files;
}

// Picks a name only where a single input makes it plain: data/T90.csv gives T90, a folder gives
// its own name. Standard input and several inputs throw instead.
std::string DefaultSample(const std::vector<fs::path>& inputs) {
  if (inputs.size() == 1 && inputs.front() == "-")
    throw CommandError(Tr("standard input has no name: give its sample with --sample NAME"));
  if (inputs.size() == 1) {
    fs::path path = inputs.front();
    std::error_code error;
    if (fs::is_directory(path, error)) {
      // For . or data/ the plain filename would be . or empty, while the resolved path ends in the
      // folder's real name.
      path = fs::weakly_canonical(path, error);
      return path.filename().string();
    }
    return path.stem().string();
  }
  throw CommandError(Tr("several files or folders: name their sample with --sample NAME"));
}

// Prints where a long read is, once a second after the first.
class Progress {
 public:
  Progress(std::string shown, std::uintmax_t size) : shown_(std::move(shown)), size_(size) {}
  void Read(std::uintmax_t bytes) {
    read_ += bytes;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::seconds(1)) return;
    last_ = now;
    std::cerr << "kvt lab import: " << shown_ << ": " << (read_ >> 20) << " MB";
    // A size of 0 leaves out the total and the percentage, which also avoids dividing by zero. The
    // shift by 20 counts in units of 1048576 bytes: 314572800 read of 1258291200 prints 300 MB of
    // 1200 MB (25 %).
    if (size_ > 0) std::cerr << " of " << (size_ >> 20) << " MB (" << read_ * 100 / size_ << " %)";
    std::cerr << " read\n";
  }

 private:
  std::string shown_;
  std::uintmax_t size_ = 0, read_ = 0;
  // start_ must be declared before last_, since members are initialized in that order and last_
  // copies it.
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now(), last_ = start_;
};

struct ImportOptions {
  std::vector<fs::path> inputs;
  std::optional<std::string> sample;
  TableOptionWords words;
  fs::path lab = kDefaultLabFile;
};

// All tables are read into memory first and added with one call at the end: an error in the third
// of five throws before lab.Add, so none of the five is added. Options, sample and file list are
// settled before the lab file is opened.
void RunImport(const ImportOptions& o) {
  const TableImportOptions options = ToTableImportOptions(o.words);
  const std::string sample = o.sample ? *o.sample : DefaultSample(o.inputs);
  // Checks the default name as well: the root folder / has no last part, so its name would be
  // empty.
  if (sample.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
    throw CommandError(Tr("--sample: the sample needs a name, not only blanks"));
  }
  const std::vector<fs::path> files = TableFiles(o.inputs);
  // The lab file is checked before any table is read, and written once, for all of them.
  LabFile lab = LabFile::Open(o.lab, LabFile::Access::Write);
  const auto start = std::chrono::steady_clock::now();
  std::vector<Measurement> measurements;
  std::vector<std::string> understood;
  for (const fs::path& path : files) {
    TableFile file = OpenTableFile(path);
    class ContentHash hash;  // the class (store has a function of that name)
    Progress progress(file.shown, file.size);
    // The hash and the progress see each piece on its way to the reader, so one pass is enough,
    // and standard input, which cannot be read again, works too. That is why hash.Hex() is called
    // after ReadTableMeasurements.
    TableLineReader lines(file.in(), file.shown, LimitedTo(kLargestLabTable, file.shown, [&](std::string_view piece) {
                            hash.Add(piece);
                            progress.Read(piece.size());
                          }));
    TableMeasurements read = ReadTableMeasurements(lines, file.shown, options);
    const std::string sourceHash = hash.Hex();
    // Compares by content, not by name, so a renamed copy is found too. A repeat is no error,
    // because adding it again is allowed.
    if (const std::vector<std::int64_t> before = lab.MeasurementsFromSource(sourceHash); !before.empty()) {
      std::string ids;
      for (std::int64_t id : before) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
      std::cerr << "kvt lab import: "
                << TrCount("warning: {}: the same content was imported before as measurement {}; it is added again",
                           "warning: {}: the same content was imported before as measurements {}; it is added "
                           "again",
                           before.size(), file.shown, ids)
                << '\n';
    }
    for (TableMeasurement& m : read.measurements) {
      m.measurement.sample = sample;
      m.measurement.sourceName = path == "-" ? std::string(kStandardInputName) : path.string();
      m.measurement.sourceHash = sourceHash;
      m.measurement.importOptions = DescribeTableOptions(o.words);
      // Grows in step with `measurements`; the report below uses one index i for both and for the
      // ids.
      understood.push_back(file.shown + ": " + read.reading + "; " + m.understood);
      measurements.push_back(std::move(m.measurement));
    }
  }
  std::size_t rows = 0;
  for (const Measurement& m : measurements) rows += m.rows.size();
  if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) {
    std::cerr << "kvt lab import: " << Tr("writing {} rows to {}", rows, Shown(o.lab)) << '\n';
  }
  const std::vector<std::int64_t> ids = lab.Add(measurements);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const Measurement& m = measurements[i];
    // front() needs at least one row in the measurement. The lowest and highest f are searched
    // for, so the rows need not be sorted.
    double low = m.rows.front().f, high = low;
    for (const MeasurementPoint& p : m.rows) low = std::min(low, p.f), high = std::max(high, p.f);
    const std::string temperature = m.temperatureK ? Shown(*m.temperatureK) + " K" : std::string(Tr("T unknown"));
    std::cerr << "kvt lab import: "
              << TrCount("{}: {}, {}, {} row, f {} Hz to {} Hz; {}", "{}: {}, {}, {} rows, f {} Hz to {} Hz; {}",
                         m.rows.size(), ids[i], EscapeForMessage(m.sample), temperature, m.rows.size(), Shown(low),
                         Shown(high), understood[i])
              << '\n';
  }
  const std::string added =
      ids.size() == 1 ? Tr("{}: 1 measurement added (id {})", Shown(o.lab), ids.front())
                      : TrCount("{}: {} measurement added (ids {} to {})", "{}: {} measurements added (ids {} to {})",
                                ids.size(), Shown(o.lab), ids.size(), ids.front(), ids.back());
  std::cout << added << '\n';
  Flushed(added);
}

// Keys stay present when a value is not known: temperature and C0 become null. The list uses
// EntryJsonText instead, so a field changed here must be changed there too.
nlohmann::json EntryJson(const LabEntry& e) {
  return {{"id", e.id},
          {"sample", e.sample},
          {"temperature_k", e.temperatureK ? nlohmann::json(*e.temperatureK) : nlohmann::json(nullptr)},
          {"rows", e.rowCount},
          {"f_min", e.fMin},
          {"f_max", e.fMax},
          {"source", e.sourceName},
          {"source_sha256", e.sourceHash},
          {"import_options", e.importOptions},
          {"imported_at", e.importedAt},
          {"quantity", e.quantity},
          {"c0_f", e.geometry.given() ? nlohmann::json(e.geometry.EmptyCapacitance()) : nlohmann::json(nullptr)}};
}

// A JSON string of UTF-8 text; a byte of no UTF-8 sequence becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      const std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
      // The bounds test comes first, so the loop does not read past the end of a text cut off
      // inside a character. For č, bytes C4 8D, the length is 2 and 8D passes as a continuation
      // byte (10xxxxxx).
      bool valid = length > 0 && i + length <= text.size();
      for (std::size_t k = 1; valid && k < length; ++k)
        valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
      if (valid) {
        out.append(text.substr(i, length));
        i += length;
      } else {
        // Steps over one byte only, so what follows is looked at afresh: C4 followed by the letter
        // a gives U+FFFD and then a, and the letter is not lost.
        out += "\xEF\xBF\xBD";
        ++i;
      }
    }
  }
  out += '"';
}

// Without a precision, to_chars gives the shortest text that reads back as the same double, with a
// decimal point whatever the locale. That takes at most 24 characters, so 32 are enough. JSON has
// no inf or nan, so the value must be finite.
void AppendJsonNumber(std::string& out, double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

// The same fields as EntryJson, written directly.
std::string EntryJsonText(const LabEntry& e) {
  std::string out = "{\"id\": " + std::to_string(e.id) + ", \"sample\": ";
  AppendJsonString(out, e.sample);
  out += ", \"temperature_k\": ";
  if (e.temperatureK) {
    AppendJsonNumber(out, *e.temperatureK);
  } else {
    out += "null";
  }
  out += ", \"rows\": " + std::to_string(e.rowCount) + ", \"f_min\": ";
  AppendJsonNumber(out, e.fMin);
  out += ", \"f_max\": ";
  AppendJsonNumber(out, e.fMax);
  out += ", \"source\": ";
  AppendJsonString(out, e.sourceName);
  out += ", \"source_sha256\": ";
  AppendJsonString(out, e.sourceHash);
  out += ", \"import_options\": ";
  AppendJsonString(out, e.importOptions);
  out += ", \"imported_at\": ";
  AppendJsonString(out, e.importedAt);
  out += ", \"quantity\": ";
  AppendJsonString(out, e.quantity);
  out += ", \"c0_f\": ";
  if (e.geometry.given()) {
    AppendJsonNumber(out, e.geometry.EmptyCapacitance());
  } else {
    out += "null";
  }
  return out + "}";
}

struct ListOptions {
  bool json = false;
  fs::path lab = kDefaultLabFile;
};

// `text` right-aligned (or left-aligned) in `width` columns of the characters
// a terminal shows (a sample's name may be Czech).
void AppendPadded(std::string& out, std::string_view text, std::size_t width, bool left = false) {
  // Counts characters, not bytes: Křemen has 6 characters in 7 bytes and gets 14 spaces in 20
  // columns, not 13. Wider text is kept whole and shifts the rest of its line; the comparison
  // below keeps the unsigned subtraction from wrapping round.
  const std::size_t shown = CharacterCount(text);
  const std::size_t pad = shown < width ? width - shown : 0;
  if (!left) out.append(pad, ' ');
  out += text;
  if (left) out.append(pad, ' ');
}

void RunList(const ListOptions& o) {
  const LabFile lab = LabFile::Open(o.lab, LabFile::Access::Read);
  // Entry by entry, the text sent on in pieces: ten thousand measurements
  // are never all in memory at once.
  std::string out = o.json ? "[" : "";
  std::size_t count = 0;
  // Empties the buffer but leaves count alone, since count decides on the heading and the commas
  // across all pieces.
  const auto sendOn = [&] {
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    out.clear();
  };
  const auto listOne = [&](const LabEntry& e) {
    if (o.json) {
      // The separator goes before an entry, because the callback cannot know which entry is the
      // last. Two entries give the opening bracket, the first, a comma, the second and, after the
      // loop, the closing bracket; no entries give [].
      out += count == 0 ? "\n  " : ",\n  ";
      out += EntryJsonText(e);
    } else {
      if (count == 0) {
        char line[128];
        // The widths 6, 20, 9, 8, 12 and 12 return in the AppendPadded calls below; change them
        // together, or the headings no longer stand over their columns.
        std::snprintf(line, sizeof line, "%6s  %-20s %9s %8s %12s %12s  %s\n", "id", "sample", "T [K]", "rows",
                      "f min [Hz]", "f max [Hz]", "source");
        out += line;
      }
      AppendPadded(out, std::to_string(e.id), 6);
      out += "  ";
      AppendPadded(out, EscapeForMessage(e.sample), 20, true);
      out += ' ';
      AppendPadded(out, e.temperatureK ? Shown(*e.temperatureK) : "-", 9);
      out += ' ';
      AppendPadded(out, std::to_string(e.rowCount), 8);
      out += ' ';
      AppendPadded(out, Shown(e.fMin), 12);
      out += ' ';
      AppendPadded(out, Shown(e.fMax), 12);
      out += "  ";
      out += EscapeForMessage(e.sourceName);
      out += '\n';
    }
    ++count;
    if (out.size() >= 1 << 16) sendOn();
  };
  lab.EachEntry(listOne, o.json ? LabFile::Fields::All : LabFile::Fields::Listed);
  if (o.json) {
    out += count == 0 ? "]\n" : "\n]\n";
  } else if (count == 0) {
    std::cerr << "kvt lab list: " << Tr("{}: no measurements yet", Shown(o.lab)) << '\n';
  }
  sendOn();
  // One check at the end serves all the pieces, since a stream that failed stays failed until it
  // is cleared.
  Flushed(Tr("the list was made"));
}

struct ExportOptions {
  std::int64_t id = 0;
  std::string format = "csv";
  fs::path lab = kDefaultLabFile;
  bool comments = false;             // CSV: the sample, T and source as # lines before the table
  std::optional<fs::path> metadata;  // CSV: those as JSON in this file
};

void RunExport(const ExportOptions& o) {
  const LabRecord record = LoadLabMeasurement(o.lab, o.id);
  const Measurement& m = record.measurement;
  std::string out;
  if (o.format == "json") {
    nlohmann::json json = EntryJson(record.entry);
    nlohmann::json rows = nlohmann::json::array();
    for (const MeasurementPoint& p : m.rows) rows.push_back({p.f, p.epsReal, p.epsImag});
    json["columns"] = {"f", "eps_real", "eps_imag"};
    json["data"] = std::move(rows);
    // With `replace`, bytes that are not UTF-8 become U+FFFD; the default handler would throw, and
    // one odd source name would stop the export.
    out = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  } else {
    if (o.comments) {
      // Comment lines the table reader passes over (and reads the temperature from).
      out = "# sample: " + EscapeForMessage(m.sample) + "\n";
      if (m.temperatureK) out += "# T = " + ShortestNumber(*m.temperatureK) + " K\n";
      out += "# source: " + EscapeForMessage(m.sourceName) + "\n# source_sha256: " + m.sourceHash + "\n";
      if (m.quantity != "permittivity") {
        out += "# read from: " + m.quantity +
               (m.geometry.given() ? ", C0 = " + ShortestNumber(m.geometry.EmptyCapacitance()) + " F" : "") + "\n";
      }
    }
    if (o.metadata) {
      nlohmann::json json = EntryJson(record.entry);
      json["columns"] = {"f_hz", "eps_real", "eps_imag"};
      WriteOutputFile(*o.metadata, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                      std::cout);
    }
    // Plain CSV, the unit in the name: every row exactly.
    out += "f_hz,eps_real,eps_imag\n";
    out.reserve(out.size() + m.rows.size() * 72);
    for (const MeasurementPoint& p : m.rows)
      out += ShortestNumber(p.f) + ',' + ShortestNumber(p.epsReal) + ',' + ShortestNumber(p.epsImag) + '\n';
  }
  std::cout << out;
  Flushed(Tr("the measurement was read"));
}

struct RemoveOptions {
  std::int64_t id = 0;
  fs::path lab = kDefaultLabFile;
};

void RunRemove(const RemoveOptions& o) {
  LabFile lab = LabFile::Open(o.lab, LabFile::Access::Write);
  // Remove returns false for an id the file does not hold; turning that into an error keeps a
  // mistyped id from passing as success.
  if (!lab.Remove(o.id)) {
    throw CommandError(Tr("{}: no measurement {} (kvt lab list shows them)", Shown(o.lab), o.id));
  }
  const std::string removed = Tr("{}: measurement {} removed", Shown(o.lab), o.id);
  std::cout << removed << '\n';
  Flushed(removed);
}

struct TeachOptions {
  std::int64_t id = 0;
  std::string name;
  fs::path dataFile = "KVT.DAT";
  bool acceptRounding = false;
  fs::path lab = kDefaultLabFile;
};

// The lab file keeps its measurement; a reduced copy goes to the data file. TeachingMaterialRows
// chooses the points and counts in `accepted` the values whose rounding was let through, which
// selects the longer message below. AddMaterialToFile returns the number reported as the new
// material's.
void RunTeach(const TeachOptions& o) {
  const std::string name = MaterialNameFromUtf8(o.name);
  const LabRecord record = LoadLabMeasurement(o.lab, o.id);
  std::size_t accepted = 0;
  const MaterialPoints points =
      TeachingMaterialRows(record.measurement.rows, DescribeLabMeasurement(record.entry), o.acceptRounding, &accepted);
  const int k = AddMaterialToFile(o.dataFile, name, points);
  // Rows count from 1 here, so the first is points[1] and the last points[RowsPerMaterial], not
  // one less.
  const std::string what = DescribeLabMeasurement(record.entry), from = Shown(points[1].f),
                    to = Shown(points[RowsPerMaterial].f);
  std::cerr << "kvt lab teach: "
            << (accepted > 0 ? TrCount("{}: 20 of {} rows, log-spaced, f from {} Hz to {} Hz; rounding accepted for {} "
                                       "value",
                                       "{}: 20 of {} rows, log-spaced, f from {} Hz to {} Hz; rounding accepted for {} "
                                       "values",
                                       accepted, what, record.measurement.rows.size(), from, to, accepted)
                             : Tr("{}: 20 of {} rows, log-spaced, f from {} Hz to {} Hz", what,
                                  record.measurement.rows.size(), from, to))
            << '\n';
  const std::string added = Tr("{}: material {} \"{}\" added", Shown(o.dataFile), k, o.name);
  std::cout << added << '\n';
  Flushed(added);
}

}  // namespace

// Each options struct lives in a shared_ptr that its callback captures by value, because CLI11
// writes into it during parsing, after this function has returned. exitCode is captured by
// reference, so the caller's variable must outlive the parse.
void AddLabCommand(CLI::App& app, int& exitCode) {
  CLI::App* lab = app.add_subcommand("lab", "Whole measurements at full precision in a lab file (SQLite)");
  lab->require_subcommand(1);
  AddLabSeriesCommand(*lab, exitCode);

  auto import = std::make_shared<ImportOptions>();
  CLI::App* cmd = lab->add_subcommand("import", "Add the measurements of tables or folders of tables, every row");
  cmd->add_option("FILE", import->inputs,
                  "Tables, or folders of tables (a series of one sample); - reads standard input")
      ->required();
  cmd->add_option("--sample", import->sample, "Sample name (default: the folder's or the file's name)");
  AddTableOptions(*cmd, import->words, false, true);
  AddLabOption(*cmd, import->lab);
  cmd->callback([import, &exitCode] { exitCode = Guarded("kvt lab import", [&] { RunImport(*import); }); });

  auto list = std::make_shared<ListOptions>();
  cmd = lab->add_subcommand("list", "List the measurements: id, sample, temperature, rows, frequencies, source");
  cmd->add_flag("--json", list->json, "Print one JSON array");
  AddLabOption(*cmd, list->lab);
  cmd->callback([list, &exitCode] { exitCode = Guarded("kvt lab list", [&] { RunList(*list); }); });

  auto exported = std::make_shared<ExportOptions>();
  cmd = lab->add_subcommand("export", "Write one measurement, every row with 17 significant digits");
  cmd->add_option("ID", exported->id, "Measurement id (see kvt lab list)")->required()->check(CLI::PositiveNumber);
  cmd->add_option("--format", exported->format, "csv (default) or json")->check(CLI::IsMember({"csv", "json"}));
  cmd->add_flag("--comments", exported->comments, "CSV: the sample, T and source as # lines before the table");
  cmd->add_option("--metadata", exported->metadata, "CSV: write the sample, T and source as JSON to FILE");
  AddLabOption(*cmd, exported->lab);
  cmd->callback([exported, &exitCode] {
    // Options that do not go together end here with exit code 2, before the lab file is opened.
    // The JSON format carries the sample, T and source itself.
    if (exported->format == "json" && (exported->comments || exported->metadata)) {
      std::cerr << "kvt lab export: " << Tr("--comments and --metadata go with --format csv") << '\n';
      exitCode = 2;
      return;
    }
    // The table and the JSON on one stream would run into each other, so the metadata needs a file
    // of its own.
    if (exported->metadata && IsStandardStream(*exported->metadata)) {
      std::cerr << "kvt lab export: " << Tr("--metadata -: the table is on standard output already; name a file")
                << '\n';
      exitCode = 2;
      return;
    }
    exitCode = Guarded("kvt lab export", [&] { RunExport(*exported); });
  });

  auto removed = std::make_shared<RemoveOptions>();
  cmd = lab->add_subcommand("remove", "Remove one measurement");
  cmd->add_option("ID", removed->id, "Measurement id (see kvt lab list)")->required()->check(CLI::PositiveNumber);
  AddLabOption(*cmd, removed->lab);
  cmd->callback([removed, &exitCode] { exitCode = Guarded("kvt lab remove", [&] { RunRemove(*removed); }); });

  auto teach = std::make_shared<TeachOptions>();
  cmd = lab->add_subcommand("teach", "Append a measurement to the data file as a teaching material of 20 rows");
  cmd->add_option("ID", teach->id, "Measurement id (see kvt lab list)")->required()->check(CLI::PositiveNumber);
  cmd->add_option("--name", teach->name, "Name of the new material (at most 20 characters)")->required();
  AddDataFileOption(*cmd, teach->dataFile);
  cmd->add_flag("--accept-rounding", teach->acceptRounding,
                "Write values that whole hertz and three decimals change (else they are refused)");
  AddLabOption(*cmd, teach->lab);
  cmd->callback([teach, &exitCode] { exitCode = Guarded("kvt lab teach", [&] { RunTeach(*teach); }); });

  AddLabAnalysisCommands(*lab, exitCode);
  AddLabGeometryCommand(*lab, exitCode);
}

}  // namespace kvt
