/*
 * Runs the command-line program from end to end: generate writes student folders and an answer
 * key, check compares a readings file with that key, and the tests look at exit codes, both output
 * streams and the files left behind. Each test works in a KvtInFolder of its own, and the paths in
 * the commands are relative to it. Most check tests read the key back with KeyRows and build exact
 * or deliberately spoilt readings from its numbers, so the class has to be generated first. The
 * Messages tests cover the Czech wording of export and fit.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/check_command.h"
#include "store/material_text.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

using test::KvtInFolder;

// Rounds as the "%.3f" readings in these tests do, so that values can be compared as text or after
// the same rounding: 0.2006 becomes "0.201".
std::string Fixed3(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// Row 0 is the header, so student 1 is at index 1. Cells stay text; the columns used below are 0
// folder, 4 tau, 8 to 10 the point's eps_real, eps_imag and tau, 11 and 12 the reachable alpha and
// beta.
std::vector<std::vector<std::string>> KeyRows(const KvtInFolder& folder, const std::string& dir) {
  std::istringstream in(folder.Read(dir + "/answer-key.csv"));
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(SplitCsvLine(line));
  return rows;
}

TEST(GenerateClass, WritesOneFolderPerStudentEachDifferentAndTheKey) {
  KvtInFolder folder;
  const auto result = folder.Run("generate --class 3 --out trida --material-library example-hn --seed 7");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto key = KeyRows(folder, "trida");
  // The header and three students. An ASSERT, because the rows are indexed below.
  ASSERT_EQ(key.size(), 4u);
  // Finding the text at position 0 means that the file starts with it; the header is 130
  // characters long, so the first 200 hold it whole.
  EXPECT_EQ(
      folder.Read("trida/answer-key.csv")
          .substr(0, 200)
          .find("folder,name,eps_static,eps_infinity,tau,alpha,beta,point_f,point_eps_real,point_eps_imag,point_tau,"
                "reachable_alpha,reachable_beta\n"),
      0u);
  // Sets drop duplicates: three entries at the end prove that no two students share a file or a
  // tau.
  std::set<std::string> files, taus;
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "0" + std::to_string(i);
    EXPECT_EQ(key[static_cast<std::size_t>(i)][0], name);
    const std::string file = folder.Read("trida/" + name + "/KVT.DAT");
    const auto materials = ParseMaterialFile(file, name);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].name, "Vzorek " + name);
    files.insert(file);
    taus.insert(key[static_cast<std::size_t>(i)][4]);
  }
  // The screen may be a projector's: how many, where the key is, no answers.
  const std::string said = result.out + result.err;
  // Both streams are searched together, so an answer leaking into either one is caught.
  EXPECT_NE(said.find("3 students"), std::string::npos) << said;
  EXPECT_NE(said.find("trida/answer-key.csv"), std::string::npos) << said;
  for (const char* answer : {"α", "β", "τ", "alpha", "beta", "tau", "answer for"}) {
    EXPECT_EQ(said.find(answer), std::string::npos) << answer << " in: " << said;
  }
  // The same seed in a fresh folder: the key must come out byte for byte the same, which shows
  // that --show-answers changes what is printed and not what is drawn.
  KvtInFolder shown;
  const auto answers =
      shown.Run("generate --class 3 --out trida --material-library example-hn --seed 7 --show-answers");
  ASSERT_EQ(answers.exitCode, 0) << answers.err;
  EXPECT_NE(answers.err.find("01: answer for \"Vzorek 01\": true εs"), std::string::npos) << answers.err;
  EXPECT_EQ(shown.Read("trida/answer-key.csv"), folder.Read("trida/answer-key.csv"));
  // Without --class the option is refused, though the rest of the command is in order.
  EXPECT_EQ(folder.Run("generate --name X --material-library example-hn --show-answers").exitCode, 1);

  // What is handed out beside the files: the readings template with every
  // folder, the guide, and the mark that keeps explore's answers hidden.
  EXPECT_EQ(folder.Read("trida/odecty.csv"), "folder;eps_real;eps_imag;tau;alpha;beta\n01;;;;;\n02;;;;;\n03;;;;;\n");
  EXPECT_NE(folder.Read("trida/README.txt").find("odecty.csv"), std::string::npos);
  EXPECT_NE(folder.Read("trida/02/README.txt").find("Tvoje složka: 02"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "trida/01/CVICENI.TXT"));
  // The mark was there a line earlier and must be gone after this command, so the order of the two
  // checks matters.
  const auto revealed = folder.Run("class reveal trida");
  ASSERT_EQ(revealed.exitCode, 0) << revealed.err;
  EXPECT_NE(revealed.out.find("3 folders"), std::string::npos) << revealed.out;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "trida/01/CVICENI.TXT"));
  EXPECT_EQ(folder.Run("class reveal nikde").exitCode, 1);

  EXPECT_EQ(files.size(), 3u) << "every student has a file of their own";
  EXPECT_EQ(taus.size(), 3u) << "and a tau of their own";

  KvtInFolder again;
  ASSERT_EQ(again.Run("generate --class 3 --out trida --material-library example-hn --seed 7").exitCode, 0);
  EXPECT_EQ(again.Read("trida/answer-key.csv"), folder.Read("trida/answer-key.csv")) << "the seed decides";
}

// One good class is made first; the bad requests must then leave both it and the rest of the
// folder as they were.
TEST(GenerateClass, BadRequestsWriteNothing) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run("generate --class 2 --out trida --material-library water-25").exitCode, 0);
  // A plain file, used below as an --out that cannot become a folder.
  folder.Write("soubor", "x");
  const std::string keyBefore = folder.Read("trida/answer-key.csv");
  const std::string fileBefore = folder.Read("trida/01/KVT.DAT");
  // Arguments and a part of the expected message. The name in the last case has 21 characters, one
  // over the limit, and its ů takes two bytes in UTF-8.
  const std::pair<const char*, const char*> cases[] = {
      {"--class 0 --out nova --material-library water-25", "from 1 to 99"},
      {"--class 1000 --out nova --material-library water-25", "from 1 to 99"},
      {"--class 3x --out nova --material-library water-25", "from 1 to 99"},
      {"--class 2 --out soubor --material-library water-25", "is a file, not a folder"},
      {"--class 2 --out trida --material-library example-hn", "nothing was written (--force replaces them)"},
      {"--class 2 --out nova --material-library water-25 --data X.DAT", "--data does not go with it"},
      {"--class 2 --out nova --name 'Jedenadvacet znaků xx' --material-library water-25", "longer than 20"},
  };
  for (const auto& [args, message] : cases) {
    const auto result = folder.Run(std::string("generate ") + args);
    EXPECT_EQ(result.exitCode, 1) << args;
    EXPECT_NE(result.err.find(message), std::string::npos) << args << ": " << result.err;
    // Holds for the cases aimed at trida or soubor too, since no earlier request may have left the
    // folder behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "nova")) << args;
  }
  EXPECT_EQ(folder.Read("trida/answer-key.csv"), keyBefore);
  EXPECT_EQ(folder.Read("trida/01/KVT.DAT"), fileBefore);
  EXPECT_EQ(folder.Read("soubor"), "x");
  const auto usage = folder.Run("generate --class 25 --material-library water-25");
  // A missing --out ends with 2, unlike the refused values above, which end with 1.
  EXPECT_EQ(usage.exitCode, 2) << "a usage error";
  EXPECT_NE(usage.err.find("--out"), std::string::npos) << usage.err;

  ASSERT_EQ(folder.Run("generate --class 2 --out trida --material-library example-hn --force").exitCode, 0);
  // The first class came from water-25 and this one from example-hn, so an unchanged key would
  // mean that --force replaced nothing.
  EXPECT_NE(folder.Read("trida/answer-key.csv"), keyBefore);
  EXPECT_EQ(ParseMaterialFile(folder.Read("trida/01/KVT.DAT"), "01").size(), 1u) << "replaced, not appended";
}

// A class of three: the exact reading of student 01 passes, a reading a few
// rows off the point for 02 needs a look, and an eps'' above every measured
// value for 03 fails.
TEST(CheckClass, GoodPoorAndImpossibleReadings) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run("generate --class 3 --out trida --material-library example-hn").exitCode, 0);
  const auto key = KeyRows(folder, "trida");
  // Students count from 1, as the key's row 0 is its header; columns count from 0. std::stod
  // throws on an empty cell, so the key must have reachable values where they are asked for.
  const auto at = [&](int student, int column) {
    return std::stod(key[static_cast<std::size_t>(student)][static_cast<std::size_t>(column)]);
  };
  char readings[512];
  // The arguments stand one student to a line, in the order of the format. The tau of 02 is
  // multiplied by 1.12, which is the "12 % off" expected below; its folder is typed as "2" and
  // must still be matched to 02.
  std::snprintf(readings, sizeof readings,
                "folder,eps_real,eps_imag,tau,alpha,beta\n"
                "01,%.3f,%.3f,%.6g,%.3f,%.3f\n"
                "2,%.3f,%.3f,%.6g,,\n"
                "03,%.3f,%.3f,%.6g,,\n",
                at(1, 8), at(1, 9), at(1, 10), at(1, 11), at(1, 12),  //
                at(2, 8) - 0.6, at(2, 9) - 0.15, at(2, 10) * 1.12,    //
                at(3, 8), at(3, 9) * 1.5, at(3, 10));
  folder.Write("cteni.csv", readings);
  const auto result = folder.Run("check --key trida/answer-key.csv cteni.csv --json");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto list = nlohmann::json::parse(result.out)["students"];
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["folder"], "01");
  EXPECT_EQ(list[0]["verdict"], "pass") << list[0].dump();
  // The exact point leads the evaluation to the very alpha that the key calls reachable, so the
  // two are compared without a tolerance.
  EXPECT_EQ(list[0]["alpha"], list[0]["reachable_alpha"]);
  EXPECT_EQ(list[1]["folder"], "02");
  EXPECT_NE(list[1]["verdict"], "pass") << list[1].dump();
  // The verdict is left open here; the summary line of the Markdown table further down settles it
  // as "to check 1".
  EXPECT_NE(list[1]["reason"].get<std::string>().find("τ 12 % off"), std::string::npos) << list[1].dump();
  EXPECT_EQ(list[2]["verdict"], "fail") << list[2].dump();
  EXPECT_NE(list[2]["reason"].get<std::string>().find("outside the measured values: ε'' must lie within"),
            std::string::npos);
  // No alpha can be evaluated from a point outside the measured values, so the JSON has null and
  // not a number.
  EXPECT_TRUE(list[2]["alpha"].is_null());

  const auto markdown = folder.Run("check --key trida/answer-key.csv cteni.csv");
  ASSERT_EQ(markdown.exitCode, 0) << markdown.err;
  // rfind with position 0 looks at the very start only, so this means "begins with".
  EXPECT_EQ(markdown.out.rfind("| student |", 0), 0u) << markdown.out;
  // Two lines of table head, three students, then a blank line and the summary: seven line ends.
  EXPECT_EQ(std::count(markdown.out.begin(), markdown.out.end(), '\n'), 2 + 3 + 2);
  EXPECT_NE(markdown.out.find("\n\npassed 1, to check 1, failed 1, incomplete 0, missing 0 (3 students)\n"),
            std::string::npos)
      << markdown.out;
  // The readings through a pipe ("-"); the key's folders lie beside it, so it has a name.
  EXPECT_EQ(folder.Run("check --key trida/answer-key.csv - < cteni.csv").out, markdown.out);
  EXPECT_EQ(folder.Run("check --key - cteni.csv < trida/answer-key.csv").exitCode, 1);
  const auto csv = folder.Run("check --key trida/answer-key.csv cteni.csv --csv");
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  // The leading line end ties the match to the start of a row.
  EXPECT_NE(csv.out.find("\n03,Vzorek 03,"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find(",fail,"), std::string::npos) << csv.out;

  // A wider tolerance lets the poor reading pass on alpha and beta (tau stays off).
  const auto lenient = folder.Run(
      "check --key trida/answer-key.csv cteni.csv --json --tolerance-alpha 0.5 "
      "--tolerance-beta 0.5");
  ASSERT_EQ(lenient.exitCode, 0) << lenient.err;
  // Compared whole, not searched: a remaining remark on alpha or beta would make the reason longer
  // and fail here.
  EXPECT_EQ(nlohmann::json::parse(lenient.out)["students"][1]["reason"], "τ 12 % off");
}

// Czech spreadsheets save semicolons and decimal commas, with a byte-order
// mark and CR LF: read as the same numbers. A reading whose beta lies above
// the model's 1 needs a look, whatever the tolerances.
TEST(CheckClass, ReadsASpreadsheetsCsvAndMarksReadingsOutsideTheModel) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run("generate --class 2 --out trida --material-library example-hn").exitCode, 0);
  const auto key = KeyRows(folder, "trida");
  const auto at = [&](int student, int column) {
    return std::stod(key[static_cast<std::size_t>(student)][static_cast<std::size_t>(column)]);
  };
  // Student 02 reads a point far down the arc's right side: the angle there
  // gives beta above 1.
  const auto rows = ParseMaterialFile(folder.Read("trida/02/KVT.DAT"), "02").at(0).points;
  // The index is RowsPerMaterial itself, not one less, so points must hold at least
  // RowsPerMaterial + 1 elements.
  const double lowestReal = rows[RowsPerMaterial].epsReal;
  char points[512];
  // Student 02 keeps the key's eps_imag but gets an eps_real just above the last row's. With a
  // last row of 4 and an eps_imag of 5 it would be 4 + 0.3 * 5 = 5.5.
  std::snprintf(points, sizeof points, "folder,eps_real,eps_imag,tau\n01,%.3f,%.3f,%.6g\n02,%.3f,%.3f,%.6g\n", at(1, 8),
                at(1, 9), at(1, 10), lowestReal + 0.3 * at(2, 9), at(2, 9), at(2, 10));
  std::string excel = "\xEF\xBB\xBF";
  // One pass over the plain text, so no character is converted twice: "01,18.600" becomes
  // "01;18,600". Replacing points first and commas afterwards would turn the decimal commas into
  // semicolons as well.
  for (const char c : std::string(points)) {
    if (c == ',')
      excel += ';';
    else if (c == '.')
      excel += ',';
    else if (c == '\n')
      excel += "\r\n";
    else
      excel += c;
  }
  folder.Write("tecky.csv", points);
  folder.Write("excel.csv", excel);
  const auto plain = folder.Run("check --key trida/answer-key.csv tecky.csv --json");
  const auto spreadsheet = folder.Run("check --key trida/answer-key.csv excel.csv --json");
  ASSERT_EQ(spreadsheet.exitCode, 0) << spreadsheet.err << excel;
  // The whole output must be the same, not just the verdicts, so any number read differently shows
  // up.
  EXPECT_EQ(spreadsheet.out, plain.out);
  const auto list = nlohmann::json::parse(spreadsheet.out)["students"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["verdict"], "pass") << list[0].dump();
  // The JSON repeats what was typed, which had three decimals, so the key's value is rounded the
  // same way before comparing.
  EXPECT_EQ(list[0]["reading"]["eps_real"].get<double>(), std::stod(Fixed3(at(1, 8))));
  EXPECT_GT(list[1]["beta"].get<double>(), 1.0) << list[1].dump();
  EXPECT_NE(list[1]["verdict"], "pass") << list[1].dump();
  EXPECT_NE(list[1]["reason"].get<std::string>().find("lies outside the model's 0 < β ≤ 1"), std::string::npos)
      << list[1].dump();
  const auto lenient =
      folder.Run("check --key trida/answer-key.csv excel.csv --json --tolerance-alpha 9 --tolerance-beta 9");
  // A tolerance of 9 excuses any difference in alpha and beta likely here, so the verdict rests on
  // beta lying outside the model.
  EXPECT_EQ(nlohmann::json::parse(lenient.out)["students"][1]["verdict"], "check") << lenient.out;
}

// Whatever a readings file holds, every student of the key gets a row and
// the rest of the class is still checked.
TEST(CheckClass, EveryStudentGetsARowWhateverTheReadingsHold) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run("generate --class 3 --out trida --material-library example-hn").exitCode, 0);
  const auto key = KeyRows(folder, "trida");
  // The exact reading of a student, with their alpha, beta as the key has them.
  const auto good = [&](int student, const char* separator = ",") {
    const auto& k = key[static_cast<std::size_t>(student)];
    // No line end is added, so callers can join lines freely. Tau is copied as the key's own text,
    // because three decimals would round a value near 1e-6 to zero.
    return k[0] + separator + Fixed3(std::stod(k[8])) + separator + Fixed3(std::stod(k[9])) + separator + k[10] +
           separator + Fixed3(std::stod(k[11])) + separator + Fixed3(std::stod(k[12]));
  };
  // The fields are already parted by semicolons, so turning each point into a comma in the loop
  // below touches only decimals.
  std::string commas = good(1, ";") + "\n" + good(2, ";") + "\n" + good(3, ";") + "\n";
  for (std::size_t i = 0; i < commas.size(); ++i) {
    if (commas[i] == '.') commas[i] = ',';
  }
  const std::string header = "folder,eps_real,eps_imag,tau,alpha,beta\n";
  std::string typedOff = good(2);
  // The inner rfind gives the comma before beta, the outer one the comma before alpha, and one
  // further on is alpha's first digit. Five characters are the width of a value such as "0.201",
  // so "0.201,0.598" becomes "0.350,0.598".
  typedOff.replace(typedOff.rfind(',', typedOff.rfind(',') - 1) + 1, 5, "0.350");
  struct Case {
    const char* what;
    std::string readings;
    std::vector<std::string> verdicts;  // 01, 02, 03, then the strangers
    std::string summary;
    std::string reason;  // of the first row that is not a pass
  };
  const std::vector<Case> cases = {
      {"a blank cell",
       header + good(1) + "\n02,18.5,,1e-6,,\n" + good(3) + "\n",
       {"pass", "incomplete", "pass"},
       "passed 2, to check 0, failed 0, incomplete 1, missing 0 (3 students)",
       "line 3: eps_imag is blank"},
      {"a missing student",
       header + good(1) + "\n" + good(3) + "\n",
       {"pass", "missing", "pass"},
       "passed 2, to check 0, failed 0, incomplete 0, missing 1 (3 students)",
       "no line in the readings"},
      {"a student twice",
       header + good(1) + "\n" + good(2) + "\n" + good(3) + "\n" + good(1) + "\n",
       {"check", "pass", "pass"},
       "passed 2, to check 1, failed 0, incomplete 0, missing 0 (3 students)",
       "also on line 5; only line 2 is checked"},
      {"a folder of no student",
       header + good(1) + "\n" + good(2) + "\n7,18.5,3.1,1e-6,,\n" + good(3) + "\n",
       {"pass", "pass", "pass", "check"},
       "passed 3, to check 1, failed 0, incomplete 0, missing 0 (3 students)",
       "line 4: no student \"07\" in the key"},
      {"a typed α off",
       header + good(1) + "\n" + typedOff + "\n" + good(3) + "\n",
       {"pass", "check", "pass"},
       "passed 2, to check 1, failed 0, incomplete 0, missing 0 (3 students)",
       "their α 0.350 is not the evaluation's"},
      {"decimal commas",
       "folder;eps_real;eps_imag;tau;alpha;beta\r\n" + commas,
       {"pass", "pass", "pass"},
       "passed 3, to check 0, failed 0, incomplete 0, missing 0 (3 students)",
       ""},
  };
  // The rounds share one class and one file name; each overwrites the readings of the round
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("cteni.csv", c.readings);
    const auto result = folder.Run("check --key trida/answer-key.csv cteni.csv --json");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Kept in a variable of its own, because rows below is a reference into it.
    const auto json = nlohmann::json::parse(result.out);
    const auto& rows = json["students"];
    // Guards the loop, which uses one index for both lists.
    ASSERT_EQ(rows.size(), c.verdicts.size()) << result.out;
    std::string reason;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]["verdict"], c.verdicts[i]) << rows[i].dump();
      if (reason.empty() && rows[i]["verdict"] != "pass") reason = rows[i]["reason"];
    }
    // An empty text is found in any string, so the case without a reason needs a comparison of its
    // own.
    if (c.reason.empty()) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    // With --json the summary goes to the error stream, which keeps the output pure JSON; the
    // Markdown form has it under the table.
    EXPECT_NE(result.err.find(c.summary), std::string::npos) << result.err;
  }
  // The table shows what the student typed beside what the evaluation gives.
  folder.Write("cteni.csv", header + good(1) + "\n" + typedOff + "\n");
  const auto table = folder.Run("check --key trida/answer-key.csv cteni.csv");
  const std::size_t row = table.out.find("\n| 02 |");
  // Without this stop a missing row would go unnoticed: npos + 1 wraps to 0, and the table's first
  // line would be cut out instead.
  ASSERT_NE(row, std::string::npos) << table.out;
  // Cuts out the row without its line ends: with row at 100 and the next line end at 150 it takes
  // the 49 characters from 101 to 149. The bar at the start of the row makes cell 0 empty, so the
  // student is cell 1, and the cells keep their spaces.
  const auto cells = SplitCsvLine(table.out.substr(row + 1, table.out.find('\n', row + 1) - row - 1), '|');
  EXPECT_EQ(cells[4], " 0.350 ") << table.out;
  EXPECT_EQ(cells[6], " " + Fixed3(std::stod(key[2][11])) + " ") << "the evaluation's α beside it";
  EXPECT_EQ(cells[8], cells[6]) << "the exact reading reaches the key's α";
}

// The spreadsheet form: for a cs locale unless asked otherwise, semicolons,
// decimal commas, three decimals, the verdicts in Czech.
TEST(CheckClass, CzechTeachersGetCzechWordsAndASpreadsheetsCsv) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run("generate --class 2 --out trida --material-library example-hn").exitCode, 0);
  // Student 01 has a blank eps_imag and student 02 no line at all, which gives one "incomplete"
  // and one "missing" to translate.
  folder.Write("cteni.csv", "folder,eps_real,eps_imag,tau\n01,18.5,,1e-6\n");
  // The second argument of Run sets the locale the program sees.
  const auto czech = folder.Run("check --key trida/answer-key.csv cteni.csv --csv", "cs_CZ.UTF-8");
  ASSERT_EQ(czech.exitCode, 0) << czech.err;
  // The literal is split after the byte-order mark because a hex escape takes as many hex digits
  // as follow: the f of "folder" would be read as part of \xBF.
  EXPECT_EQ(czech.out.rfind("\xEF\xBB\xBF"
                            "folder;name;eps_real;",
                            0),
            0u)
      << czech.out;
  EXPECT_NE(czech.out.find("\n01;Vzorek 01;;;;"), std::string::npos) << czech.out;
  EXPECT_NE(czech.out.find(";neúplné;řádek 2: eps_imag je prázdné;"), std::string::npos) << czech.out;
  EXPECT_NE(czech.out.find(";chybí;"), std::string::npos) << czech.out;
  EXPECT_NE(czech.err.find("v pořádku 0, ke kontrole 0, špatně 0, neúplné 1, chybí 1 (2 studenti)"), std::string::npos)
      << czech.err;
  // An explicit --csv-form wins over the locale, and brings back the English words as well as
  // commas and points.
  const auto plain = folder.Run("check --key trida/answer-key.csv cteni.csv --csv --csv-form plain", "cs_CZ.UTF-8");
  EXPECT_EQ(plain.out.rfind("folder,name,eps_real,", 0), 0u) << plain.out;
  EXPECT_NE(plain.out.find(",incomplete,"), std::string::npos) << plain.out;
  // JSON keeps its codes and decimal points whatever the language.
  const auto json = folder.Run("check --key trida/answer-key.csv cteni.csv --json", "cs_CZ.UTF-8");
  EXPECT_EQ(nlohmann::json::parse(json.out)["students"][1]["verdict"], "missing");
  // Complete readings this time, since an incomplete row leaves its number cells empty and would
  // show no decimal commas.
  folder.Write("cteni.csv", "folder,eps_real,eps_imag,tau\n01,18.5,3.1,1e-6\n02,18.5,3.1,1e-6\n");
  const auto sheet = folder.Run("check --key trida/answer-key.csv cteni.csv --csv", "cs_CZ.UTF-8");
  EXPECT_NE(sheet.out.find(";18,500;3,100;1,000E-06;"), std::string::npos) << sheet.out;
  const auto english = folder.Run("check --key trida/answer-key.csv cteni.csv --csv");
  EXPECT_NE(english.out.find(",18.5,3.1,1e-06,"), std::string::npos) << english.out;
}

// A data file's error reads in Czech too, its cause translated whole, the
// file's own text left as it is.
TEST(Messages, ADataFilesErrorInCzech) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run("generate --name Sklo --material-library water-25").exitCode, 0);
  std::string file = folder.Read("KVT.DAT");
  const std::size_t row = file.find('\n', file.find('\n') + 1) + 1;
  // Replaces the text up to the first space, the line's first number, and leaves the rest of the
  // file alone.
  file.replace(row, file.find(' ', row) - row, "abc");
  folder.Write("KVT.DAT", file);
  const auto czech = folder.Run("export --material 1", "cs_CZ.UTF-8");
  EXPECT_EQ(czech.exitCode, 1);
  EXPECT_NE(czech.err.find("KVT.DAT, řádek 3: „abc“ není číslo"), std::string::npos) << czech.err;
  // The same broken file without the Czech locale: the place and the quoted text stay, the words
  // and the quotation marks change.
  const auto english = folder.Run("export --material 1");
  EXPECT_NE(english.err.find("KVT.DAT, line 3: \"abc\" is not a number"), std::string::npos) << english.err;
}

// The fit's verdict and its words read in Czech; the JSON keeps its codes.
TEST(Messages, TheFitsWordsInCzech) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run("generate --name Sklo --material-library example-hn").exitCode, 0);
  const auto czech = folder.Run("fit --auto --material 1", "cs_CZ.UTF-8");
  EXPECT_NE(czech.out.find("Materiál 1: Sklo\nVerdikt: důvěryhodný — model data popisuje"), std::string::npos)
      << czech.out;
  EXPECT_NE(czech.out.find("Proložení metodou nejmenších čtverců, model hn"), std::string::npos) << czech.out;
  const auto json = folder.Run("fit --auto --material 1 --json", "cs_CZ.UTF-8");
  // The same locale as above, yet the verdict is the English code, so programs reading the JSON do
  // not depend on the language.
  EXPECT_EQ(nlohmann::json::parse(json.out)["verdict"], "trustworthy") << json.out;
}

TEST(CheckClass, RefusesReadingsAndKeysThatDoNotFit) {
  KvtInFolder folder;
  ASSERT_EQ(folder.Run("generate --class 2 --out trida --material-library example-hn").exitCode, 0);
  // A second class from the same material but with a seed of its own, so its folders have the same
  // names and different numbers.
  ASSERT_EQ(folder.Run("generate --class 2 --out jina --material-library example-hn --seed 5").exitCode, 0);
  folder.Write("sloupec.csv", "folder,eps_real,tau\n01,18.6,2e-6\n");
  // Has a line for student 01 only, which matters for how student 02 is judged further down.
  folder.Write("dobre.csv", "folder,eps_real,eps_imag,tau\n01,18.6,5.7,2e-6\n");
  const std::pair<const char*, const char*> cases[] = {
      {"--key trida/answer-key.csv sloupec.csv", "no column \"eps_imag\""},
      {"--key nikde/answer-key.csv dobre.csv", "nikde/answer-key.csv: cannot be read"},
      {"--key trida/answer-key.csv dobre.csv --tolerance-alpha x", "--tolerance-alpha"},
      {"--key jina/answer-key.csv dobre.csv --tolerance-alpha -1", "must not be negative"},
  };
  for (const auto& [args, message] : cases) {
    const auto result = folder.Run(std::string("check ") + args);
    EXPECT_EQ(result.exitCode, 1) << args;
    EXPECT_NE(result.err.find(message), std::string::npos) << args << ": " << result.err;
    // A refusal leaves standard output empty, so a redirected result is never half a table.
    EXPECT_EQ(result.out, "") << args;
  }

  // Student 02's folder from another class: same name, other numbers. Their
  // row says so; the rest of the class is checked.
  std::filesystem::copy_file(folder.path() / "jina/02/KVT.DAT", folder.path() / "trida/02/KVT.DAT",
                             std::filesystem::copy_options::overwrite_existing);
  auto result = folder.Run("check --key trida/answer-key.csv dobre.csv --json");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto rows = nlohmann::json::parse(result.out)["students"];
  EXPECT_NE(rows[0]["verdict"], "missing");
  EXPECT_EQ(rows[1]["verdict"], "missing");
  // The reason is the real test here: student 02 has no line in the readings either and would be
  // "missing" in any case.
  EXPECT_NE(rows[1]["reason"].get<std::string>().find("the folder does not match the key"), std::string::npos);
  // A key of which no folder is the class's: another class's key, refused.
  std::filesystem::copy(folder.path() / "jina/answer-key.csv", folder.path() / "trida/cizi-klic.csv");
  // The folder 02 still holds the other class's file from the step above and would match the other
  // class's key. Overwriting it with student 01's file leaves that key without a single match,
  // which is what turns a remark on one row into a refusal.
  std::filesystem::copy_file(folder.path() / "trida/01/KVT.DAT", folder.path() / "trida/02/KVT.DAT",
                             std::filesystem::copy_options::overwrite_existing);
  result = folder.Run("check --key trida/cizi-klic.csv dobre.csv");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("the key does not match the folders (is it another class's key?)"), std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace kvt
