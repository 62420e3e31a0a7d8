/*
 * Checks how CheckUpload classes the bytes of a data file: fine to read, UTF-8, UTF-16 or binary.
 * A table of short byte strings probes the borders between these answers, and the last test puts
 * the example data file through the same check.
 */
#include "platform/web/upload_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace kvt {
namespace {

struct UploadCase {
  const char* name;
  // A std::string, since some cases hold NUL bytes; their literals need the s suffix, without
  // which OneNul would end before its NUL and be plain text.
  std::string bytes;
  UploadProblem expected;
};
void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }

class UploadTest : public ::testing::TestWithParam<UploadCase> {};

TEST_P(UploadTest, TellsWhatTheReaderWouldMisread) { EXPECT_EQ(CheckUpload(GetParam().bytes), GetParam().expected); }

using namespace std::string_literals;
// A UTF-8 mark alone does not decide: before pure ASCII the answer is still None, while with "ε"
// after it the answer is Utf8.
INSTANTIATE_TEST_SUITE_P(
    Files, UploadTest,
    ::testing::Values(
        UploadCase{"DosText", "[Voda]\r\n 1E9 78.1 4\r\n", UploadProblem::None},
        // Code page 852: "Měď" and "ěá", which as bytes are D8 64 D4 and D8 A0 (a UTF-8 pair, but Arabic).
        UploadCase{"CodePage852Letters", "[M\xD8\x64\xD4 \xD8\xA0]\r\n", UploadProblem::None},
        UploadCase{"DosEndOfFile", "[Voda]\r\n\x1A", UploadProblem::None}, UploadCase{"Empty", "", UploadProblem::None},
        UploadCase{"Utf8Czech", "[Křemík 25 °C]\r\n 1E9 3 1\r\n", UploadProblem::Utf8},
        UploadCase{"Utf8WithMark", "\xEF\xBB\xBF[ε voda]\n", UploadProblem::Utf8},
        UploadCase{"Utf8MarkOnAsciiText", "\xEF\xBB\xBF[Voda]\r\n", UploadProblem::None},
        UploadCase{"Utf16LittleEndianMark", "\xFF\xFE[\0V\0"s, UploadProblem::Utf16},
        UploadCase{"Utf16BigEndianWithoutMark", "\0[\0V\0o\0d\0a\0]"s, UploadProblem::Utf16},
        UploadCase{"PngPicture", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, UploadProblem::Binary},
        UploadCase{"OneNul", "[Voda]\r\n\0"s, UploadProblem::Binary}));

TEST(Upload, TheExampleDataFileIsFine) {
  const auto examples = (std::filesystem::path(KVT_TEST_DATA_DIR) / "../../../../examples").lexically_normal();
  std::ifstream in(examples / "KVT.DAT", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // Empty input also gives None, so without this line a file that failed to open would pass.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(CheckUpload(bytes), UploadProblem::None);
}

}  // namespace
}  // namespace kvt
