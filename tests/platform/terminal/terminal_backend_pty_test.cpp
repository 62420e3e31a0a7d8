// The terminal back end against a terminal played by the test through a
// pseudo-terminal: one that announces sixel graphics gets the graphics screen
// as one sixel image, one that answers the kitty graphics query a kitty image,
// any other braille.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

namespace kvt {
namespace {

const std::string kProbe = KVT_TERMINAL_PROBE;

class PlayedTerminal {
 public:
  // Starts the probe on a pseudo-terminal of 100x30 cells, 10x20 pixels each.
  PlayedTerminal() {
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    size.ws_xpixel = 1000;
    size.ws_ypixel = 600;
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("COLORTERM", "truecolor", 1);
      unsetenv("LC_ALL");
      execl(kProbe.c_str(), kProbe.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PlayedTerminal() {
    if (child_ > 0 && !ended_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool started() const { return child_ > 0; }

  // Reads what the program writes until `text` has come; what was read since
  // the last Mark() is in output().
  bool ReadUntil(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (output_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[65536];
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
  }
  // Starts a new stretch of output for ReadUntil and output().
  void Mark() { output_.clear(); }
  const std::string& output() const { return output_; }

  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The terminal's window takes a new size (the program gets SIGWINCH).
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  }

  int Wait() {
    // What the program still writes is read, so that it never blocks on a full terminal.
    char buffer[65536];
    for (pollfd ready{master_, POLLIN, 0}; poll(&ready, 1, 15000) > 0 && read(master_, buffer, sizeof buffer) > 0;) {
    }
    int status = 0;
    waitpid(child_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int master_ = -1;
  pid_t child_ = -1;
  bool ended_ = false;
  std::string output_;
};

TEST(TerminalBackendInAPty, ATerminalThatAnnouncesSixelsGetsGraphicsAsOneImageAtTheCentre) {
  PlayedTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.ReadUntil("\x1b[c")) << "the program asks what the terminal is";
  terminal.Type("\x1b[?62;4;22c");
  ASSERT_TRUE(terminal.ReadUntil("Řádek pod názvem"));

  terminal.Mark();
  terminal.Type(" ");
  ASSERT_TRUE(terminal.ReadUntil("\x1b\\")) << "a whole sixel image";
  const std::string& out = terminal.output();
  // 640x480 pixels are 64x24 cells of 10x20 pixels: at column 18, row 3.
  EXPECT_NE(out.find("\x1b[4;19H\x1bP9;1q\"1;1;640;480"), std::string::npos);
  EXPECT_EQ(out.find("\u2580"), std::string::npos) << "no half blocks";

  terminal.Mark();
  terminal.Type(" ");
  ASSERT_TRUE(terminal.ReadUntil("Zpět v textu"));
  EXPECT_NE(terminal.output().find("\x1b[H\x1b[2J"), std::string::npos) << "the image is cleared away";
  terminal.Type(" ");
  EXPECT_EQ(terminal.Wait(), 0);
}

TEST(TerminalBackendInAPty, WithoutSixelsOrKittyImagesTheGraphicsAreBraille) {
  PlayedTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.ReadUntil("\x1b[c"));
  terminal.Type("\x1b[?1;2c");  // a VT100
  ASSERT_TRUE(terminal.ReadUntil("Řádek pod názvem"));
  terminal.Mark();
  terminal.Type(" ");
  // The white line on pixel row 241 of 480: dot row 120 of the 160 (40 cell
  // rows of four), the first of cell row 30 of the picture, which starts at row 0.
  ASSERT_TRUE(terminal.ReadUntil("\u2809"));
  EXPECT_EQ(terminal.output().find("\x1bP"), std::string::npos);
  EXPECT_EQ(terminal.output().find("\x1b_G"), std::string::npos);
  terminal.Type("  ");
  EXPECT_EQ(terminal.Wait(), 0);
}

TEST(TerminalBackendInAPty, ATerminalThatAnswersTheKittyQueryGetsOneImageReplacedInPlace) {
  PlayedTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.ReadUntil("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c"))
      << "the graphics query before the attributes";
  terminal.Type("\x1b_Gi=31;OK\x1b\\\x1b[?62;22c");
  ASSERT_TRUE(terminal.ReadUntil("Řádek pod názvem"));

  terminal.Mark();
  terminal.Type(" ");
  ASSERT_TRUE(terminal.ReadUntil("m=0;")) << "a whole image";
  ASSERT_TRUE(terminal.ReadUntil("\x1b\\"));
  const std::string& out = terminal.output();
  // 100x30 cells of 10x20 pixels: 4:3 in 1000x600 is 800x600, 80x30 cells from column 10.
  const std::string start = "\x1b[1;11H\x1b_Ga=T,f=100,i=1,p=1,q=2,C=1,c=80,r=30,";
  const auto at = out.find(start);
  ASSERT_NE(at, std::string::npos) << out.substr(0, 200);
  EXPECT_EQ(out.substr(at + start.size() + 4, 12), "iVBORw0KGgoA") << "a PNG";
  EXPECT_EQ(out.find("\u2580"), std::string::npos);
  EXPECT_EQ(out.find("\u2809"), std::string::npos);

  terminal.Mark();
  terminal.Type(" ");
  ASSERT_TRUE(terminal.ReadUntil("Zpět v textu"));
  EXPECT_NE(terminal.output().find("\x1b_Ga=d,d=I,i=1,q=2\x1b\\"), std::string::npos) << "the image taken away";
  terminal.Type(" ");
  EXPECT_EQ(terminal.Wait(), 0);
}

TEST(TerminalBackendInAPty, AHugeTerminalIsDrawnAtTheLargestSizeWithANote) {
  PlayedTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.ReadUntil("\x1b[c"));
  terminal.Type("\x1b[?1;2c");
  ASSERT_TRUE(terminal.ReadUntil("Řádek pod názvem"));
  terminal.Mark();
  terminal.Resize(65535, 65535);
  ASSERT_TRUE(terminal.ReadUntil("1000 × 500 znaků; program kreslí jen do této plochy."));
  EXPECT_NE(terminal.output().find("\x1b[500;1H"), std::string::npos) << "the note in the last row drawn";
  EXPECT_EQ(terminal.output().find("\x1b[501;"), std::string::npos) << "nothing below it";
  terminal.Mark();
  terminal.Type(" ");
  ASSERT_TRUE(terminal.ReadUntil("\u2809")) << "the graphics too";
  terminal.Type(" ");
  ASSERT_TRUE(terminal.ReadUntil("Zpět v textu"));
  terminal.Type(" ");
  EXPECT_EQ(terminal.Wait(), 0);
}

}  // namespace
}  // namespace kvt
