// A program run in a tmux pane of a private tmux server, for tests of the
// terminal back end as a user sees it: keys go in with send-keys, the screen
// comes out with capture-pane. Needs no terminal of its own (works in CI).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace kvt::test {

// One cell of a captured pane: its character and colours as SGR spells them
// ("2;r;g;b" for 24-bit, "5;n" for a palette entry, "" for the default).
struct CapturedCell {
  std::string glyph = " ";
  std::string foreground;
  std::string background;
};

inline std::string Rgb(int red, int green, int blue) {
  return "2;" + std::to_string(red) + ';' + std::to_string(green) + ';' + std::to_string(blue);
}

// The cells of `capture-pane -p -e` output. Colours carry over from cell to
// cell and line to line, as tmux writes them.
inline std::vector<std::vector<CapturedCell>> ParseCapture(const std::string& text, int columns, int rows) {
  std::vector<std::vector<CapturedCell>> cells(static_cast<std::size_t>(rows),
                                               std::vector<CapturedCell>(static_cast<std::size_t>(columns)));
  std::string foreground, background;
  int row = 0, column = 0;
  std::size_t i = 0;
  while (i < text.size() && row < rows) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++row;
      column = 0;
      ++i;
    } else if (byte == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == ';')) ++end;
      std::vector<int> p;
      std::string number;
      for (std::size_t k = i + 2; k <= end && k < text.size(); ++k) {
        if (k == end || text[k] == ';') {
          p.push_back(number.empty() ? 0 : std::stoi(number));
          number.clear();
        } else {
          number += text[k];
        }
      }
      if (end < text.size() && text[end] == 'm') {
        for (std::size_t k = 0; k < p.size(); ++k) {
          const int n = p[k];
          if (n == 0) {
            foreground.clear();
            background.clear();
          } else if ((n == 38 || n == 48) && k + 1 < p.size()) {
            std::string& target = n == 38 ? foreground : background;
            if (p[k + 1] == 2 && k + 4 < p.size()) {
              target = Rgb(p[k + 2], p[k + 3], p[k + 4]);
              k += 4;
            } else if (p[k + 1] == 5 && k + 2 < p.size()) {
              target = "5;" + std::to_string(p[k + 2]);
              k += 2;
            }
          } else if (n == 39) {
            foreground.clear();
          } else if (n == 49) {
            background.clear();
          } else if (n >= 30 && n <= 37) {
            foreground = "5;" + std::to_string(n - 30);
          } else if (n >= 40 && n <= 47) {
            background = "5;" + std::to_string(n - 40);
          } else if (n >= 90 && n <= 97) {
            foreground = "5;" + std::to_string(n - 90 + 8);
          } else if (n >= 100 && n <= 107) {
            background = "5;" + std::to_string(n - 100 + 8);
          }
        }
      }
      i = end + 1;
    } else {
      std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      if (column < columns) {
        cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = {text.substr(i, length), foreground,
                                                                                  background};
      }
      ++column;
      i += length;
    }
  }
  return cells;
}

class TmuxPane {
 public:
  // Runs `command` with sh in `folder`, in a pane of columns x rows cells.
  TmuxPane(const std::filesystem::path& folder, const std::string& command, int columns, int rows)
      : socket_("kvt-test-" + std::to_string(::getpid()) + "-" + std::to_string(NextNumber())),
        config_(folder / "tmux.conf"),
        columns_(columns),
        rows_(rows) {
    std::ofstream(config_) << "set -g remain-on-exit on\n"
                              "set -g status off\n"
                              "set -g default-terminal xterm-256color\n";
    Tmux("new-session -d -s kvt -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -c " +
         Quote(folder.string()) + ' ' + Quote(command));
    socketPath_ = Format("#{socket_path}");
  }
  ~TmuxPane() {
    Tmux("kill-server");
    std::error_code ignored;
    if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ignored);
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  static std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }

  // What the pane shows now.
  std::string Text() const { return Tmux("capture-pane -p -t kvt"); }
  // What it shows with the lines scrolled off above it (tmux scrolls when it
  // marks a pane dead).
  std::string TextWithHistory() const { return Tmux("capture-pane -p -S - -t kvt"); }
  std::vector<std::vector<CapturedCell>> Cells() const {
    return ParseCapture(Tmux("capture-pane -p -e -N -t kvt"), columns_, rows_);
  }
  // Row `row` (0-based) of the pane as UTF-8, padded to the pane's width.
  std::string Row(int row) const {
    std::string out;
    const auto cells = Cells();
    for (const CapturedCell& cell : cells[static_cast<std::size_t>(row)]) out += cell.glyph;
    return out;
  }

  void SendKeys(const std::string& keys) { Tmux("send-keys -t kvt " + keys); }
  void Resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    Tmux("resize-window -t kvt -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  std::string Format(const std::string& format) const {
    std::string out = Tmux("display-message -p -t kvt " + Quote(format));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  bool Dead() const { return Format("#{pane_dead}") == "1"; }

  // Polls until `done` holds; false after the timeout.
  static bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }
  bool WaitForText(const std::string& text) const {
    return WaitUntil([&] { return TextWithHistory().find(text) != std::string::npos; });
  }

 private:
  static int NextNumber() {
    static int number = 0;
    return ++number;
  }

  std::string Tmux(const std::string& arguments) const {
    const std::string command =
        "env -u TMUX LANG=C.UTF-8 tmux -u -L " + socket_ + " -f " + Quote(config_.string()) + ' ' + arguments + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t count;
      while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, count);
      ::pclose(pipe);
    }
    return out;
  }

  std::string socket_;
  std::filesystem::path config_;
  std::filesystem::path socketPath_;
  int columns_;
  int rows_;
};

}  // namespace kvt::test
