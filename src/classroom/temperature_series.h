// A sample at several temperatures for a class: one material per
// temperature, its tau from an Arrhenius or VFT law, the shape the same, so
// that students evaluate each temperature by the graphical method and find
// the activation energy from their taus.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "classroom/answer_key.h"
#include "classroom/exercise_generator.h"

namespace kvt {

inline constexpr int kMaxSeriesTemperatures = MaxMaterials;  // one data file

// tau(T) = tau_ref exp(Ea/R (1/T - 1/T_ref))              (Arrhenius)
// tau(T) = tau_ref exp(B/(T - T0) - B/(T_ref - T0))       (VFT)
// where tau_ref is the model's tau, at T_ref.
struct TemperatureLawSpec {
  bool vft = false;
  double activationEnergy = 0.0;               // kJ/mol
  double b = 0.0, t0 = 0.0;                    // K
  std::vector<double> temperatures;            // K, increasing
  std::optional<double> referenceTemperature;  // default: the middle of the temperatures
  double ReferenceTemperature() const;
  double TauAt(double tauReference, double t) const;
};

struct SeriesMaterial {
  double kelvin = 0.0;
  std::string name;  // UTF-8
  GeneratorSpec spec;
  GeneratedExercise exercise;
  AnswerKey key;
};

// "--series": temperatures in kelvin, a list "200,225,250" or a range
// "200:300:5" (from, to, how many). Throws CommandError for anything else, a
// temperature not above 0 K, two alike, more than kMaxSeriesTemperatures or fewer than 2.
std::vector<double> ParseSeriesTemperatures(const std::string& text);

// The law's checks (Ea above 0; VFT: B above 0, T0 below every temperature).
// Throws CommandError.
void CheckTemperatureLaw(const TemperatureLawSpec& law);

// "NAME 250K": the sample's name and the temperature in whole kelvin.
std::string SeriesMaterialName(const std::string& sample, double kelvin);

// One material per temperature: the base model with tau(T), the noise seed
// of each temperature derived from the base seed. Throws CommandError for a
// name the file cannot hold or rows GenerateExercise refuses.
std::vector<SeriesMaterial> PlanSeriesMaterials(const std::string& sample, const GeneratorSpec& base,
                                                const TemperatureLawSpec& law);

// The activation energy (kJ/mol) of an Arrhenius line through the exact taus
// of the materials: the law's Ea for an Arrhenius series, the apparent one
// over the range for VFT. What a student's reading is compared with.
double ReachableActivationEnergy(const std::vector<SeriesMaterial>& materials);

}  // namespace kvt
