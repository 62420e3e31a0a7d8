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
  std::string_view source;
};

std::span<const ReferenceMaterial> ReferenceMaterials();

// nullptr when no material has that id.
const ReferenceMaterial* FindReferenceMaterial(std::string_view id);

}  // namespace kvt
