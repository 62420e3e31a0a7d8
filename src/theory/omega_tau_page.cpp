// Page 4: the construction that finds the point (omega tau) = 1 on a
// Havriliak-Negami diagram.
#include "model/charset.h"
#include "platform/colours.h"
#include "theory/page_steps.h"
#include "theory/theory_pages.h"

namespace kvt {

namespace {
using namespace step;

// Figure: axes from the origin (175, 410), the arc about (320, 445) below the
// e' axis, the tangent from the origin and the bisecting line, the bisected
// angle marked at the origin, the white cross at (369, 324) and the brown lines
// from it to both axes.
constexpr PageStep kOmegaTauPage[] = {
    Text(kYellow, 6, 50, 100, "Při určení koeficientů α a β je vhodné vycházet z bodu H-N"_cp),
    Text(kYellow, 6, 20, 120, "diagramu, pro který platí (ωτ)=1. Tento bod lze určt"_cp),
    Text(kYellow, 6, 20, 140, "následujícím způsobem :"_cp),
    Text(kLightCyan, 6, 102, 170, "1. sestrojit tečnu vycházející z počátku"_cp),
    Text(kLightCyan, 6, 100, 190, "2. rozpůlit úhel, který tečna svírá s osou X"_cp),
    Text(kLightCyan, 6, 100, 210, "3. tímto bodem vést přímku procházející počátkem"_cp),
    Text(kYellow, 6, 20, 240, "V místě, kde přímka protne graf H-N funkce je bod (ωτ)=1."_cp),
    Line(kWhite, 170, 410, 470, 410),
    Line(kWhite, 175, 280, 175, 415),
    Arc(kWhite, 320, 445, 35, 54, 149),
    Line(kWhite, 406, 324, 414, 324),
    Line(kWhite, 406, 324, 409, 332),
    Arc(kLightRed, 320, 445, 16, 163, 130),
    Text(kLightMagenta, 5, 145, 280, "-jε\""_cp),
    Text(kLightMagenta, 5, 470, 415, "ε'"_cp),
    Text(kLightMagenta, 5, 435, 325, "ω"_cp),
    Text(kLightMagenta, 5, 190, 415, "ε∞"_cp),
    Text(kLightMagenta, 5, 440, 415, "εs"_cp),
    Text(kLightMagenta, 5, 110, 315, "ε\"(ωτ=1)"_cp),
    Text(kLightMagenta, 5, 340, 415, "ε'(ωτ=1)"_cp),
    Line(kLightGreen, 175, 410, 280, 293),
    Line(kLightGreen, 175, 410, 406, 308),
    Arc(kLightBlue, 175, 410, 1, 46, 50),
    Line(kWhite, 364, 324, 374, 324),
    Line(kWhite, 369, 319, 369, 329),
    Line(kBrown, 364, 324, 170, 324),
    Line(kBrown, 369, 329, 369, 415),
};
}  // namespace

void DrawOmegaTauPage(GraphicsDevice& graphics) { DrawPageSteps(graphics, kOmegaTauPage); }

}  // namespace kvt
