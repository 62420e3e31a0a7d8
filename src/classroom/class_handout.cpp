/*
 * Builds as plain strings the two Czech texts handed to a class, a semicolon-separated table to
 * fill in and a guide to filling it; WriteClassInto writes both to disk, and both take their
 * series wording from the first student.
 */
#include "classroom/class_handout.h"

#include "model/fixed_point.h"

namespace kvt {

std::string ReadingsTemplate(const std::vector<StudentExercise>& students) {
  // PlanClass sets keyTemperature for all students or for none, so the first one decides; an empty
  // list gives the plain header alone.
  const bool series = !students.empty() && students.front().keyTemperature.has_value();
  std::string text =
      std::string("folder;eps_real;eps_imag;tau;alpha;beta") + (series ? ";ea;temperature_k" : "") + "\n";
  for (const StudentExercise& s : students) {
    // Separators must match the header: five for its six columns, seven for the eight of a series,
    // so folder 01 at 250 K gives "01;;;;;;;250".
    text += s.folder + ";;;;;" + (series ? ";;" + FormatFixed(s.keyTemperature.value_or(0.0), 0) : "") + "\n";
  }
  return text;
}

std::string StudentGuide(const std::vector<StudentExercise>& students, const std::string& folder) {
  // Same test as in ReadingsTemplate, so the guide mentions ea and temperature_k only when the
  // template has those columns.
  const bool series = !students.empty() && students.front().keyTemperature.has_value();
  std::string text = "Cvičení z dielektrické relaxace\n===============================\n\n";
  if (!folder.empty()) text += "Tvoje složka: " + folder + "\n\n";
  text +=
      "1. Spusť program kvt ve své složce (v ní je KVT.DAT) a vyhodnoť materiál\n"
      "   grafickou metodou: v diagramu najdi vrchol oblouku (ωτ = 1) a odečti\n"
      "   ε', ε'' a τ. Průzkum materiálu (kvt explore) ukáže totéž; bod klávesy K\n"
      "   a proložení L jsou v cvičení skryté, dokud je vyučující neodkryje.\n";
  if (series) {
    text +=
        "2. Tvůj soubor obsahuje vzorek při několika teplotách. Odečítej materiál\n"
        "   při teplotě, kterou uvádí sloupec temperature_k v odecty.csv\n"
        "   (v kelvinech). Ze všech teplot urči aktivační energii Ea v kJ/mol\n"
        "   (sloupec ea).\n";
  } else {
    text += "2. α a β, které program pro tvé odečtení spočte, si opiš.\n";
  }
  // Decimal commas can be allowed here because the template separates its fields with semicolons.
  text +=
      "3. Do souboru odecty.csv napiš na řádek své složky (sloupec folder):\n"
      "   eps_real = ε', eps_imag = ε'', tau = τ v sekundách, alpha = α, beta = β" +
      std::string(series ? ", ea = Ea" : "") +
      ".\n"
      "   Desetinná čárka i tečka platí (19,292 i 19.292); τ lze psát 1,5e-4.\n"
      "   Soubor ulož jako CSV (oddělovač středník) a odevzdej ho vyučujícímu.\n\n"
      "Nic nevynechávej: prázdná buňka znamená neúplné odevzdání.\n";
  return text;
}

}  // namespace kvt
