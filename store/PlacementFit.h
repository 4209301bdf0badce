#pragma once

#include <span>

#include "WindowPlacement.h"

namespace tavrin {

// Where a window whose frame would be `frame` is shown, given the work areas of the screens
// (each screen less its docked bars), all in the same coordinates; what Windows does when it
// applies a placement record, so that a window saved on a screen that is gone, or at a size
// that today's screen cannot hold, still shows:
// - the frame is kept as it is when it fits in the work area of the screen it lies on most
//   and a grip of its title bar (its top rows) lies on a work area;
// - else it is shrunk to that screen's work area where it is wider or taller than it, and
//   moved the least that puts it wholly on it. A frame on no screen goes to the nearest one.
// Without work areas the frame is kept.
PlacementRect FitToWorkAreas(const PlacementRect& frame, std::span<const PlacementRect> work_areas);

}  // namespace tavrin
