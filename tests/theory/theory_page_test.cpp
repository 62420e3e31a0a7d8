// The four page routines: figure end points, the cross on page 4, sample texts
// in their font, size, colour and place, and the panel repaint.
#include <gtest/gtest.h>

#include <cmath>

#include "model/charset.h"
#include "support/picture_compare.h"
#include "theory_test_support.h"
#include "toolkit/toolkit.h"

namespace kvt::test {
namespace {

std::string Where(int page, Point p) {
  return "page " + std::to_string(page) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// Pixels the figures fix: the ends of lines and the crossings, in the colour
// of the last step that touches them.
struct FixedPixel {
  int page;
  Point at;
  int colour;
};

TEST(TheoryPage, LineEndsShowTheirColour) {
  const FixedPixel cases[] = {
      // Page 1: fraction bar, axes, the tick at S, the arrowhead of growing omega.
      {1, {300, 182}, kYellow},
      {1, {370, 182}, kYellow},
      {1, {300, 420}, kWhite},
      {1, {600, 420}, kWhite},
      {1, {305, 350}, kWhite},
      {1, {305, 425}, kWhite},
      {1, {450, 415}, kWhite},
      {1, {450, 425}, kWhite},
      {1, {502, 347}, kWhite},
      {1, {505, 355}, kWhite},
      {1, {511, 348}, kWhite},
      // The vector e* from the origin, over the axis and the semicircle.
      {1, {305, 420}, kLightBlue},
      {1, {415, 358}, kLightBlue},
      {1, {409, 358}, kLightBlue},
      {1, {411, 363}, kLightBlue},
      // Page 2: axes, the cross at S under the green radius, the arrows.
      {2, {170, 290}, kWhite},
      {2, {470, 290}, kWhite},
      {2, {175, 210}, kWhite},
      {2, {175, 295}, kWhite},
      {2, {315, 325}, kWhite},
      {2, {325, 325}, kWhite},
      {2, {320, 320}, kWhite},
      {2, {320, 330}, kWhite},
      {2, {384, 235}, kWhite},
      {2, {392, 236}, kWhite},
      {2, {387, 243}, kWhite},
      {2, {320, 325}, kGreen},
      {2, {250, 270}, kGreen},
      {2, {175, 290}, kLightBlue},
      {2, {275, 245}, kLightBlue},
      {2, {269, 245}, kLightBlue},
      {2, {271, 250}, kLightBlue},
      {2, {320, 385}, kYellow},
      {2, {390, 385}, kYellow},
      // Page 3: the fraction bar.
      {3, {297, 222}, kYellow},
      {3, {403, 222}, kYellow},
      // Page 4: axes, the arrow of growing omega, the tangent and the bisector
      // from the origin, the brown read-off lines to both axes.
      {4, {170, 410}, kWhite},
      {4, {470, 410}, kWhite},
      {4, {175, 280}, kWhite},
      {4, {175, 415}, kWhite},
      {4, {406, 324}, kWhite},
      {4, {414, 324}, kWhite},
      {4, {409, 332}, kWhite},
      {4, {175, 410}, kLightGreen},
      {4, {280, 293}, kLightGreen},
      {4, {406, 308}, kLightGreen},
      {4, {170, 324}, kBrown},
      {4, {369, 415}, kBrown},
  };
  for (const FixedPixel& c : cases) {
    Canvas canvas;
    kPageRoutines[c.page - 1](canvas.graphics());
    EXPECT_EQ(PixelAt(canvas.screen(), c.at.x, c.at.y), c.colour) << Where(c.page, c.at);
  }
}

TEST(TheoryPage, ArcEndsShowTheirColour) {
  struct ArcCase {
    int page;
    Point centre;
    int startAngle, endAngle, radius;
    int colour;
  };
  const ArcCase cases[] = {
      {1, {450, 420}, 25, 55, 90, kWhite},     // growing omega
      {1, {450, 420}, 0, 180, 70, kLightRed},  // the semicircle, over the axis at both ends
      {2, {320, 325}, 35, 55, 110, kWhite},
      {2, {320, 325}, 23, 156, 90, kLightRed},  // the arc, meeting the axis at 23 degrees
      {4, {320, 445}, 35, 54, 149, kWhite},
      {4, {320, 445}, 16, 163, 130, kLightRed},
      {4, {175, 410}, 1, 46, 50, kLightBlue},  // the bisected angle at the origin
  };
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  for (const ArcCase& c : cases) {
    Canvas canvas;
    kPageRoutines[c.page - 1](canvas.graphics());
    for (int angle : {c.startAngle, c.endAngle}) {
      const Point end{c.centre.x + static_cast<int>(std::lround(c.radius * std::cos(angle * kDegree))),
                      c.centre.y - static_cast<int>(std::lround(c.radius * std::sin(angle * kDegree)))};
      EXPECT_EQ(PixelAt(canvas.screen(), end.x, end.y), c.colour)
          << Where(c.page, end) << ", arc end at " << angle << " degrees";
    }
  }
}

TEST(TheoryPage, OmegaTauPointIsAWhiteCrossWithBrownLinesToTheAxes) {
  Canvas canvas;
  DrawOmegaTauPage(canvas.graphics());
  const Screen& s = canvas.screen();
  // The cross lies on the red arc; it is drawn over it, and the brown lines
  // start on its left and bottom ends.
  EXPECT_EQ(PixelAt(s, 369, 324), kWhite);
  EXPECT_EQ(PixelAt(s, 374, 324), kWhite);
  EXPECT_EQ(PixelAt(s, 369, 319), kWhite);
  EXPECT_EQ(PixelAt(s, 364, 324), kBrown);
  EXPECT_EQ(PixelAt(s, 369, 329), kBrown);
  EXPECT_EQ(PixelAt(s, 175, 324), kBrown) << "the brown line crosses the -je'' axis";
  EXPECT_EQ(PixelAt(s, 369, 410), kBrown) << "the brown line crosses the e' axis";
}

// A few texts of each kind: running text (size 6), figure labels (size 5),
// exponents (size 4), with Greek letters, checked pixel for pixel against the
// same text drawn alone in LITT.
TEST(TheoryPage, TextsAreDrawnInLittAtTheirSizeColourAndPlace) {
  struct TextCase {
    int page;
    int colour, size;
    Point at;
    std::string_view text;
  };
  const TextCase cases[] = {
      {1, kYellow, 6, {50, 100}, "Debye teoreticky odvodil pro komplexní permitivitu dielektrik"_cp},
      {1, kYellow, 6, {312, 180}, "1+jωτ"_cp},
      {1, kLightMagenta, 5, {515, 425}, "εs"_cp},
      {2, kYellow, 6, {20, 425}, "distribuce relaxačních dob."_cp},
      {2, kYellow, 4, {385, 385}, "1-α"_cp},
      {2, kLightMagenta, 5, {145, 210}, "-jε\""_cp},
      {3, kYellow, 6, {20, 160}, "zavedením činitele β, který charakterizuje nesymetrii."_cp},
      {3, kYellow, 4, {367, 220}, "1-α  β"_cp},
      {4, kLightCyan, 6, {100, 210}, "3. tímto bodem vést přímku procházející počátkem"_cp},
      {4, kLightMagenta, 5, {340, 415}, "ε'(ωτ=1)"_cp},
  };
  for (const TextCase& c : cases) {
    const std::vector<Point> expected = TextPixels(GraphicsDevice::kLitt, c.size, c.at.x, c.at.y, c.text);
    ASSERT_FALSE(expected.empty()) << "LITT draws nothing for \"" << Cp852ToUtf8(c.text) << "\"";
    Canvas canvas;
    kPageRoutines[c.page - 1](canvas.graphics());
    int wrong = 0;
    for (const Point& p : expected) {
      if (PixelAt(canvas.screen(), p.x, p.y) != c.colour && wrong++ == 0) {
        ADD_FAILURE() << "\"" << Cp852ToUtf8(c.text) << "\": " << Where(c.page, p) << " is "
                      << int{PixelAt(canvas.screen(), p.x, p.y)} << ", not " << c.colour;
      }
    }
  }
}

TEST(TheoryPage, EachPageRepaintsThePanelFirst) {
  for (int page = 1; page <= 4; ++page) {
    Canvas alone;
    kPageRoutines[page - 1](alone.graphics());
    Canvas over;
    kPageRoutines[page % 4](over.graphics());  // some other page first
    kPageRoutines[page - 1](over.graphics());
    EXPECT_TRUE(test::SamePixels(over.screen(), alone.screen(), "page" + std::to_string(page)))
        << "page " << page << " keeps a trace of the page before";
    EXPECT_EQ(PixelAt(alone.screen(), kPanelLeft, kPanelTop), kPanelColor);
    EXPECT_EQ(PixelAt(alone.screen(), kPanelRight, kPanelBottom), kPanelColor);
  }
}

}  // namespace
}  // namespace kvt::test
