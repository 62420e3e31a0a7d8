/*
 * Works out which α and β a student can reach from a generated exercise and sets them against the
 * model behind the data. The exact point at the relaxation frequency is rounded as typed,
 * evaluated against the rows and, if refused, tried once more inside the measured bounds.
 * MakeAnswerKey gathers this in one AnswerKey, with the range gaps and a least-squares fit. The
 * JSON, CSV, warning, remark and summary functions then only read that key.
 */
#include "classroom/answer_key.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "model/fixed_point.h"
#include "model/number_text.h"
#include "model/translation.h"
#include "relaxation/hn_model.h"
#include "report/least_squares_fields.h"

namespace kvt {

// Noise can lower the largest measured eps'' below the exact point's.
ReachedAnswer ReachExactPoint(const MaterialPoints& rows, const ExactPoint& point) {
  ReachedAnswer out;
  // Both permittivities are rounded to three decimals, while tau stays exact.
  out.reading = {TypedWithThreeDecimals(point.epsReal), TypedWithThreeDecimals(point.epsImag), point.tau};
  ReadingOutcome outcome = EvaluateReading(rows, out.reading);
  // A refused reading is pulled into the bounds the evaluation reports. With imagMax 4.98, a
  // reading of 5.001 becomes 4.98.
  if (!outcome.accepted()) {
    const ReadingBounds& b = outcome.bounds;
    const Reading clamped{std::clamp(out.reading.epsReal, b.realMin, b.realMax),
                          std::clamp(out.reading.epsImag, b.imagMin, b.imagMax), point.tau};
    // When the values already lie within the bounds, the refusal has another cause: clamping
    // changes nothing, and the first outcome stands.
    if (clamped.epsReal != out.reading.epsReal || clamped.epsImag != out.reading.epsImag) {
      out.reading = clamped;
      out.clamped = true;
      outcome = EvaluateReading(rows, out.reading);
    }
  }
  // Comes from the last evaluation, so a reading can be both clamped and refused.
  out.refusal = outcome.refusal;
  if (outcome.accepted()) out.parameters = outcome.parameters;
  return out;
}

namespace {

// Takes a share, not a percentage: 0.0234 gives "2.3 %".
std::string Percent(double share) { return FormatFixed(100.0 * share, 1) + " %"; }

// The member pointer selects alpha or beta. Missing parameters become null, so the JSON key is
// still written.
nlohmann::json NumberOrNull(const std::optional<HnParameters>& p, double HnParameters::*field) {
  return p ? nlohmann::json((*p).*field) : nlohmann::json(nullptr);
}

}  // namespace

// Quotes a field only when it holds a comma, a quote or a line break, and doubles inner quotes:
// a"b becomes "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

AnswerKey MakeAnswerKey(const std::string& name, const GeneratorSpec& spec, const GeneratedExercise& exercise) {
  AnswerKey key;
  key.name = name;
  key.model = spec.model;
  const ModelSpec& m = spec.model;
  const double fr = exercise.relaxationFrequency;
  const ModelPoint p = EvaluateHnModel(fr, m.epsStatic, m.epsInfinity, m.tau, m.alpha, m.beta, std::numbers::pi);
  key.exactPoint = {fr, p.epsReal, p.epsImag, m.tau};
  key.relaxationRow = exercise.relaxationRow;
  key.notes = exercise.notes;

  // Gaps and readings below use the rows in their written form, not the generator's raw values.
  const MaterialPoints rows = RowsAsWritten(exercise.rows);
  const MaterialPoints exactRows = RowsAsWritten(exercise.exactRows);
  // Rows count from 1, lowest frequency first, so the last index is RowsPerMaterial itself.
  key.fMin = rows[1].f;
  key.fMax = rows[RowsPerMaterial].f;
  const double strength = m.epsStatic - m.epsInfinity;
  // Gaps are shares of the step between the two limits, taken from the noise-free rows so that
  // noise does not pass for a range cut short. With limits 10 and 2, a first row of 9.6 gives 0.4
  // / 8 = 0.05.
  key.staticGap = (m.epsStatic - exactRows[1].epsReal) / strength;
  key.infinityGap = (exactRows[RowsPerMaterial].epsReal - m.epsInfinity) / strength;

  const ReachedAnswer reached = ReachExactPoint(rows, key.exactPoint);
  key.reading = reached.reading;
  key.clamped = reached.clamped;
  key.refusal = reached.refusal;
  key.reachable = reached.parameters;
  key.noise = spec.noise;
  key.seed = spec.seed;
  // Stays empty without noise, which also keeps the noise line out of the summary.
  if (spec.noise > 0.0) key.reachableWithoutNoise = ReachExactPoint(exactRows, key.exactPoint).parameters;
  key.leastSquares = LeastSquaresFields(name, rows);
  return key;
}

nlohmann::json AnswerKeyJson(const AnswerKey& key) {
  const ModelSpec& m = key.model;
  nlohmann::json reachable = {
      {"alpha", NumberOrNull(key.reachable, &HnParameters::alpha)},
      {"beta", NumberOrNull(key.reachable, &HnParameters::beta)},
      {"reading", {{"eps_real", key.reading.epsReal}, {"eps_imag", key.reading.epsImag}, {"tau", key.reading.tau}}},
      {"clamped", key.clamped}};
  // Present only for a refused reading, unlike alpha and beta, which are then null.
  if (!key.refusal.empty()) reachable["refusal"] = key.refusal;
  nlohmann::json out = {
      {"material", key.name},
      {"true",
       {{"eps_static", m.epsStatic},
        {"eps_infinity", m.epsInfinity},
        {"tau", m.tau},
        {"alpha", m.alpha},
        {"beta", m.beta}}},
      {"exact_point",
       {{"f", key.exactPoint.f},
        {"eps_real", key.exactPoint.epsReal},
        {"eps_imag", key.exactPoint.epsImag},
        {"tau", key.exactPoint.tau}}},
      {"reachable", reachable},
      {"range",
       {{"f_min", key.fMin},
        {"f_max", key.fMax},
        {"relaxation_row", key.relaxationRow},
        {"static_gap", key.staticGap},
        {"infinity_gap", key.infinityGap},
        {"notes", key.notes}}},
  };
  if (key.noise > 0.0) {
    const auto& clean = key.reachableWithoutNoise;
    nlohmann::json noise = {{"relative", key.noise}, {"seed", key.seed}};
    noise["alpha_without_noise"] = NumberOrNull(clean, &HnParameters::alpha);
    noise["beta_without_noise"] = NumberOrNull(clean, &HnParameters::beta);
    // A shift needs both evaluations; if either was refused, the two shift keys are left out.
    if (clean && key.reachable) {
      noise["alpha_shift"] = key.reachable->alpha - clean->alpha;
      noise["beta_shift"] = key.reachable->beta - clean->beta;
    }
    out["noise"] = noise;
  }
  out["least_squares"] = key.leastSquares;
  return out;
}

namespace {

// The generator's notes, written in English into the key's JSON, as the user reads them.
constexpr const char* kNotes[] = {
    TrMark("the shape needs more than {} decades on one side of 1/(2πτ); the range stops there"),
    TrMark("the source covers frequencies from {} to {} Hz"),
    TrMark("the source covers frequencies from {} Hz"),
    TrMark("the source covers frequencies up to {} Hz"),
    TrMark("whole-hertz rounding keeps the rows from going below {}"),
    TrMark("1/(2πτ) = {} lies outside the range, so no row lies at ωτ = 1"),
};

std::string Shown(const std::optional<HnParameters>& p) {
  if (!p) return Tr("no α, β");
  return Tr("α {}, β {}", FormatFixed(p->alpha, 3), FormatFixed(p->beta, 3));
}

}  // namespace

std::vector<std::string> AnswerKeyWarnings(const AnswerKey& key) {
  std::vector<std::string> out;
  std::string why;
  // Two notes a and b become " (a; b)", and no notes leave the text empty. Both range warnings
  // share this tail.
  for (const std::string& note : key.notes) why += (why.empty() ? " (" : "; ") + TrMatching(note, kNotes);
  if (!why.empty()) why += ")";
  const std::string gives = Tr("; for the exact reading the evaluation gives {} (true α {}, β {})",
                               Shown(key.reachable), ShortestNumber(key.model.alpha), ShortestNumber(key.model.beta));
  if (std::abs(key.staticGap) > kEndRowShare) {
    out.push_back(
        Tr("the lowest row ({} Hz) lies {} of (εs − ε∞) below εs", FormatFixed(key.fMin, 0), Percent(key.staticGap)) +
        why + gives);
  }
  if (std::abs(key.infinityGap) > kEndRowShare) {
    out.push_back(Tr("the highest row ({} Hz) lies {} of (εs − ε∞) above ε∞", FormatFixed(key.fMax, 0),
                     Percent(key.infinityGap)) +
                  why + gives);
  }
  // Row numbers start at 1, so 0 means that no row lies there.
  if (key.relaxationRow == 0) out.push_back(Tr("no row lies at 1/(2πτ) = {} Hz", FormatFixed(key.exactPoint.f, 3)));
  // Refusal is tested first because a reading may be refused even after clamping; then there are
  // no parameters to show.
  if (!key.refusal.empty()) {
    out.push_back(Tr("the evaluation refuses the exact reading: {}", key.refusal));
  } else if (key.clamped) {
    out.push_back(
        Tr("the exact reading lies outside the measured values; the nearest one a student can type "
           "(ε' {}, ε'' {}) gives {}",
           FormatFixed(key.reading.epsReal, 3), FormatFixed(key.reading.epsImag, 3), Shown(key.reachable)));
  }
  return out;
}

std::vector<KeyRemark> AnswerKeyRemarks(const AnswerKey& key) {
  std::vector<KeyRemark> out;
  std::optional<double> alphaOff, betaOff;
  // Reached minus true, computed before the first remark because each remark carries a copy of the
  // pair. Both stay empty when the evaluation gave no parameters.
  if (key.reachable) {
    alphaOff = key.reachable->alpha - key.model.alpha;
    betaOff = key.reachable->beta - key.model.beta;
  }
  const auto add = [&](std::string text) { out.push_back({std::move(text), alphaOff, betaOff}); };
  // The sign is dropped here, so the text says "from" the limit, not above or below it.
  if (std::abs(key.staticGap) > kEndRowShare) {
    add(Tr("the lowest row lies {} of (εs − ε∞) from εs", Percent(std::abs(key.staticGap))));
  }
  if (std::abs(key.infinityGap) > kEndRowShare) {
    add(Tr("the highest row lies {} of (εs − ε∞) from ε∞", Percent(std::abs(key.infinityGap))));
  }
  if (key.relaxationRow == 0) add(Tr("no row lies at ωτ = 1"));
  if (!key.refusal.empty()) {
    add(Tr("the evaluation refuses the exact reading"));
  } else if (key.clamped) {
    add(Tr("the exact reading lies outside the measured values; the nearest one a student can type is checked"));
  }
  return out;
}

std::string AnswerKeySummary(const AnswerKey& key) {
  const ModelSpec& m = key.model;
  std::string s =
      Tr("answer for \"{}\": true εs {}, ε∞ {}, τ {} s, α {}, β {}", key.name, ShortestNumber(m.epsStatic),
         ShortestNumber(m.epsInfinity), ShortestNumber(m.tau), ShortestNumber(m.alpha), ShortestNumber(m.beta)) +
      "\n";
  s += Tr("  ωτ = 1 at f {} Hz: ε' {}, ε'' {}; the evaluation gives {}", FormatFixed(key.exactPoint.f, 3),
          FormatFixed(key.exactPoint.epsReal, 3), FormatFixed(key.exactPoint.epsImag, 3), Shown(key.reachable)) +
       "\n";
  // The move is noisy minus noise-free: α 0.412 against 0.400 shows as 0.012.
  if (key.reachableWithoutNoise && key.reachable) {
    s += Tr("  noise {} moves α by {} and β by {}", Percent(key.noise),
            FormatFixed(key.reachable->alpha - key.reachableWithoutNoise->alpha, 3),
            FormatFixed(key.reachable->beta - key.reachableWithoutNoise->beta, 3)) +
         "\n";
  }
  const nlohmann::json& ls = key.leastSquares;
  // A missing "converged" counts as no fit. The three numbers are read only after a true one, so a
  // converged result must hold them.
  if (ls.value("converged", false)) {
    s += Tr("  least squares: α {}, β {}, τ {} s", FormatFixed(ls["alpha"].get<double>(), 3),
            FormatFixed(ls["beta"].get<double>(), 3), ShortestNumber(ls["tau"].get<double>())) +
         "\n";
  } else {
    s += Tr("  least squares: no fit ({})", ls.value("failure", std::string())) + "\n";
  }
  return s;
}

std::string AnswerKeyCsvRow(const std::string& folder, const AnswerKey& key) {
  const ModelSpec& m = key.model;
  const auto reachable = [&](double HnParameters::*field) {
    // Without parameters the last two fields are empty and the line ends in ",,", which keeps the
    // column count at 13.
    return key.reachable ? ShortestNumber((*key.reachable).*field) : std::string();
  };
  // Folder and name are free text and go through CsvField; the other fields are numbers. The order
  // is fixed: model values, exact point, reachable α and β.
  return CsvField(folder) + ',' + CsvField(key.name) + ',' + ShortestNumber(m.epsStatic) + ',' +
         ShortestNumber(m.epsInfinity) + ',' + ShortestNumber(m.tau) + ',' + ShortestNumber(m.alpha) + ',' +
         ShortestNumber(m.beta) + ',' + ShortestNumber(key.exactPoint.f) + ',' +
         ShortestNumber(key.exactPoint.epsReal) + ',' + ShortestNumber(key.exactPoint.epsImag) + ',' +
         ShortestNumber(key.exactPoint.tau) + ',' + reachable(&HnParameters::alpha) + ',' +
         reachable(&HnParameters::beta);
}

}  // namespace kvt
