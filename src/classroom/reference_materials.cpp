/*
 * Holds a fixed table of model parameter sets, each with a note on its origin, and offers it whole
 * or by id. The table is built at compile time and never changes, so the span and pointers handed
 * out stay valid for the whole run.
 */
#include "classroom/reference_materials.h"

#include <array>
#include <numbers>

namespace kvt {

namespace {
// tau from a relaxation frequency fr: tau = 1 / (2 pi fr).
constexpr double TauOfRelaxationFrequency(double fr) { return 1.0 / (2.0 * std::numbers::pi * fr); }

// Relaxation times are in seconds. Where the source gives a frequency, tau is computed from it:
// 1.190 GHz gives about 1.337e-10 s. The last two values are frequencies in Hz matching the range
// named in the note; the illustrative sets leave them out. Ids must stay distinct, or the later
// entry could not be found.
constexpr std::array kMaterials = {
    ReferenceMaterial{"water-25", "Voda 25 °C", 78.39, 5.085, 8.272e-12, 0.0, 1.0, "Debye",
                      "U. Kaatze, J. Chem. Eng. Data 34 (1989) 371, measured 1.1 to 57 GHz: the values of its "
                      "correlation at 25 °C, eps_s 78.39, eps_inf 5.085, tau 8.272 ps (not the table row "
                      "78.36 / 5.2 / 8.27 ps)",
                      1.1e9, 57e9},
    ReferenceMaterial{"ethanediol-25", "Ethandiol 25 °C", 40.75, 4.70, TauOfRelaxationFrequency(1.190e9), 0.0, 0.859,
                      "Cole-Davidson",
                      "A. P. Gregory, R. N. Clarke, NPL Report MAT 23 (2012), tables up to 5 GHz: eps_s 40.75, "
                      "eps_inf 4.70, fr 1.190 GHz, beta 0.859",
                      0.0, 5e9},
    ReferenceMaterial{"example-cole-cole", "Příklad Cole-Cole", 12.0, 3.0, 1.0e-4, 0.25, 1.0, "Cole-Cole",
                      "illustrative set of this program, not a measured material (alpha > 0)"},
    ReferenceMaterial{"example-hn", "Příklad H-N", 25.0, 4.0, 2.0e-6, 0.2, 0.6, "Havriliak-Negami",
                      "illustrative set of this program, not a measured material (alpha > 0, beta < 1)"},
};
}  // namespace

std::span<const ReferenceMaterial> ReferenceMaterials() { return kMaterials; }

// The id must match exactly, including case; an unknown one gives nullptr, which the caller has to
// test for.
const ReferenceMaterial* FindReferenceMaterial(std::string_view id) {
  for (const auto& material : kMaterials) {
    if (material.id == id) return &material;
  }
  return nullptr;
}

}  // namespace kvt
