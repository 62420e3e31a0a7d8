// Materials with published relaxation parameters, and illustrative sets of
// our own, from which `kvt generate` makes exercise data.
#pragma once

#include <span>
#include <string_view>

namespace kvt {

struct ReferenceMaterial {
  std::string_view id;
  std::string_view name;  // UTF-8, at most 20 characters
  double epsStatic;
  double epsInfinity;
  double tau;  // s
  double alpha;
  double beta;
  std::string_view model;
  std::string_view source;  // the work, and which of its figures are used
  // The frequencies the source covers (Hz); the default range stays within
  // them. 0: not limited on that side.
  double coveredMin = 0.0;
  double coveredMax = 0.0;
};

std::span<const ReferenceMaterial> ReferenceMaterials();

// nullptr when no material has that id.
const ReferenceMaterial* FindReferenceMaterial(std::string_view id);

}  // namespace kvt
