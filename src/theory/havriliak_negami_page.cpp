// Page 3: the Havriliak-Negami formula with the asymmetry factor beta; no figure.
#include "model/charset.h"
#include "platform/colours.h"
#include "theory/page_steps.h"
#include "theory/theory_pages.h"

namespace kvt {

namespace {
using namespace step;

// The formula is put together from separate texts because its indices need positions of their own:
// the main line has y = 210, the star 200 and the infinity sign 215. The exponents, in the smaller
// size 4, are drawn last, starting at x = 367 over the blanks left in "[1+(jωτ)  ]".
constexpr PageStep kHavriliakNegamiPage[] = {
    Text(kYellow, 6, 50, 100, "U mnoha reálných dielektrik není však výše zmíněná závislost"_cp),
    Text(kYellow, 6, 20, 120, "popsána částí kruhového oblouku. Křivka vykazuje jistou nesymetrii."_cp),
    Text(kYellow, 6, 20, 140, "Z toho důvodu upravili Havriliak a Negami Cole Coleův vztah"_cp),
    Text(kYellow, 6, 20, 160, "zavedením činitele β, který charakterizuje nesymetrii."_cp),
    Text(kYellow, 6, 230, 210, "ε =ε  +"_cp),
    Text(kYellow, 6, 240, 200, "*"_cp),
    Text(kYellow, 6, 267, 215, "∞"_cp),
    Text(kYellow, 6, 325, 197, "ε -ε"_cp),
    Text(kYellow, 6, 332, 200, "s  ∞"_cp),
    Text(kYellow, 6, 302, 220, "[1+(jωτ)  ]"_cp),
    Line(kYellow, 297, 222, 403, 222),
    Text(kYellow, 4, 367, 220, "1-α  β"_cp),
};
}  // namespace

// The table sets no fill, so the panel takes the one in force at the call.
void DrawHavriliakNegamiPage(GraphicsDevice& graphics) { DrawPageSteps(graphics, kHavriliakNegamiPage); }

}  // namespace kvt
