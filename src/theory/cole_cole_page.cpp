// Page 2: the Cole-Cole arc with its centre below the real axis, and the
// Cole-Cole formula with the distribution parameter alpha.
#include "model/charset.h"
#include "platform/colours.h"
#include "theory/page_steps.h"
#include "theory/theory_pages.h"

namespace kvt {

namespace {
using namespace step;

// Figure: the e' axis along y = 290, the arc about S (320, 325) marked by a
// small cross, a green radius, the arrow of growing omega and the vector e*.
constexpr PageStep kColeColePage[] = {
    Text(kYellow, 6, 50, 100, "Coleův-Coleův kruhový diagram klasického Debyova mechanizmu"_cp),
    Text(kYellow, 6, 20, 120, "vyhovuje jen pro malý počet dielektrik. Experimentální vyšetření"_cp),
    Text(kYellow, 6, 20, 140, "mnoha kapalných a pevných dielektrik ukazuje, že jejich chování"_cp),
    Text(kYellow, 6, 20, 160, "vystihuje kruhový oblouk se středem pod reálnou osou."_cp),
    Line(kWhite, 170, 290, 470, 290),
    Line(kWhite, 175, 210, 175, 295),
    Line(kWhite, 315, 325, 325, 325),
    Line(kWhite, 320, 320, 320, 330),
    Arc(kWhite, 320, 325, 35, 55, 110),
    Line(kWhite, 384, 235, 392, 236),
    Line(kWhite, 384, 235, 387, 243),
    Line(kGreen, 320, 325, 250, 270),
    Arc(kLightRed, 320, 325, 23, 156, 90),
    Text(kLightMagenta, 5, 145, 210, "-jε\""_cp),
    Text(kLightMagenta, 5, 450, 295, "ε'"_cp),
    Text(kLightMagenta, 5, 318, 330, "S"_cp),
    Text(kLightMagenta, 5, 367, 218, "ω"_cp),
    Text(kLightMagenta, 5, 230, 295, "ε∞"_cp),
    Text(kLightMagenta, 5, 400, 295, "εs"_cp),
    Text(kLightMagenta, 5, 220, 242, "ε"_cp),
    Text(kLightMagenta, 5, 228, 236, "*"_cp),
    Line(kLightBlue, 175, 290, 275, 245),
    Line(kLightBlue, 275, 245, 269, 245),
    Line(kLightBlue, 275, 245, 271, 250),
    Text(kYellow, 6, 20, 345, "Pro tento případ zavedli Cole a Cole empirický vztah :"_cp),
    Text(kYellow, 6, 250, 375, "ε =ε  +"_cp),
    Text(kYellow, 6, 260, 365, "*"_cp),
    Text(kYellow, 6, 287, 380, "∞"_cp),
    Text(kYellow, 6, 330, 362, "ε -ε"_cp),
    Text(kYellow, 6, 337, 367, "s  ∞"_cp),
    Text(kYellow, 6, 325, 385, "1+(jωτ)"_cp),
    Text(kYellow, 4, 385, 385, "1-α"_cp),
    Line(kYellow, 320, 385, 390, 385),
    Text(kYellow, 6, 20, 405, "kde α je distribuční parametr, kmitočtově nezávislý, určující šířku"_cp),
    Text(kYellow, 6, 20, 425, "distribuce relaxačních dob."_cp),
};
}  // namespace

void DrawColeColePage(GraphicsDevice& graphics) { DrawPageSteps(graphics, kColeColePage); }

}  // namespace kvt
