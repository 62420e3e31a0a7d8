// The complex-plane diagram of one material, eps'' over eps', in two layers:
// the base layer (name, frame, scales, measured points in light red) and the
// overlay drawn on top of it (computed points in light green, alpha and beta,
// the legend); and the question "O.K. ? [A/N]" that the evaluation asks over it.
// Drawing only: no keys are read here.
#pragma once

#include <string>
#include <string_view>

#include "diagram/plot_buffer.h"
#include "diagram/plot_series.h"
#include "platform/graphics_device.h"
#include "relaxation/hn_types.h"

namespace kvt {

// x of the material name: 320 - 8 * its length (160 for 20 characters).
int DiagramTitleX(std::string_view name);

// "Alfa = " / "Beta = " followed by the value with three decimals.
std::string ParameterText(std::string_view caption, double value);

// The base layer: expects the graphics mode just entered (alignment left /
// top). Leaves colour 12, the bitmap font horizontal at size 1, alignment
// right / centre and the line mode exclusive-or, which the overlay and the
// reading-off prompt rely on.
void DrawBaseLayer(GraphicsDevice& graphics, const PlotBuffer& buffer, const ValueWindow& window, int count,
                   std::string_view name);

// The overlay's drawing, over an unchanged base layer, with the text settings
// the base layer left. Leaves colour 10.
void DrawOverlayLayer(GraphicsDevice& graphics, const PlotBuffer& buffer, const ValueWindow& window, int count,
                      const HnParameters& parameters);

// "O.K. ? [A/N]" at the foot of the overlay, with the settings it left.
void DrawFitQuestion(GraphicsDevice& graphics);

}  // namespace kvt
