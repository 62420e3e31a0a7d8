// The theory pages: four fixed graphics pages on Debye relaxation, the
// Cole-Cole arc, the Havriliak-Negami formula and the construction of the point
// (omega tau) = 1, leafed through with Space/PgDn and PgUp, left with Esc.
#pragma once

#include "platform/graphics_device.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace kvt {

// The first menu item. Opens graphics, shows page 1 and pages until Esc; then
// closes graphics with the border black, clears the text screen, discards the
// keys typed meanwhile and returns with EscapePressed set.
void ShowTheoryPages(ProgramState& state, Platform& platform);

// Pages 1 to 4. Each repaints the panel (10, 90)-(630, 450) with the current
// fill, which the viewer sets to solid colour 5, then draws its table of texts,
// lines and arcs, setting its own colours and fonts.
void DrawDebyePage(GraphicsDevice& graphics);
void DrawColeColePage(GraphicsDevice& graphics);
void DrawHavriliakNegamiPage(GraphicsDevice& graphics);
void DrawOmegaTauPage(GraphicsDevice& graphics);

}  // namespace kvt
