// A command's read of one material while another program rewrites the file
// again and again: it reads again instead of giving up.
#include "classroom/material_source.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "store/data_file_io.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

TEST(MaterialSource, AReadUnderARewritingWriterFindsOneWholeFile) {
  const std::filesystem::path fixtures =
      std::filesystem::path(KVT_TEST_DATA_DIR).parent_path().parent_path() / "store/data";
  const std::string three = test::ReadBytes(fixtures / "three.dat");
  const std::string appended = test::ReadBytes(fixtures / "three_append.dat");
  test::ScratchFolder folder;
  const std::filesystem::path file = folder / "KVT.DAT";
  test::WriteBytes(file, three);
  const pid_t writer = ::fork();
  if (writer == 0) {
    for (int i = 0;; ++i) ReplaceFileContent(PosixFiles(), file, i % 2 == 0 ? appended : three);
  }
  while (test::ReadBytes(file) == three) {
  }  // the writer has begun
  int failures = 0;
  for (int read = 0; read < 2000; ++read) {
    try {
      const LoadedMaterial material = LoadMaterialFor(file, "2");
      EXPECT_EQ(material.number, 2);
    } catch (const std::exception& error) {
      ++failures;
      ADD_FAILURE() << error.what();
    }
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace kvt
