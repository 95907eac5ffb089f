// Everything the jawt.dll double knows: the JAWT bookkeeping the stand-in
// shares (platform/common/jawt), telling components apart by their
// reference, since the double knows no Java, and whether the AWT is
// refused.
#ifndef LUMBRIX_TESTS_JAWT_DOUBLE_SURFACES_H
#define LUMBRIX_TESTS_JAWT_DOUBLE_SURFACES_H

#include <atomic>

#include "jawt/drawing_surfaces.h"

namespace jawtdouble {

jawt_bookkeeping::DrawingSurfaces& Surfaces();

// JAWT_GetAWT answers JNI_FALSE while set.
extern std::atomic<bool> theAwtRefused;

}  // namespace jawtdouble

#endif
