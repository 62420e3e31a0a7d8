/*
 * Runs kvt as a process in a folder made for each test and checks its lab commands from end to
 * end: tables go into an SQLite lab file and come back by list, export, teach and fit. Rows and
 * ImpedanceTable write the input with 17 significant digits, and Split, Numbers and ExportedRows
 * turn output back into rows that compare by value. Later commands name measurements by the ids
 * that earlier imports gave, so the order of the imports matters. Where a refusal must change
 * nothing, the bytes of the file are read before and compared afterwards.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lab/content_hash.h"
#include "model/text_columns.h"
#include "support/fit_json.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;

// 17 significant digits are enough for a double to come back bit for bit, so two numbers with
// equal text here are equal numbers. The longest such text has 24 characters and fits the buffer.
std::string G(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// Havriliak-Negami-like rows: f from 10^lowest Hz, four a decade.
std::string Rows(int count, double lowest, double shift, const char* separator = ",") {
  std::string text;
  for (int i = 0; i < count; ++i) {
    // With `lowest` 0 and 30 rows, f runs from 1 Hz to 10^(29/4) = 1.77828e+07 Hz.
    const double f = std::pow(10.0, lowest + i / 4.0);
    // `shift` is the log10 of the frequency where the loss peaks. There x = 0, and the row holds
    // eps' = 3 + 9/2 = 7.5 and a third column of 4.5 + 1/3.
    const double x = std::log10(f) - shift;
    text += G(f) + separator + G(3.0 + 9.0 / (1.0 + std::exp(2.0 * x))) + separator +
            G(4.5 / std::cosh(1.5 * x) + 1.0 / 3.0) + "\n";
  }
  return text;
}

// A newline at the end adds no empty line: "a\nb\n" gives two lines. The line counts in the tests
// rest on this.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The rows of an export: the lines after the names line.
// The numbers of comma-separated lines, so that rows compare by value whatever
// digits wrote them.
std::vector<std::vector<double>> Numbers(const std::vector<std::string>& lines) {
  std::vector<std::vector<double>> rows;
  for (const std::string& line : lines) {
    std::vector<double>& row = rows.emplace_back();
    std::istringstream fields(line);
    // std::stod throws on text that is no number, so header and comment lines have to be taken off
    // before.
    for (std::string field; std::getline(fields, field, ',');) row.push_back(std::stod(field));
  }
  return rows;
}

// Looks for the line with the column names, so comment lines before it do no harm. Without that
// line the result is empty, and a comparison with expected rows fails instead of throwing.
std::vector<std::vector<double>> ExportedRows(const std::string& csv) {
  std::vector<std::string> lines = Split(csv);
  const auto names = std::find(lines.begin(), lines.end(), "f_hz,eps_real,eps_imag");
  return Numbers(names == lines.end() ? std::vector<std::string>{} : std::vector<std::string>(names + 1, lines.end()));
}

TEST(LabCommands, ASeriesFolderAndAnInstrumentExportBecomeMeasurementsThatComeBackExactly) {
  test::KvtInFolder folder;
  fs::create_directory(folder.path() / "PPG");
  for (int k = 0; k < 5; ++k) {  // T80.csv to T120.csv: in the order of their numbers
    // Sorted as text, T100.csv would come before T80.csv; the ids checked below hold only for the
    // order by number.
    folder.Write("PPG/T" + std::to_string(80 + 10 * k) + ".csv",
                 "# T = " + std::to_string(80 + 10 * k) + " K\nf_Hz,Dk,Df\n" + Rows(30, 0, k));
  }
  folder.Write("PPG/notes.pdf", "%PDF-1.4");
  // One file with two temperature blocks, separated by tabs, which has to become two measurements.
  // Both blocks start at 0.1 Hz, so that --f-min has rows to cut.
  const std::string blocks = "Sample: PU\nTemp. [K]= 253.15\nFreq. [Hz]\tEps'\tEps''\n" + Rows(40, -1, 2, "\t") +
                             "Temp. [K]= 263.15\nFreq. [Hz]\tEps'\tEps''\n" + Rows(40, -1, 3, "\t");
  folder.Write("pu.txt", blocks);

  auto result = folder.Run("lab import PPG");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "kvt-lab.sqlite: 5 measurements added (ids 1 to 5)\n");
  const std::vector<std::string> told = Split(result.err);
  ASSERT_EQ(told.size(), 5u) << result.err;
  // rfind with position 0 compares just the start of the line, so the note may go on after the
  // quoted part.
  EXPECT_EQ(told[0].rfind("kvt lab import: 1: PPG, 80 K, 30 rows, f 1 Hz to 1.77828e+07 Hz; PPG/T80.csv: separator "
                          "comma, decimal point; columns 1 \"f_Hz\" (f, Hz from the header), 2 \"Dk\" (eps'), 3 \"Df\" "
                          "(tan delta from the header, eps'' = eps' tan delta); T 80 K from line 1",
                          0),
            0u)
      << told[0];
  // Each block has rows at 0.1, 0.178, 0.316 and 0.562 Hz and so on; --f-min 0.5 drops the first
  // three, and 37 of 40 stay.
  result = folder.Run("lab import pu.txt --sample PU --f-min 0.5");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "kvt-lab.sqlite: 2 measurements added (ids 6 to 7)\n");

  result = folder.Run("lab list --json");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json list = nlohmann::json::parse(result.out);
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[4]["temperature_k"], 120.0);
  EXPECT_EQ(list[4]["rows"], 30);
  EXPECT_EQ(list[5]["sample"], "PU");
  EXPECT_EQ(list[5]["temperature_k"], 253.15);
  EXPECT_EQ(list[5]["rows"], 37) << "the rows below 0.5 Hz left out";
  EXPECT_EQ(list[6]["temperature_k"], 263.15);
  EXPECT_EQ(list[5]["source"], "pu.txt");
  // The hash is that of the file's whole text, including the rows that --f-min left out.
  EXPECT_EQ(list[5]["source_sha256"], ContentHashOf(blocks));
  EXPECT_EQ(list[5]["import_options"], "--f-min 0.5");
  result = folder.Run("lab list");
  // One heading line and seven measurements.
  EXPECT_EQ(Split(result.out).size(), 8u) << result.out;
  // A Czech name takes as many columns as it shows characters: the columns after it stay in line.
  folder.Write("glass.csv", "f,e1,e2\n1,3,0.5\n10,2.5,0.7\n100,2,0.4\n");
  ASSERT_EQ(folder.Run("lab import glass.csv --sample \"Čiré sklo\" --temperature 300K").exitCode, 0);
  ASSERT_EQ(folder.Run("lab import glass.csv --sample \"Clear glass\" --temperature 300K").exitCode, 0);
  const std::vector<std::string> listed = Split(folder.Run("lab list").out);
  ASSERT_EQ(listed.size(), 10u);
  // Counts characters and not bytes: in UTF-8 "Čiré" takes two bytes more than it shows letters,
  // and columns padded by bytes would be shifted by two.
  const auto columnOfKelvin = [](const std::string& line) { return CharacterCount(line.substr(0, line.find("300"))); };
  EXPECT_EQ(columnOfKelvin(listed[8]), columnOfKelvin(listed[9])) << listed[8] << "\n" << listed[9];

  // Every row as the table wrote it, as plain CSV (one header line, nothing else), and once more after a round
  // trip through an export with its comment lines, which carry the temperature back; the sidecar holds them as JSON.
  const std::string plain = folder.Run("lab export 7 --metadata meta.json").out;
  // The expected rows of measurement 7, built again from the second block's parameters but with
  // commas. The first three are erased because the import cut them at 0.5 Hz.
  std::vector<std::string> written = Split(Rows(40, -1, 3, ","));
  written.erase(written.begin(), written.begin() + 3);
  EXPECT_EQ(plain.rfind("f_hz,eps_real,eps_imag\n", 0), 0u) << plain;
  EXPECT_EQ(ExportedRows(plain), Numbers(written));
  const nlohmann::json meta = nlohmann::json::parse(folder.Read("meta.json"));
  EXPECT_EQ(meta["temperature_k"], 263.15);
  EXPECT_EQ(meta["sample"], "PU");
  const std::string exported = folder.Run("lab export 7 --comments").out;
  EXPECT_EQ(exported.rfind("# sample: PU\n# T = 263.15 K\n", 0), 0u) << exported;
  EXPECT_EQ(ExportedRows(exported), Numbers(written));
  folder.Write("again.csv", exported);
  // Goes into a lab file of its own, so the measurement gets id 1 there. No --f-min is needed, as
  // the export no longer holds the cut rows.
  result = folder.Run("lab import again.csv --lab other.sqlite");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("again, 263.15 K, 37 rows"), std::string::npos) << result.err;
  EXPECT_EQ(ExportedRows(folder.Run("lab export 1 --lab other.sqlite").out), Numbers(written));
  const nlohmann::json json = nlohmann::json::parse(folder.Run("lab export 7 --format json").out);
  ASSERT_EQ(json["data"].size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    // Compared as text of 17 digits against the line that was imported, so a change in the last
    // bit of a value would show.
    EXPECT_EQ(G(json["data"][i][0].get<double>()) + "," + G(json["data"][i][1].get<double>()) + "," +
                  G(json["data"][i][2].get<double>()),
              written[i]);
  }
}

// Two checks on one lab file: four imports started together must all be kept, and an import killed
// at different moments must leave either the former four measurements or five complete ones.
TEST(LabCommands, ImportsAtTheSameTimeAllLandAndAKillLeavesTheOldFileOrTheNew) {
  test::KvtInFolder folder;
  const std::string kvt = std::string(KVT_BINARY_DIR) + "/kvt";
  std::string many = "f,e',e''\n";
  for (int i = 0; i < 20000; ++i) many += G(1.0 + i) + "," + G(3.0 + i * 1e-5) + ",0.25\n";
  std::string script = "cd '" + folder.path().string() + "'\n";
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    folder.Write("t" + n + ".csv", many);
    // Every import runs in a background subshell that writes its own exit code to a file, because
    // the closing `wait` does not pass the codes on.
    script += "(" + kvt + " lab import t" + n + ".csv > out" + n + " 2>&1; echo $? > rc" + n + ") &\n";
  }
  folder.Write("together.sh", script + "wait\n");
  // Four writers, the lab file made by whichever comes first.
  ASSERT_EQ(std::system(("sh '" + (folder.path() / "together.sh").string() + "'").c_str()), 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(folder.Read("rc" + std::to_string(k)), "0\n") << folder.Read("out" + std::to_string(k));
  }
  nlohmann::json list = nlohmann::json::parse(folder.Run("lab list --json").out);
  ASSERT_EQ(list.size(), 4u);
  // Which import came first is not known, so the check is on the number of measurements and their
  // rows, not on ids or names.
  for (const auto& entry : list) EXPECT_EQ(entry["rows"], 20000);

  std::string big = "f,e',e''\n";
  // Twenty times the rows of the tables above, so that the import lasts long enough for a kill to
  // meet it at work.
  for (int i = 0; i < 400000; ++i) big += G(1.0 + i) + ",3.5,0.25\n";
  folder.Write("big.csv", big);
  // The delays in milliseconds aim at different stages of the import. On a fast machine the later
  // ones may find it finished, which the check below allows.
  for (int delay : {5, 60, 150, 300}) {
    // `$!` is the process id of the import just put in the background. It goes to a file because
    // this shell ends before the kill is sent by another one.
    const std::string start =
        "cd '" + folder.path().string() + "' && (" + kvt + " lab import big.csv > /dev/null 2>&1 & echo $! > pid)";
    ASSERT_EQ(std::system(start.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // The result is not looked at: if the import has already ended, kill finds no process, and
    // that is a valid case too.
    std::system(("kill -9 $(cat '" + (folder.path() / "pid").string() + "') 2>/dev/null").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto listed = folder.Run("lab list --json");
    ASSERT_EQ(listed.exitCode, 0) << delay << " ms: " << listed.err;
    list = nlohmann::json::parse(listed.out);
    // Four is the old state and five the new one. A count in between cannot occur, but a fifth
    // measurement with part of its rows could, hence the check of 400000.
    ASSERT_TRUE(list.size() == 4u || list.size() == 5u) << delay << " ms";
    if (list.size() == 5u) {
      EXPECT_EQ(list[4]["rows"], 400000) << "all its rows or none";
      // Back to four measurements, so that the next delay starts from the same state. The id is
      // read from the list and not assumed.
      ASSERT_EQ(folder.Run("lab remove " + std::to_string(list[4]["id"].get<int>())).exitCode, 0);
    }
    // Opening for writing checks the file: it is whole.
    const auto check = folder.Run("lab remove 999");
    EXPECT_EQ(check.err, "kvt lab remove: kvt-lab.sqlite: no measurement 999 (kvt lab list shows them)\n");
  }
}

// Every refusal must give exit code 1, a single message on standard error, nothing on standard
// output and a lab file with the same bytes as before.
TEST(LabCommands, RefusesBadInputWithAMessageAndLeavesTheLabFileAsItWas) {
  test::KvtInFolder folder;
  // Becomes measurement 1, which the teach case below needs: its second row has f = 10^0.25 =
  // 1.778 Hz, not a whole number of hertz.
  folder.Write("good.csv", "f,e',e''\n" + Rows(20, 0, 1));
  ASSERT_EQ(folder.Run("lab import good.csv").exitCode, 0);
  const std::string lab = folder.Read("kvt-lab.sqlite");

  // The literal is cut after \x7f because a hex escape would take the E of ELF as another digit.
  // The length 10 is given since the bytes include zeros, at which a plain C string would end.
  folder.Write("binary.dat", std::string("\x7f"
                                         "ELF\x02\x01\x01\0\0\0",
                                         10));
  // Little-endian UTF-16 with its byte order mark, 22 bytes in all. The pieces are split so that a
  // \0 before a digit is not read as a longer octal escape such as \01.
  folder.Write("utf16.txt", std::string("\xFF\xFE"
                                        "f\0,\0e\0\n\0"
                                        "1\0,\0"
                                        "2\0,\0"
                                        "3\0\n\0",
                                        22));
  folder.Write("nan.csv", "f,e',e''\n1,2,0.5\n10,nan,0.5\n100,2,0.5\n");
  folder.Write("twice.csv", "f,e',e''\n1,2,0.5\n10,2,0.5\n1,2,0.4\n");
  // Two blocks with temperatures of their own, which a single --temperature cannot replace.
  folder.Write("blocks.csv", "T=1 K\n" + Rows(3, 0, 0) + "T=2 K\n" + Rows(3, 0, 0));
  fs::create_directory(folder.path() / "empty");
  folder.Write("empty/readme.md", "no tables here");
  fs::create_directory(folder.path() / "lab-folder");
  {
    // A real SQLite database with a table of another program, made through the library, so that
    // the refusal has to come from its content and not from a broken file. It is closed before its
    // bytes are read.
    sqlite3* db = nullptr;
    sqlite3_open((folder.path() / "photos.db").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE photos(path TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string photos = folder.Read("photos.db");
  folder.Write("damaged.sqlite", "SQLite format 3\0" + std::string(200, '\x13'));

  // The command and a part of the message it must give. The case "good.csv nan.csv --sample X"
  // also shows that a readable first file is not kept when the second one is refused.
  const std::pair<const char*, const char*> refusals[] = {
      {"lab import binary.dat", "binary.dat, line 1: the byte \\x02 is binary data, not text; this is no table"},
      {"lab import utf16.txt", "utf16.txt: the file is UTF-16 (or UTF-32) text; save it as UTF-8 or plain text"},
      {"lab import nan.csv", "nan.csv, line 3: eps' is not a number (NaN)"},
      {"lab import twice.csv", "twice.csv: lines 2 and 4 are two rows of f = 1 Hz"},
      {"lab import blocks.csv --temperature 25C", "blocks.csv: --temperature gives one temperature"},
      {"lab import good.csv --temperature 300", "--temperature: \"300\" is no temperature; write it with its unit"},
      {"lab import good.csv --temperature 1e300K", "--temperature: \"1e300K\" is no temperature"},
      {"lab import good.csv --sample '   '", "--sample: the sample needs a name, not only blanks"},
      {"lab import empty", "empty: the folder holds no table"},
      {"lab import good.csv nan.csv --sample X", "nan.csv, line 3"},
      {"lab import good.csv nan.csv", "several files or folders: name their sample with --sample NAME"},
      {"lab import missing.csv", "missing.csv: cannot be read"},
      {"lab import good.csv --lab lab-folder", "lab-folder: is a folder, not a lab file"},
      {"lab import good.csv --lab photos.db", "photos.db: is an SQLite database of another program (tables photos)"},
      {"lab import good.csv --lab damaged.sqlite", "damaged.sqlite: is not a kvt lab file"},
      {"lab list --lab missing.sqlite", "missing.sqlite: there is no lab file here (kvt lab import makes one)"},
      {"lab export 9", "kvt-lab.sqlite: no measurement 9 (kvt lab list shows them)"},
      {"lab remove 9", "kvt-lab.sqlite: no measurement 9"},
      {"lab teach 1 --name T", "measurement 1 (good): the data file keeps f in whole hertz"},
  };
  for (const auto& [args, message] : refusals) {
    const auto result = folder.Run(args);
    EXPECT_EQ(result.exitCode, 1) << args << ": " << result.err;
    EXPECT_NE(result.err.find(message), std::string::npos) << args << ":\n  " << result.err;
    const std::vector<std::string> said = Split(result.err);
    // Lines with ": warning: " are not counted, since importing a content again may warn before
    // the refusal; what is left must be a single line.
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& l) { return l.find(": warning: ") == std::string::npos; }),
              1)
        << args << ": " << result.err;
    EXPECT_EQ(result.out, "") << args;
    EXPECT_EQ(folder.Read("kvt-lab.sqlite"), lab) << args;
  }
  // The other program's database must be untouched as well, byte for byte.
  EXPECT_EQ(folder.Read("photos.db"), photos);
  // The refused teach command must not have started a data file either.
  EXPECT_FALSE(fs::exists(folder.path() / "KVT.DAT"));
  // Exit code 2 is for a command line that is wrong in itself, 1 for a proper command whose input
  // or target is refused.
  EXPECT_EQ(folder.Run("lab export one").exitCode, 2);
  EXPECT_EQ(folder.Run("lab").exitCode, 2);
}

// A Czech class reads the refusals of the import, the lab file and the lab
// commands in Czech, with the user's names and numbers as they were; English
// otherwise.
TEST(LabCommands, SpeaksCzechUnderACzechLocale) {
  test::KvtInFolder folder;
  folder.Write("good.csv", "f,e',e''\n" + Rows(20, 0, 1));
  folder.Write("twice.csv", "f,e',e''\n1,2,0.5\n10,2,0.5\n1,2,0.4\n");
  // Only blanks, a tab and line ends: it has bytes, but is reported as empty all the same.
  folder.Write("blank.csv", " \r\n\t\n");
  folder.Write("names.csv", "Freq,Loss,D\n1,2,3\n2,3,4\n3,4,5\n");
  folder.Write("few.csv", "f,e',e''\n1,2,0.5\n10,2,0.4\n100,2,0.3\n");
  folder.Write("fields.csv", "f,e',e''\n1,2,0.5\n10,2,0.5,7\n");
  folder.Write("wide.csv", "f,1,10,100\ne1,5,4,3.5,3\ne2,0.1,0.2,0.3\n");
  folder.Write("z.csv", "Freq [Hz],Z' [Ohm],Z'' [Ohm]\n1,100,-50\n10,-5,-40\n100,50,-30\n");
  folder.Write("binary.dat", std::string("\x7f"
                                         "ELF\x02\x01",
                                         6));
  // The second argument of Run is the locale the process gets. The count, the notes and the names
  // of separators are translated, while the column names stay as the file has them.
  const auto added = folder.Run("lab import good.csv", "cs_CZ.UTF-8");
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(added.out, "kvt-lab.sqlite: přidáno 1 měření (id 1)\n");
  EXPECT_NE(added.err.find("kvt lab import: 1: good, T neznámá, 20 řádků, f 1 Hz až "), std::string::npos) << added.err;
  EXPECT_NE(added.err.find("good.csv: oddělovač čárka, desetinná tečka; sloupce 1 \"f\" (f, Hz), 2 \"e'\" (eps'), 3 "
                           "\"e''\" (eps''); T neznámá"),
            std::string::npos)
      << added.err;

  // Both texts are parts of the message for the same command, so file names, line numbers and
  // values have to agree between the two languages.
  const struct {
    const char* args;
    const char* english;
    const char* czech;
  } cases[] = {
      {"lab import twice.csv", "twice.csv: lines 2 and 4 are two rows of f = 1 Hz; a measurement holds one row",
       "twice.csv: řádky 2 a 4 jsou dva řádky pro f = 1 Hz; měření má pro každou frekvenci jeden řádek"},
      {"lab import blank.csv", "blank.csv: the file is empty", "blank.csv: soubor je prázdný"},
      {"lab import fields.csv", "fields.csv, line 3: the row has 4 fields but the header (line 1) names 3 columns",
       "fields.csv, řádek 3: řádek má 4 pole, ale záhlaví (řádek 1) uvádí 3 sloupce"},
      {"lab import --wide wide.csv", "wide.csv, line 2: the line holds 4 values but line 1 holds 3",
       "wide.csv, řádek 2: řádek obsahuje 4 hodnoty, ale řádek 1 jich obsahuje 3"},
      {"import --name x fields.csv", "fields.csv, line 3: the row has 4 fields",
       "fields.csv, řádek 3: řádek má 4 pole"},
      {"import --name x few.csv", "few.csv: the table has 3 rows; a material holds 20",
       "few.csv: tabulka má 3 řádky; materiál jich má 20"},
      // The translation puts the header's names before the column it lacks.
      {"lab import names.csv", "names.csv, line 1: the header names no eps' column among \"Freq\", \"Loss\", \"D\"",
       "names.csv, řádek 1: záhlaví mezi \"Freq\", \"Loss\", \"D\" neuvádí žádný sloupec eps' (pro sloupce řádků)"},
      {"lab import z.csv", "z.csv: the columns hold impedance (Z', Z''), which describe the cell, not the material",
       "z.csv: sloupce obsahují veličinu impedance (Z', Z''), která popisuje celu, ne materiál"},
      {"lab import --c0 1pF z.csv", "z.csv, line 3: Z' = -5 ohm is not above 0",
       "z.csv, řádek 3: Z' = -5 ohm není větší než 0: impedance vzorku má kladnou reálnou část"},
      {"lab import binary.dat", "binary.dat, line 1: the byte \\x02 is binary data, not text; this is no table",
       "binary.dat, řádek 1: bajt \\x02 jsou binární data, ne text; toto není tabulka"},
      {"lab list --lab missing.sqlite", "missing.sqlite: there is no lab file here (kvt lab import makes one)",
       "missing.sqlite: soubor laboratoře tu není (kvt lab import ho vytvoří)"},
      {"lab remove 9", "kvt-lab.sqlite: no measurement 9 (kvt lab list shows them)",
       "kvt-lab.sqlite: měření 9 neexistuje (kvt lab list je vypíše)"},
  };
  for (const auto& c : cases) {
    // Runs without a locale argument first and must then answer in English; the same command
    // follows with the Czech locale and has to fail with the same exit code.
    const auto english = folder.Run(c.args);
    EXPECT_EQ(english.exitCode, 1) << c.args;
    EXPECT_NE(english.err.find(c.english), std::string::npos) << c.args << ":\n  " << english.err;
    const auto czech = folder.Run(c.args, "cs_CZ.UTF-8");
    EXPECT_EQ(czech.exitCode, 1) << c.args;
    EXPECT_NE(czech.err.find(c.czech), std::string::npos) << c.args << ":\n  " << czech.err;
  }
}

// Z', Z'' of a cell of C0 = 1 pF holding the rows of Rows().
std::string ImpedanceTable(int count) {
  std::string text = "Freq [Hz]\tZ' [kOhm]\tZ'' [kOhm]\n";
  for (const std::string& line : Split(Rows(count, 0, 1))) {
    double f = 0, real = 0, imag = 0;
    // Reads back the text made by Rows, which at 17 digits gives the same doubles, so the
    // impedance belongs exactly to the permittivity the test compares with.
    std::sscanf(line.c_str(), "%lf,%lf,%lf", &f, &real, &imag);
    // Z = 1 / (jωC0 ε*) with ε* = eps' - j eps'' and C0 = 1e-12 F. The loss enters with a minus
    // sign, which makes Z' positive and Z'' negative, as for a lossy capacitor.
    const std::complex<double> z = 1.0 / (std::complex<double>(0, 2 * M_PI * f * 1e-12) * std::complex(real, -imag));
    // Divided by 1000 because the header gives the unit as kOhm; the import has to undo this.
    text += G(f) + "\t" + G(z.real() / 1e3) + "\t" + G(z.imag() / 1e3) + "\n";
  }
  return text;
}

TEST(LabCommands, AnImpedanceIsKeptWithItsGeometryAndAWrongOneMendedLater) {
  test::KvtInFolder folder;
  folder.Write("z.txt", ImpedanceTable(24));
  folder.Write("good.csv", "f,e',e''\n" + Rows(20, 0, 1));
  // A wrong geometry on purpose: the table was made for 1 pF, and twice the capacitance gives half
  // the permittivity.
  ASSERT_EQ(folder.Run("lab import z.txt --c0 2pF").exitCode, 0);
  ASSERT_EQ(folder.Run("lab import good.csv").exitCode, 0);
  // The area in m² and the thickness give C0 = 8.8541878e-12 * 1e-4 / 8.85418781e-4, which is 1 pF
  // to about nine digits. It goes to a second lab file to serve as the reference.
  ASSERT_EQ(folder.Run("lab import z.txt --area 1e-4 --thickness 0.885418781mm --lab right.sqlite").exitCode, 0);
  const auto mended = folder.Run("lab geometry 1 --area 1e-4 --thickness 0.885418781mm");
  EXPECT_EQ(mended.exitCode, 0) << mended.err;
  EXPECT_NE(mended.err.find("was C0 = 2e-12 F"), std::string::npos) << mended.err;
  const std::vector<std::vector<double>> rows = ExportedRows(folder.Run("lab export 1").out);
  // Compared for equality, not nearness: the mended rows must not carry any rounding from the
  // geometry they were first imported with.
  EXPECT_EQ(rows, ExportedRows(folder.Run("lab export 1 --lab right.sqlite").out)) << "as if imported right";
  const std::vector<std::vector<double>> made = Numbers(Split(Rows(24, 0, 1)));
  ASSERT_EQ(rows.size(), made.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The permittivity the impedance was made from (C0 = 1 pF, the thickness given to nine digits).
    EXPECT_NEAR(rows[i][1], made[i][1], 1e-8 * made[i][1]) << i;
    EXPECT_NEAR(rows[i][2], made[i][2], 1e-8 * made[i][2]) << i;
  }
  EXPECT_EQ(nlohmann::json::parse(folder.Run("lab list --json").out)[0]["quantity"], "impedance");

  // Read after the geometry was mended, since that command rightly changes the file; from here on
  // it must stay as it is.
  const std::string lab = folder.Read("kvt-lab.sqlite");
  struct Refusal {
    const char* args;
    int exitCode;
    const char* message;
  };
  // Code 2 is expected where the options are wrong by themselves or exclude each other, and 1
  // where they only fail to suit the table or the measurement.
  const Refusal refusals[] = {
      {"lab import z.txt", 1, "needs the cell's geometry; give --area A --thickness d"},
      {"lab import z.txt --c0 0", 2, "--c0: \"0\" is not a capacitance above 0"},
      {"lab import z.txt --area -1 --thickness 1mm", 2, "is not an area above 0"},
      {"lab import z.txt --area 1mm2", 2, "--area requires --thickness"},
      {"lab import z.txt --thickness 1furlong --area 1mm2", 2, "is not a thickness above 0"},
      {"lab import z.txt --c0 1pF --area 1mm2 --thickness 1mm", 2, "excludes"},
      {"lab import good.csv --c0 1pF", 1, "which need no cell geometry; leave --area, --thickness and --c0 out"},
      {"lab geometry 2 --c0 1pF", 1, "measurement 2 (good): was read from the permittivity"},
      {"lab geometry 9 --c0 1pF", 1, "no measurement 9"},
      {"lab geometry 1", 2, "--area and --thickness, or --c0 is required"},
      {"lab import good.csv --separator comma --decimal-comma", 2, "a comma cannot be the separator and the decimal"},
  };
  for (const Refusal& r : refusals) {
    const auto result = folder.Run(r.args);
    EXPECT_EQ(result.exitCode, r.exitCode) << r.args << ": " << result.err;
    EXPECT_NE(result.err.find(r.message), std::string::npos) << r.args << ":\n  " << result.err;
    EXPECT_EQ(folder.Read("kvt-lab.sqlite"), lab) << r.args;
  }
  // The plain import, which makes a teaching material and not a measurement, takes the same
  // geometry options and has to report the C0 it used.
  const auto material = folder.Run("import z.txt --name Z --c0 1pF --accept-rounding");
  EXPECT_EQ(material.exitCode, 0) << material.err;
  EXPECT_NE(material.err.find("impedance (Z', Z'') with C0 = 1e-12 F"), std::string::npos) << material.err;
}

// Each shipped table, imported by the command its first line names, gives the permittivity's rows.
TEST(LabCommands, EveryExampleTableReadsAsTheSameMeasurement) {
  const fs::path tables = (fs::path(KVT_TEST_DATA_DIR) / ".." / ".." / ".." / "examples" / "tables").lexically_normal();
  test::KvtInFolder folder;
  int lab = 0;
  std::vector<std::vector<double>> want;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(tables)) files.push_back(entry.path());
  // Puts permittivity.csv first and the others in order of their paths. It has to be first because
  // the rows of the first table become the reference for the rest.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return (a.filename() != "permittivity.csv") < (b.filename() != "permittivity.csv") ||
           ((a.filename() != "permittivity.csv") == (b.filename() != "permittivity.csv") && a < b);
  });
  // Keeps the test from passing on an empty or half-filled folder, where the loop would check
  // little or nothing.
  ASSERT_GE(files.size(), 12u);
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    folder.Write(file.filename().string(), bytes.str());
    const std::string first = Split(bytes.str()).front();
    ASSERT_TRUE(first.starts_with("# kvt lab import ")) << file;
    // A lab file for every table, so that the list below holds just what this one import added.
    const std::string labFile = "l" + std::to_string(++lab) + ".sqlite";
    // Drops the six characters "# kvt " and leaves "lab import ...", to which the lab file is
    // added; the table's own first line is thus the command under test.
    const auto result = folder.Run(first.substr(6) + " --lab " + labFile);
    ASSERT_EQ(result.exitCode, 0) << file << ": " << result.err;
    const auto listed = nlohmann::json::parse(folder.Run("lab list --json --lab " + labFile).out);
    // A table may hold several measurements, and each of them has to give the reference rows.
    for (const auto& entry : listed) {
      const auto rows =
          ExportedRows(folder.Run("lab export " + std::to_string(entry["id"].get<int>()) + " --lab " + labFile).out);
      if (want.empty()) want = rows;
      ASSERT_EQ(rows.size(), want.size()) << file;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
          // A relative tolerance, because units and quantities converted on the way in cost the
          // last digits; eps' and f differ by many powers of ten.
          EXPECT_NEAR(rows[i][k], want[i][k], 1e-12 * std::abs(want[i][k])) << file << ", row " << i + 1;
        }
      }
    }
  }
}

TEST(LabCommands, TeachMakesATeachingMaterialOfAMeasurementOrSaysWhatItWouldRound) {
  test::KvtInFolder folder;
  // 40 rows from 10^0.5 = 3.16228 Hz to 10^10.25 = 1.77828e+10 Hz, more rows than a material
  // holds, so teach has to choose 20 of them.
  folder.Write("wide.csv", "f,e',e''\n" + Rows(40, 0.5, 3));
  // Starts at 0.1 Hz, which in whole hertz would be 0; this is the measurement that teach has to
  // refuse.
  folder.Write("slow.csv", "f,e',e''\n" + Rows(40, -1, 3));
  // Two files in one command need --sample and share that name, so the measurements are told apart
  // by id: wide.csv is 1 and slow.csv is 2.
  ASSERT_EQ(folder.Run("lab import wide.csv slow.csv --sample PPG").exitCode, 0);
  auto result = folder.Run("lab teach 1 --name PPG --accept-rounding");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "KVT.DAT: material 1 \"PPG\" added\n");
  EXPECT_EQ(result.err.rfind("kvt lab teach: measurement 1 (PPG): 20 of 40 rows, log-spaced, f from 3.16228 Hz to "
                             "1.77828e+10 Hz; rounding accepted for ",
                             0),
            0u)
      << result.err;
  EXPECT_EQ(folder.Run("export --material PPG").exitCode, 0);
  // One header line and the 20 rows of a material.
  EXPECT_EQ(Split(folder.Run("export --material PPG").out).size(), 21u);
  const std::string data = folder.Read("KVT.DAT");

  // Accepting the rounding covers a frequency that changes a little, but not one that would vanish
  // to 0 Hz, so the command fails and the data file is left as it was.
  result = folder.Run("lab teach 2 --name Slow --accept-rounding");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("measurement 2 (PPG): row 1: f = 0.1 Hz would be written as 0 Hz; --accept-rounding never "
                            "writes that. Cut such rows off with --f-min 1, or keep the measurement whole"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(folder.Read("KVT.DAT"), data);
}

TEST(LabCommands, FitTakesEveryRowOfALabMeasurementAtFullPrecision) {
  // A low-loss Havriliak-Negami relaxation measured from 0.01 Hz: rows the data file could not hold.
  test::KvtInFolder folder;
  std::string table = "Temperature: 20 C\nf,e',e''\n";
  // Six rows a decade from 0.01 Hz to 10^8 Hz.
  for (int i = 0; i < 61; ++i) {
    const double f = std::pow(10.0, -2 + i / 6.0), w = 2 * 3.141592653589793 * f;
    // The Havriliak-Negami formula with eps_infinity 2.5, strength 0.12, tau 1e-3, alpha 0.3 and
    // beta 0.7. The static value is 2.5 + 0.12 = 2.62, and the fit below has to find these numbers
    // again.
    const std::complex<double> eps =
        2.5 + 0.12 / std::pow(1.0 + std::pow(std::complex<double>(0, w * 1e-3), 1 - 0.3), 0.7);
    table += G(f) + "," + G(eps.real()) + "," + G(-eps.imag()) + "\n";
  }
  folder.Write("resin.csv", table);
  ASSERT_EQ(folder.Run("lab import resin.csv").exitCode, 0);
  // The same bytes under another name: the warning goes by the content, not by the file name, and
  // the import is still carried out.
  folder.Write("copy.csv", table);
  EXPECT_EQ(folder.Run("lab import copy.csv")
                .err.rfind("kvt lab import: warning: copy.csv: the same content was "
                           "imported before as measurement 1; it is added again\n",
                           0),
            0u);
  const auto result = folder.Run("fit --auto --measurement 1 --json");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json fit = nlohmann::json::parse(result.out);
  EXPECT_EQ(fit["rows"], 61);
  EXPECT_EQ(fit["measurement"], 1);
  EXPECT_EQ(fit["sample"], "resin");
  // The 20 C of the table's first line, kept in kelvin: 20 + 273.15.
  EXPECT_DOUBLE_EQ(fit["temperature_k"].get<double>(), 293.15);
  // The table has no noise, so the fit must come back to the parameters it was made from, within a
  // relative 1e-5 for tau.
  EXPECT_NEAR(FitValue(fit, "tau"), 1e-3, 1e-8);
  EXPECT_NEAR(FitValue(fit, "alpha"), 0.3, 1e-5);
  EXPECT_NEAR(FitValue(fit, "beta"), 0.7, 1e-5);
  EXPECT_NEAR(FitValue(fit, "eps_static"), 2.62, 1e-6);

  EXPECT_EQ(folder.Run("fit --auto --measurement 1").out.rfind("Measurement 1 (resin, 293.15 K), 61 rows\n", 0), 0u);
  // A measurement goes with --auto alone: values for a single reading or a material beside it are
  // refused as wrong usage, with or without --auto.
  EXPECT_EQ(folder.Run("fit --measurement 1 --eps-real 2.5 --eps-imag 0.05 --tau 1e-3").exitCode, 2);
  EXPECT_EQ(folder.Run("fit --auto --measurement 1 --eps-real 2.5 --eps-imag 0.05 --tau 1e-3").exitCode, 2);
  EXPECT_EQ(folder.Run("fit --auto --measurement 1 --material 1").exitCode, 2);
  // Names a text table as the lab file. The message must be about the file, not about a missing
  // measurement.
  const auto missing = folder.Run("fit --auto --measurement 2 --lab resin.csv");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err.rfind("kvt fit: resin.csv: is not a kvt lab file", 0), 0u) << missing.err;
}

}  // namespace
}  // namespace kvt
