// The program's files in the browser: the files in memory, written back to
// the page's storage when a folder is flushed, and the page's lock around a
// rewrite (kvt-page.js does the storage's side).
#include <emscripten.h>

#include <system_error>

#include "platform/web/browser_file_system.h"

// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_ASYNC_JS(int, kvt_page_persist, (), { return await kvtPage.persist(); });
EM_ASYNC_JS(int, kvt_page_lock, (), { return await kvtPage.lock(); });
EM_JS(void, kvt_page_unlock, (), { kvtPage.unlock(); });
// clang-format on

namespace kvt {

FileSystem& SystemFileSystem() {
  static BrowserFileSystem files(
      PosixFiles(),
      [] { return kvt_page_persist() == 0 ? std::error_code{} : std::make_error_code(std::errc::io_error); },
      [] {
        // 2: another tab held the lock too long; 1: the storage did not answer.
        const int answer = kvt_page_lock();
        if (answer != 0) kvt_page_unlock();  // nothing goes on under it
        return answer == 0   ? std::error_code{}
               : answer == 2 ? std::make_error_code(std::errc::resource_unavailable_try_again)
                             : std::make_error_code(std::errc::io_error);
      },
      [] { kvt_page_unlock(); });
  return files;
}

}  // namespace kvt
