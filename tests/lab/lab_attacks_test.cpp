// The lab file under the attacks the data file stands: two writers at once, a
// writer killed in the middle of a transaction, a full disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lab/lab_file.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;

// The frequency is 10^(i/2000), so it rises strictly from 1 and reaches 10 at i = 2000. The added
// 3 and 1 keep both denominators above zero, so every row is finite and distinct.
Measurement Rows(const std::string& sample, int rows) {
  Measurement m;
  m.sample = sample;
  m.temperatureK = 300.0;
  m.sourceName = sample + ".txt";
  m.sourceHash = std::string(64, 'b');
  for (int i = 0; i < rows; ++i) m.rows.push_back({std::pow(10.0, i / 2000.0), 3.0 + 1.0 / (i + 3), 0.1 / (i + 1)});
  return m;
}

// Runs `child` in a forked process; its exit code (-signal when killed).
template <typename Child>
pid_t Fork(Child child) {
  // The child runs on a copy of the test's memory and leaves by _exit, so it neither returns into
  // the test runner nor runs the destructors of the ScratchFolder it inherited. An exception ends
  // it with code 1.
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 0;
    try {
      child();
    } catch (const std::exception& error) {
      (void)!::write(2, error.what(), std::strlen(error.what()));
      code = 1;
    }
    ::_exit(code);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit codes are 0 to 255, so a negative result can only mean a signal: SIGKILL comes back as
  // -9.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Every measurement the file lists holds as many rows as it was given.
void ExpectWhole(const fs::path& file, std::size_t rowsEach) {
  const LabFile lab = LabFile::Open(file, LabFile::Access::Read);
  for (const LabEntry& entry : lab.List()) {
    // The row count kept with the entry and the rows actually read back are checked separately, as
    // a torn write could leave them at odds.
    EXPECT_EQ(static_cast<std::size_t>(entry.rowCount), rowsEach) << entry.id;
    EXPECT_EQ(lab.Get(entry.id)->measurement.rows.size(), rowsEach) << entry.id;
  }
}

TEST(LabAttacks, TwoWritersAtOnceBothLandEveryMeasurement) {
  test::ScratchFolder folder;
  const fs::path file = folder / "lab.sqlite";
  // The file is made before the fork, and the temporary is gone by then: an SQLite connection must
  // not be carried into a child.
  LabFile::Open(file, LabFile::Access::Write);
  constexpr int kWriters = 6, kEach = 8;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(Fork([&] {
      for (int i = 0; i < kEach; ++i) {
        // Each round opens the file anew, so the writers compete in opening as well as in adding.
        LabFile::Open(file, LabFile::Access::Write).Add(Rows("W" + std::to_string(w), 200));
      }
    }));
  }
  for (const pid_t writer : writers) EXPECT_EQ(WaitFor(writer), 0) << "no writer is refused for another's turn";
  const std::vector<LabEntry> entries = LabFile::Open(file, LabFile::Access::Read).List();
  EXPECT_EQ(entries.size(), static_cast<std::size_t>(kWriters * kEach));
  std::set<std::int64_t> ids;
  for (const LabEntry& entry : entries) ids.insert(entry.id);
  EXPECT_EQ(ids.size(), entries.size());
  ExpectWhole(file, 200);
}

TEST(LabAttacks, AWriterKilledInATransactionLeavesTheFileAsBeforeOrAfter) {
  test::ScratchFolder folder;
  const fs::path file = folder / "lab.sqlite";
  LabFile::Open(file, LabFile::Access::Write).Add(Rows("first", 5000));
  for (const int afterMs : {1, 5, 20, 60}) {
    SCOPED_TRACE(afterMs);
    const pid_t writer = Fork([&] {
      LabFile lab = LabFile::Open(file, LabFile::Access::Write);
      // Only the kill ends this loop. Each Add brings two measurements in one call.
      for (;;) lab.Add({Rows("killed", 5000), Rows("killed", 5000)});
    });
    ::usleep(static_cast<useconds_t>(afterMs) * 1000);
    ::kill(writer, SIGKILL);
    EXPECT_EQ(WaitFor(writer), -SIGKILL);
    ExpectWhole(file, 5000);
    const LabFile lab = LabFile::Open(file, LabFile::Access::Write);  // checks the file (quick_check)
    // One measurement was there at first and pairs follow, so the count is 1 + 2n. An even count
    // would mean half a pair had landed.
    EXPECT_EQ(lab.List().size() % 2, 1u) << "the pairs land together";
  }
}

TEST(LabAttacks, AFullDiskIsReportedAndLeavesTheFileAsItWas) {
  test::ScratchFolder folder;
  const fs::path file = folder / "lab.sqlite";
  LabFile::Open(file, LabFile::Access::Write).Add(Rows("kept", 100));
  const std::uintmax_t size = fs::file_size(file);
  // The writer may grow no file past what is there now: its writes fail as
  // on a full disk.
  const pid_t writer = Fork([&] {
    // By default SIGXFSZ kills the process at the limit; ignored, it lets the write fail with an
    // error that can be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit leaves 4096 bytes of growth, while 20000 rows of three doubles need about 480000.
    // It is set in the child, so the parent can still write.
    const rlimit limit{size + 4096, size + 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    LabFile lab = LabFile::Open(file, LabFile::Access::Write);
    try {
      lab.Add(Rows("too big", 20000));
    } catch (const LabFileError& error) {
      // Code 3 means the message starts with the file's path, 4 that it does not. An Add that
      // succeeds ends in 0, and another exception in 1.
      const std::string text = error.what();
      ::_exit(text.find(file.string()) == 0 ? 3 : 4);
    }
  });
  EXPECT_EQ(WaitFor(writer), 3) << "the failure is reported, naming the file";
  const std::vector<LabEntry> entries = LabFile::Open(file, LabFile::Access::Write).List();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].sample, "kept");
  ExpectWhole(file, 100);
}

}  // namespace
}  // namespace kvt
