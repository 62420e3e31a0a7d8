// What the program tells its user in Czech, in code page 852: each text that
// more than one screen or command says is written here once.
#pragma once

#include <string_view>

#include "model/charset.h"
#include "relaxation/hn_readings_check.h"

namespace kvt::czech {

// The titles of the error and warning boxes and the key prompt on their frames.
inline constexpr std::string_view kErrorTitle = " Chyba ! "_cp;
inline constexpr std::string_view kWarningTitle = " Pozor ! "_cp;
inline constexpr std::string_view kPressAKey = " Stiskni klávesu "_cp;

inline constexpr std::string_view kNoDataFileHere = "V aktuálním adresáři nebyl nalezen soubor KVT.DAT !!!"_cp;
// The title of the material list, and what it says when the file has none.
inline constexpr std::string_view kEvaluatedMaterial = "Hodnocený materiál"_cp;
inline constexpr std::string_view kNoMaterialGiven = "žádný není zadán !!!"_cp;
inline constexpr std::string_view kGraphOnlyOnVga = "Graf je zobrazitelný pouze na kartě VGA !!!"_cp;
// After a problem that lies in the material's rows.
inline constexpr std::string_view kMaterialCannotBeEvaluated = "Tento materiál nelze vyhodnotit."_cp;

// A short explanation of a problem of the readings; empty for None.
std::string_view ReadingsProblemText(ReadingsProblem problem);

}  // namespace kvt::czech
