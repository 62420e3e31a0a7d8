// Draws the diagram of the fixture material into a PNG: the base layer, and
// unless "base" is given, the overlay with a model that fits roughly.
//   diagram_picture OUT.png [base]
#include <cstdio>
#include <exception>
#include <string>

#include "diagram/diagram_fixture.h"
#include "diagram/diagram_screen.h"
#include "diagram/value_window.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"
#include "platform/snapshot.h"
#include "relaxation/hn_model.h"
#include "state/program_state.h"

// Returns 2 when the output name is absent, 1 when an exception ended the drawing and 0 once the
// picture is written.
int main(int argc, char** argv) {
  using namespace kvt;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png [base]\n", argv[0]);
    return 2;
  }
  const bool baseOnly = argc > 2 && std::string(argv[2]) == "base";
  try {
    HeadlessBackend backend(ParseKeyScript(""), {});
    Platform platform(backend);
    ProgramState state;
    state.store.MaterialNames[1] = "Polyvinylchlorid 20%";
    state.store.CurrentPoints = test::FixtureRows();
    for (FontImage font : {FontImage::GOTH, FontImage::SANS, FontImage::LITT, FontImage::TRIP}) {
      platform.graphics.RegisterLinkedFont(font);
    }
    platform.graphics.OpenGraphics();
    platform.graphics.ClearViewport();
    PlotBuffer measured;
    FillPlotBuffer(measured, state.store.CurrentPoints);
    // Both layers use this one window, formed from the measured values alone. The computed curve
    // does not widen it, so the two sets of points share one scale.
    const ValueWindow window = FormValueWindow(ExtremesOf(measured, RowsPerMaterial));
    DrawBaseLayer(platform.graphics, measured, window, RowsPerMaterial, state.store.MaterialNames[1]);
    if (baseOnly) {
      // Stands where the fit question would be in the full picture. The escape \xA0 ends before
      // the v, which is no hexadecimal digit.
      platform.graphics.SetDrawColor(10);
      platform.graphics.DrawText(600, 470, "Stiskni kl\xA0vesu");
    } else {
      // The fixture rows were made with 0.2 and 0.6. Taking 0.25 and 0.55 here, with the other
      // parameters unchanged, keeps the computed points near the measured ones but apart from
      // them.
      state.LastHnParameters = {0.25, 0.55};
      state.LastModelCurve = ComputeModelCurve(state.store.CurrentPoints, test::kFixtureEpsStatic,
                                               test::kFixtureEpsInfinity, test::kFixtureTau, 0.25, 0.55);
      PlotBuffer computed;
      FillPlotBuffer(computed, state.LastModelCurve);
      DrawOverlayLayer(platform.graphics, computed, window, RowsPerMaterial, state.LastHnParameters);
      DrawFitQuestion(platform.graphics);
    }
    WriteFramebufferPng(platform.screen(), argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
