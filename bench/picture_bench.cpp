// The pictures' cost: the evaluation's two diagrams (as the report draws
// them) made into the snapshot PNG, the kitty frame's PNG, and the report's
// print picture; beside them the 8-bit encodings written before (level 6 for
// snapshots, level 1 for kitty frames), as the baseline. Each reports the
// bytes it made.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "cli/report_pictures.h"
#include "diagram/diagram_fixture.h"
#include "platform/framebuffer_png.h"
#include "platform/screen_picture.h"
#include "png_guard.h"
#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_limits.h"
#include "relaxation/hn_model.h"

namespace {

using namespace kvt;

// The limits, the alpha/beta search and the drawing run once in the process, on the first call;
// later calls return the same two pictures, so all the benchmarks below encode identical pixels.
const ReportPictures& Diagrams() {
  static const ReportPictures pictures = [] {
    const MaterialPoints rows = test::FixtureRows();
    const RelaxationLimits limits = FindRelaxationLimits(rows);
    // Row 10 of the fixture serves as the reading from which alpha and beta are searched.
    const HnParameters hn = SolveAlphaBeta(rows[10].epsReal, rows[10].epsImag, limits.epsStatic, limits.epsInfinity);
    const ModelCurve model =
        ComputeModelCurve(rows, limits.epsStatic, limits.epsInfinity, test::kFixtureTau, hn.alpha, hn.beta);
    return DrawReportPictures("Sklo 20 %", rows, hn, model);
  }();
  return pictures;
}

// Argument 0 picks the reading diagram, any other value the comparison; Label tests the argument
// the same way, so the two must change together.
const Screen& Diagram(const benchmark::State& bench) {
  return bench.range(0) == 0 ? Diagrams().reading : Diagrams().comparison;
}

// A plain counter, neither a rate nor an average: it shows the size passed in, which the callers
// take from their last iteration.
void Label(benchmark::State& bench, std::size_t bytes) {
  bench.counters["bytes"] = static_cast<double>(bytes);
  bench.SetLabel(bench.range(0) == 0 ? "reading" : "comparison");
}

// The encoding written before: one byte a pixel, the default filters.
std::string EightBitPng(const Screen& screen, int level) {
  std::string out;
  // With no error handler given, libpng's own one jumps to the struct's jump buffer, which
  // RunPngWork sets before it starts the work.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The structs and the output string are made outside the work, so they are still reachable when
  // libpng abandons it halfway.
  const bool made = RunPngWork(png, [&] {
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
          static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    // Z_DEFAULT_COMPRESSION is -1, which zlib takes as level 6; Z_BEST_SPEED is 1.
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, Screen::Width, Screen::Height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
      const Rgb8 c = screen.ShownColor(static_cast<std::uint8_t>(i));
      palette[i] = {c.red, c.green, c.blue};
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    // The pixels go in unconverted as palette indices, so each has to be below 16, and row y
    // starts at y * Width with no padding between rows.
    for (int y = 0; y < Screen::Height; ++y) png_write_row(png, screen.pixels.data() + y * Screen::Width);
    png_write_end(png, info);
  });
  // Runs after success and failure alike, ahead of the throw, so that a failed encoding does not
  // leak the structs.
  png_destroy_write_struct(&png, &info);
  if (!made) throw std::runtime_error("the PNG picture could not be made");
  return out;
}

void BM_SnapshotPng(benchmark::State& bench) {
  std::size_t bytes = 0;
  for (auto _ : bench) bytes = EncodeFramebufferPng(Diagram(bench)).size();
  Label(bench, bytes);
}
BENCHMARK(BM_SnapshotPng)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SnapshotPngBefore(benchmark::State& bench) {
  std::size_t bytes = 0;
  for (auto _ : bench) bytes = EightBitPng(Diagram(bench), Z_DEFAULT_COMPRESSION).size();
  Label(bench, bytes);
}
BENCHMARK(BM_SnapshotPngBefore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Times the same call as BM_SnapshotPng; what differs is the baseline to read it against, level 1
// here.
void BM_KittyFramePng(benchmark::State& bench) {
  std::size_t bytes = 0;
  for (auto _ : bench) bytes = EncodeFramebufferPng(Diagram(bench)).size();
  Label(bench, bytes);
}
BENCHMARK(BM_KittyFramePng)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_KittyFramePngBefore(benchmark::State& bench) {
  std::size_t bytes = 0;
  for (auto _ : bench) bytes = EightBitPng(Diagram(bench), Z_BEST_SPEED).size();
  Label(bench, bytes);
}
BENCHMARK(BM_KittyFramePngBefore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The report's print picture (1280x960 on white) written to a file, and the
// same picture through the writer of any picture (a screenshot's).
void BM_PrintPicturePng(benchmark::State& bench) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kvt-picture-bench-print.png";
  for (auto _ : bench) WritePrintPictureFile(Diagram(bench), file);
  // The size has to be read before the file is removed.
  Label(bench, std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_PrintPicturePng)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PicturePng(benchmark::State& bench) {
  // Made ahead of the loop, so only the writing is timed, whereas BM_PrintPicturePng starts from
  // the screen in each iteration.
  const ScreenPicture picture = PrintPicture(Diagram(bench));
  long bytes = 0;
  for (auto _ : bench) {
    std::FILE* out = std::tmpfile();
    WritePicturePng(picture, out, "print");
    // A new temporary file starts at position 0, so the position after writing is the byte count;
    // it must be taken before fclose, which also deletes the file.
    bytes = std::ftell(out);
    std::fclose(out);
  }
  Label(bench, static_cast<std::size_t>(bytes));
}
BENCHMARK(BM_PicturePng)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
