#pragma once

#include "platform/dx/vector.h"

#include <cstdint>
#include <functional>

namespace quorvane {

class TdxObject;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held while a mouse event happens; test with (shift & ssShift) != 0.
using TShiftState = uint32_t;
enum TShiftStateFlag : TShiftState {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};

// x and y are the pointer position in the view, in pixels; rayPos and rayDir the pick ray
// through it in scene space.
using TdxMouseEvent =
    std::function<void(TdxObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y,
                       const TdxVector& rayPos, const TdxVector& rayDir)>;
using TdxMouseMoveEvent = std::function<void(TdxObject* Sender, TShiftState Shift, float X, float Y,
                                             const TdxVector& rayPos, const TdxVector& rayDir)>;
// WheelDelta in eighths of a degree (120 for one notch of a common wheel); set Handled to stop
// the turn from going on to the parents.
using TdxMouseWheelEvent = std::function<void(TdxObject* Sender, TShiftState Shift, int WheelDelta,
                                              const TdxPoint& MousePos, bool& Handled)>;

} // namespace quorvane
