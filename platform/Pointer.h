#pragma once
// The mouse pointer as the game sees it: a position in the 640 x 480 client coordinates of the
// picture. Positions outside the window come out below 0 or beyond 640 x 480, as they are.
#include "platform/Rect.h"

namespace yr {

class IPointer {
public:
    virtual ~IPointer() = default;
    [[nodiscard]] virtual TPoint ClientPos() const = 0;
};

} // namespace yr
