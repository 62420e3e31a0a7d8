// Runs a piece of a test in a child process as another user, so that a test
// run by root can also see what an ordinary user meets.
#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <functional>
#include <string>

namespace kvt::test {

// Runs `work` in a child process as `uid` (root switches to it), with files
// limited to `fileLimit` bytes; what it threw ("refused: …"), "" when
// nothing, with " exit N" added when the child did not end normally.
inline std::string InChildAs(uid_t uid, const std::function<void()>& work, rlim_t fileLimit = RLIM_INFINITY) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    std::string answer;
    if (uid != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)) {
      answer = "cannot become the user";
    } else {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{fileLimit, fileLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      try {
        work();
      } catch (const std::exception& error) {
        answer = std::string("refused: ") + error.what();
      }
    }
    ::alarm(0);
    (void)!::write(pipe[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer += " exit " + std::to_string(status);
  return answer;
}

}  // namespace kvt::test
