// The store's operations on a full data file of 20 materials: on disk (with
// the swap file's flushes), and the same work on bytes in memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "store/material_file.h"
#include "store/material_text.h"
#include "store/row_writer.h"

namespace {

// Points are numbered from 1. The values depend on both `i` and the row, so materials differ:
// material 2 has 1002, about 2.143 and about 1.167 in its first row.
kvt::Material Numbered(int i) {
  kvt::Material material{"Material " + std::to_string(i), {}};
  for (int r = 1; r <= kvt::RowsPerMaterial; ++r) {
    material.points[r] = {1000.0 * r + i, 2.0 + r / 7.0, 0.5 + i / 3.0};
  }
  return material;
}

// The formatted texts are joined with nothing added between them. The disk and the in-memory
// benchmarks both start from these bytes, which makes their times comparable.
std::string FullFile() {
  std::string bytes;
  for (int i = 1; i <= kvt::MaxMaterials; ++i) {
    const kvt::Material material = Numbered(i);
    bytes += kvt::FormatMaterial(material.name, material.points);
  }
  return bytes;
}

// A data file of 20 materials in a folder of its own, removed afterwards.
class FullDataFile {
 public:
  FullDataFile() {
    // The process id keeps two benchmark processes running at once out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("kvt-store-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    store.DataFile = folder_ / "KVT.DAT";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the store opens it. Binary mode keeps the bytes exactly as
    // formatted.
    std::ofstream(store.DataFile, std::ios::binary) << FullFile();
  }
  ~FullDataFile() { std::filesystem::remove_all(folder_); }

  kvt::MaterialStore store;

 private:
  std::filesystem::path folder_;
};

void BM_CountMaterials(benchmark::State& state) {
  FullDataFile file;
  for (auto _ : state) benchmark::DoNotOptimize(kvt::CountMaterials(file.store));
}
BENCHMARK(BM_CountMaterials);

void BM_LoadMaterialNames(benchmark::State& state) {
  FullDataFile file;
  for (auto _ : state) {
    kvt::LoadMaterialNames(file.store);
    benchmark::DoNotOptimize(file.store.MaterialNames);
  }
}
BENCHMARK(BM_LoadMaterialNames);

void BM_LoadMaterialPoints(benchmark::State& state) {
  FullDataFile file;
  // Arguments 1 and 20 pick the first and the last material, to show what the position in the file
  // costs.
  const int k = static_cast<int>(state.range(0));
  for (auto _ : state) {
    kvt::LoadMaterialPoints(file.store, k);
    benchmark::DoNotOptimize(file.store.CurrentPoints);
  }
}
BENCHMARK(BM_LoadMaterialPoints)->Arg(1)->Arg(20);

void BM_ReplaceMaterial(benchmark::State& state) {
  FullDataFile file;
  const int k = static_cast<int>(state.range(0));
  // `ReplaceMaterial` is given just the store and a number, so the name and points are loaded into
  // the store beforehand. They are those of material `k` itself, so the passes repeat the same
  // replacement.
  kvt::LoadMaterialNames(file.store);
  kvt::LoadMaterialPoints(file.store, k);
  for (auto _ : state) kvt::ReplaceMaterial(file.store, k);
}
BENCHMARK(BM_ReplaceMaterial)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_CountHeaderLinesInMemory(benchmark::State& state) {
  const std::string bytes = FullFile();
  for (auto _ : state) benchmark::DoNotOptimize(kvt::CountHeaderLines(bytes));
  // Iterations times the text's size lets the library report bytes per second.
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_CountHeaderLinesInMemory);

void BM_ReadMaterialPointsInMemory(benchmark::State& state) {
  const std::string bytes = FullFile();
  for (auto _ : state) benchmark::DoNotOptimize(kvt::ReadMaterialPoints(bytes, 20, "KVT.DAT"));
}
BENCHMARK(BM_ReadMaterialPointsInMemory);

void BM_ReplaceMaterialInMemory(benchmark::State& state) {
  const std::string bytes = FullFile();
  // Number 99 is beyond those in the file, so the new material differs from the one at place 10.
  // `bytes` is const, so each pass edits the same original text.
  const kvt::Material material = Numbered(99);
  for (auto _ : state) {
    benchmark::DoNotOptimize(kvt::ReplaceMaterialInText(bytes, 10, material, "KVT.DAT"));
  }
}
BENCHMARK(BM_ReplaceMaterialInMemory);

}  // namespace
