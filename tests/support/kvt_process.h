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
  // The messages are English unless `locale` names another (cs_CZ.UTF-8),
  // whatever the environment of the tests.
  ProcessResult Run(const std::string& arguments, const std::string& locale = "C.UTF-8") {
    const std::string command = "cd '" + folder_.path().string() +
                                "' && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_NUMERIC LANG='" + locale + "' '" +
                                std::string(KVT_BINARY_DIR) + "/kvt' " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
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
