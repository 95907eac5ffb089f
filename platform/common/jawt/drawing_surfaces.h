// The bookkeeping of an AWT native interface whose components are bound to
// windows: the bindings, the drawing surfaces handed out, their locks and
// infos, the calls made and the misuses among them (calls a real AWT would
// fail or crash on: each is counted, keeps the first message and does
// nothing). Plain C++ over jawt_md.h, built into the stand-in's JAWT and
// into the jawt.dll double of the Windows rig. Surfaces are never freed
// while the process runs, so a pointer a program keeps never dangles.
#ifndef LAUNCHSVC_PLATFORM_JAWT_DRAWING_SURFACES_H
#define LAUNCHSVC_PLATFORM_JAWT_DRAWING_SURFACES_H

#include <jawt_md.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jawt_bookkeeping {

struct SurfaceFunctions;

// What a bound component's surface does.
struct Binding {
  HWND window = nullptr;     // what its drawing surface info names
  jint firstLockResult = 0;  // what the first Lock of a surface answers: 0 or JAWT_LOCK_* bits
  jint laterLockResult = 0;  // what every later one answers
  bool infoMissing = false;  // GetDrawingSurfaceInfo answers null
};

// Calls since the last ResetCounts.
struct Counts {
  long getAwt = 0;
  long refusedAwt = 0;  // JAWT_GetAWT answered JNI_FALSE
  long getDrawingSurface = 0;
  long nullSurfaces = 0;  // GetDrawingSurface answered null
  long freeDrawingSurface = 0;
  long lock = 0;
  long unlock = 0;
  long getDrawingSurfaceInfo = 0;
  long freeDrawingSurfaceInfo = 0;
  long awtLock = 0;  // the AWT-wide Lock and Unlock of JAWT 1.4
  long awtUnlock = 0;
  long getComponent = 0;
  long misuses = 0;
  jint lastVersion = 0;  // the version the last JAWT_GetAWT asked for
};

// Whether two references name one component: the same reference, or, for
// an interface that may call the JVM, env->IsSameObject.
using SameComponent = bool (*)(JNIEnv* env, jobject first, jobject second);
bool SameReference(JNIEnv* env, jobject first, jobject second);
bool SameObject(JNIEnv* env, jobject first, jobject second);

// Whether the lock about to be taken is to fail all the same.
using LockRefusal = bool (*)();

class DrawingSurfaces {
 public:
  explicit DrawingSurfaces(SameComponent theSame, LockRefusal theRefusal = nullptr);
  ~DrawingSurfaces();
  DrawingSurfaces(const DrawingSurfaces&) = delete;
  DrawingSurfaces& operator=(const DrawingSurfaces&) = delete;

  // The component, kept as given (the caller owns the reference), is bound
  // from now on; a component bound before keeps its first reference.
  void Bind(JNIEnv* env, jobject component, const Binding& binding);
  // The reference the component was bound with, or null when it was not.
  jobject Unbind(JNIEnv* env, jobject component);
  // Every reference bound, and no binding left.
  std::vector<jobject> UnbindAll();
  bool IsBound(JNIEnv* env, jobject component);
  // The window bound to the component, or null; the component bound to the
  // window as it was bound, or null.
  HWND WindowOf(JNIEnv* env, jobject component);
  jobject ComponentOf(HWND window);

  // A new surface of the target for the calling thread, the only one that
  // may use it, its functions those below.
  JAWT_DrawingSurface* NewSurface(JNIEnv* env, jobject target);
  // A surface's functions. Lock answers the binding's result, or
  // JAWT_LOCK_ERROR when the target has no binding now or the refusal says
  // so.
  jint LockSurface(JAWT_DrawingSurface* ds);
  JAWT_DrawingSurfaceInfo* SurfaceInfo(JAWT_DrawingSurface* ds);
  void FreeSurfaceInfo(JAWT_DrawingSurfaceInfo* info);
  void UnlockSurface(JAWT_DrawingSurface* ds);
  // The target the surface was made for, or null when it cannot be freed.
  jobject FreeSurface(JAWT_DrawingSurface* ds);

  // Counts a call of the interface itself, or one that answered null.
  void Count(long Counts::*call);
  void CountGetAwt(jint version, bool refused);
  // Counts a misuse and keeps its message if it is the first.
  void Misuse(const std::string& message);

  Counts counts();
  std::string FirstMisuse();
  // Counts 0 and no misuse; the bindings stay.
  void ResetCounts();

 private:
  friend struct SurfaceFunctions;
  struct Surface;
  struct BoundComponent {
    jobject component;
    Binding binding;
  };
  BoundComponent* Find(JNIEnv* env, jobject component);
  Surface* Use(JAWT_DrawingSurface* surface, const char* call);
  void NoteMisuse(const std::string& message);  // the lock held

  SameComponent itsSame;
  LockRefusal itsRefusal;
  std::mutex itsMutex;
  std::vector<BoundComponent> itsBindings;
  std::vector<std::unique_ptr<Surface>> itsSurfaces;
  Counts itsCounts;
  std::string itsFirstMisuse;
};

}  // namespace jawt_bookkeeping

#endif
