#include "platform/message_language.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#if __has_include(<libintl.h>) && !defined(__EMSCRIPTEN__)
#include <libintl.h>
#define KVT_HAS_GETTEXT 1
#endif

#ifndef KVT_LOCALEDIR
#define KVT_LOCALEDIR "/usr/share/locale"
#endif

namespace kvt {

namespace {

// The first of the variables that is set and not empty.
std::string FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool IsCzech(const std::string& locale) {
  return locale == "cs" || locale.starts_with("cs_") || locale.starts_with("cs.");
}

#ifdef KVT_HAS_GETTEXT
std::string CatalogueFolder() {
  namespace fs = std::filesystem;
  if (const char* given = std::getenv("KVT_LOCALEDIR"); given != nullptr && *given != '\0') return given;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    for (const fs::path& folder :
         {program.parent_path() / ".." / "share" / "locale", program.parent_path() / "locale"}) {
      if (fs::exists(folder / "cs" / "LC_MESSAGES" / "kvt.mo", error)) return folder.string();
    }
  }
  return KVT_LOCALEDIR;
}
#endif

}  // namespace

void StartMessageLanguage() {
#ifdef KVT_HAS_GETTEXT
  const bool czech = IsCzech(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
  // The only catalogue is Czech: when no variable asks for Czech the
  // messages are the English originals, and no catalogue or locale is looked
  // for (a start reads no locale files).
  bool listed = false;
  const std::string languages = FirstSet({"LANGUAGE"});
  for (std::size_t at = 0; at <= languages.size() && !listed;) {
    const std::size_t end = std::min(languages.find(':', at), languages.size());
    listed = IsCzech(languages.substr(at, end - at));
    at = end + 1;
  }
  if (!czech && !listed) return;
  bindtextdomain("kvt", CatalogueFolder().c_str());
  bind_textdomain_codeset("kvt", "UTF-8");
  if (std::setlocale(LC_MESSAGES, "") == nullptr && czech) {
    // The cs locale is not installed (a fresh machine, the menu entry's
    // LANG): the catalogue is found through LANGUAGE under a UTF-8 C locale.
    if (std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr) setenv("LANGUAGE", "cs", 1);
  }
#endif
}

bool CzechNumbersWanted() { return IsCzech(FirstSet({"LC_ALL", "LC_NUMERIC", "LANG"})); }

}  // namespace kvt
