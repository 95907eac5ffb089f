// Everything the jawt.dll double knows: the components bound to windows,
// the drawing surfaces handed out, the counts and the first misuse. One
// lock guards it all; the surface functions take it for each call.
#ifndef LUMBRIX_TESTS_JAWT_DOUBLE_STATE_H
#define LUMBRIX_TESTS_JAWT_DOUBLE_STATE_H

#include <jawt_md.h>
#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "JawtDouble.h"

namespace jawtdouble {

// A drawing surface handed out, with its info. Never freed while the
// process runs, so a pointer a program keeps never dangles.
struct Surface {
  JAWT_DrawingSurface ds{};  // the pointer handed out is &ds
  DWORD thread = 0;          // the thread that got it: the only one that may use it
  JawtDoubleBinding binding{};
  bool locked = false;
  bool freed = false;
  bool infoOut = false;
  JAWT_Win32DrawingSurfaceInfo win32{};
  JAWT_DrawingSurfaceInfo info{};
};

class State {
 public:
  static State& The();

  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(itsMutex); }

  // The rest is called with the lock held.
  void Bind(jobject theComponent, const JawtDoubleBinding& theBinding);
  void Unbind(jobject theComponent);
  void Reset();
  bool awtRefused = false;
  JawtDoubleCounts counts{};

  // Counts a misuse and keeps the first message.
  void Misuse(const std::string& theMessage);
  const std::string& FirstMisuse() const { return itsFirstMisuse; }

  // A new surface for a bound component; null for any other.
  Surface* NewSurface(jobject theComponent);
  // The surface behind a pointer the double handed out and that is not
  // freed, used on its own thread; null (and a misuse) otherwise.
  Surface* Use(JAWT_DrawingSurface* theSurface, const char* theCall);
  // The surface whose info this is, if the info is out; null (and a
  // misuse) otherwise.
  Surface* UseInfo(JAWT_DrawingSurfaceInfo* theInfo, const char* theCall);

 private:
  std::mutex itsMutex;
  std::map<jobject, JawtDoubleBinding> itsBindings;
  std::vector<std::unique_ptr<Surface>> itsSurfaces;
  std::string itsFirstMisuse;
};

}  // namespace jawtdouble

#endif
