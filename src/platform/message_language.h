// The language of the program's messages, chosen once at start from the
// environment: Czech under a cs_* locale (LC_ALL, then LC_MESSAGES, then
// LANG, as the C library looks), English otherwise.
#pragma once

namespace kvt {

// Binds the "kvt" catalogue (beside the program: ../share/locale, or the
// build tree's locale/; else the installed one; KVT_LOCALEDIR overrides) and
// selects the messages' language. Numbers keep the decimal point: only the
// messages' locale is set. Works when the cs locale is not installed, too.
void StartMessageLanguage();

// Whether the environment asks for Czech numbers (LC_ALL, LC_NUMERIC, LANG):
// the decimal comma of what is meant for a Czech spreadsheet.
bool CzechNumbersWanted();

}  // namespace kvt
