/*
 * Holds an exclusive flock on an opened folder from construction to destruction, polling for it
 * until a deadline.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace kvt {

FolderLock::FolderLock(const std::filesystem::path& folder, int waitMs) {
  do {
    handle_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (handle_ < 0 && errno == EINTR);
  if (handle_ < 0) throw std::runtime_error(folder.string() + ": cannot be opened: " + std::strerror(errno));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // Non-blocking tries let the wait end at the deadline. The first try comes before the time
  // check, so waitMs 0 still gets a free lock.
  while (::flock(handle_, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once: the calls below, close among them, may change errno.
    const int error = errno;
    if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      ::close(handle_);
      throw std::runtime_error(folder.string() +
                               (error == EWOULDBLOCK
                                    ? ": is in use by another program (waited " + std::to_string(waitMs / 1000) +
                                          " s); nothing was written, try again"
                                    : std::string(": cannot be locked: ") + std::strerror(error)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Closing the descriptor gives up the lock, so there is no separate unlock.
FolderLock::~FolderLock() { ::close(handle_); }

}  // namespace kvt
