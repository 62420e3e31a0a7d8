// Runs the kvt program in a scratch folder and captures what it prints.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_folder.h"

namespace kvt::test {

// Runs the built kvt through the shell inside a scratch folder that lives as long as its
// KvtInFolder, so files written beforehand, or left by one run, are there for the next.
struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class KvtInFolder {
 public:
  ProcessResult Run(const std::string& arguments) {
    // The arguments go in unquoted: the shell splits and expands them.
    const std::string command = "cd '" + folder_.path().string() + "' && '" + std::string(KVT_BINARY_DIR) + "/kvt' " +
                                arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    // -1 means the shell did not exit normally. Each run overwrites out.txt and err.txt; the
    // result holds copies.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read("out.txt"), Read("err.txt")};
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(folder_.path() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(folder_.path() / name, std::ios::binary) << content;
  }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  ScratchFolder folder_;
};

}  // namespace kvt::test
