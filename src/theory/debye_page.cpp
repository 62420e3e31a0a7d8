// Page 1: Debye's formula and its semicircle in the complex plane.
#include "model/charset.h"
#include "platform/colours.h"
#include "theory/page_steps.h"
#include "theory/theory_pages.h"

namespace kvt {

namespace {
using namespace step;

// Figure: the e' axis along y = 420 from the origin (305, 420), the -je'' axis
// upwards, the semicircle of radius 70 about S (450, 420), the vector e* to
// (415, 358) with its arrowhead, and the arrow of growing omega.
constexpr PageStep kDebyePage[] = {
    Text(kYellow, 6, 50, 100, "Debye teoreticky odvodil pro komplexní permitivitu dielektrik"_cp),
    Text(kYellow, 6, 20, 120, "za předpokladu jedné relaxační doby vztah :"_cp),
    Text(kYellow, 6, 230, 170, "ε =ε  +"_cp),
    Text(kYellow, 6, 240, 160, "*"_cp),
    Text(kYellow, 6, 267, 175, "∞"_cp),
    Text(kYellow, 6, 310, 155, "ε -ε"_cp),
    Text(kYellow, 6, 317, 160, "s  ∞"_cp),
    Text(kYellow, 6, 312, 180, "1+jωτ"_cp),
    Line(kYellow, 300, 182, 370, 182),
    Text(kYellow, 6, 50, 220, "kde :      ε  je statická relativní permitivita (při ω=0)"_cp),
    Text(kYellow, 6, 153, 240, "ε  je optická relativní permitivita (při ω=∞)"_cp),
    Text(kYellow, 6, 162, 225, "s"_cp),
    Text(kYellow, 6, 161, 245, "∞"_cp),
    Text(kYellow, 6, 153, 260, "τ"_cp),
    Text(kYellow, 6, 181, 260, "je relaxační doba."_cp),
    Text(kYellow, 6, 50, 300, "Grafickým zobrazením komplexní permitivity je Coleův-Coleův"_cp),
    Text(kYellow, 6, 20, 320, "diagram se středem na ose ε'."_cp),
    Line(kWhite, 300, 420, 600, 420),
    Line(kWhite, 305, 350, 305, 425),
    Line(kWhite, 450, 415, 450, 425),
    Arc(kWhite, 450, 420, 25, 55, 90),
    Line(kWhite, 502, 347, 505, 355),
    Line(kWhite, 502, 347, 511, 348),
    Arc(kLightRed, 450, 420, 0, 180, 70),
    Line(kLightBlue, 305, 420, 415, 358),
    Line(kLightBlue, 415, 358, 409, 358),
    Line(kLightBlue, 415, 358, 411, 363),
    Text(kLightMagenta, 5, 275, 350, "-jε\""_cp),
    Text(kLightMagenta, 5, 580, 425, "ε'"_cp),
    Text(kLightMagenta, 5, 448, 425, "S"_cp),
    Text(kLightMagenta, 5, 485, 330, "ω"_cp),
    Text(kLightMagenta, 5, 375, 425, "ε∞"_cp),
    Text(kLightMagenta, 5, 515, 425, "εs"_cp),
    Text(kLightMagenta, 5, 350, 370, "ε"_cp),
    Text(kLightMagenta, 5, 358, 364, "*"_cp),
};
}  // namespace

void DrawDebyePage(GraphicsDevice& graphics) { DrawPageSteps(graphics, kDebyePage); }

}  // namespace kvt
