/*
 * Keeps the bindings, the surfaces handed out, the counts and the first misuse in one object for
 * the whole process. NewSurface copies a component's binding into a surface, and Use and UseInfo
 * later find that surface by comparing addresses, without reading through the pointer they are
 * given. Callers hold Lock() around these calls.
 */
#include "State.h"

namespace jawtdouble {

State& State::The() {
  // Lives as long as the process: a surface may be freed while it ends.
  static State* state = new State;
  return *state;
}

void State::Bind(jobject theComponent, const JawtDoubleBinding& theBinding) {
  itsBindings[theComponent] = theBinding;
}

void State::Unbind(jobject theComponent) { itsBindings.erase(theComponent); }

// The surfaces stay in the list, so a pointer from before the reset is still recognised.
void State::Reset() {
  itsBindings.clear();
  awtRefused = false;
  counts = JawtDoubleCounts{};
  itsFirstMisuse.clear();
}

void State::Misuse(const std::string& theMessage) {
  ++counts.misuses;
  if (itsFirstMisuse.empty()) itsFirstMisuse = theMessage;
}

Surface* State::NewSurface(jobject theComponent) {
  auto binding = itsBindings.find(theComponent);
  if (binding == itsBindings.end()) return nullptr;
  auto surface = std::make_unique<Surface>();
  surface->thread = GetCurrentThreadId();
  surface->binding = binding->second;
  // The list holds pointers, so its growth never moves a surface whose address was handed out.
  itsSurfaces.push_back(std::move(surface));
  return itsSurfaces.back().get();
}

Surface* State::Use(JAWT_DrawingSurface* theSurface, const char* theCall) {
  for (const std::unique_ptr<Surface>& surface : itsSurfaces) {
    if (&surface->ds != theSurface) continue;
    // Checked before the thread, so a freed surface is reported as freed on any thread.
    if (surface->freed) {
      Misuse(std::string(theCall) + " on a freed drawing surface");
      return nullptr;
    }
    if (surface->thread != GetCurrentThreadId()) {
      Misuse(std::string(theCall) + " on another thread than GetDrawingSurface's");
      return nullptr;
    }
    return surface.get();
  }
  Misuse(std::string(theCall) + " on a drawing surface the double never handed out");
  return nullptr;
}

Surface* State::UseInfo(JAWT_DrawingSurfaceInfo* theInfo, const char* theCall) {
  for (const std::unique_ptr<Surface>& surface : itsSurfaces) {
    if (&surface->info == theInfo && surface->infoOut) return surface.get();
  }
  Misuse(std::string(theCall) + " on drawing surface info that is not out");
  return nullptr;
}

}  // namespace jawtdouble
