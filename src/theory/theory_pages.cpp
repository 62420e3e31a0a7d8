/*
 * A ShowTheoryPages that returns at once, using neither argument.
 */
#include "theory/theory_pages.h"

namespace kvt {

void ShowTheoryPages(ProgramState&, Platform&) {}

}  // namespace kvt
