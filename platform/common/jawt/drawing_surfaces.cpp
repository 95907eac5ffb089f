#include "drawing_surfaces.h"

#include <atomic>

namespace jawt_bookkeeping {
namespace {

// A number of the calling thread, unique among the threads alive.
int ThisThread() {
  // Numbers start at 1, so the 0 a new Surface record holds matches no thread.
  static std::atomic<int> last{0};
  thread_local const int number = ++last;
  return number;
}

}  // namespace

struct DrawingSurfaces::Surface {
  JAWT_DrawingSurface ds{};  // the pointer handed out is &ds
  DrawingSurfaces* owner = nullptr;
  int thread = 0;  // the thread that got it
  bool locked = false;
  // Set by the first lock that succeeds and never cleared; it chooses between the binding's first
  // and later lock results.
  bool lockedBefore = false;
  bool freed = false;
  // True from a successful GetDrawingSurfaceInfo until its FreeDrawingSurfaceInfo; unlocking does
  // not clear it.
  bool infoOut = false;
  // Copied from the binding at lock time, so binding the component anew changes nothing for a lock
  // already held.
  bool infoMissing = false;
  JAWT_Win32DrawingSurfaceInfo win32{};
  JAWT_DrawingSurfaceInfo info{};
};

namespace {

// The functions of a surface: its owner's. The surface record begins with
// the public part, so the pointer handed out leads to the owner.
template <typename Record>
DrawingSurfaces& OwnerOf(JAWT_DrawingSurface* ds) {
  // Record is a template parameter because Surface is private to DrawingSurfaces: only the friend
  // SurfaceFunctions can name it, and it passes the type in.
  return *reinterpret_cast<Record*>(ds)->owner;
}

}  // namespace

// The C interface stores plain function pointers with no room for an object, so these are static
// and find their object through the surface. FreeInfo gets only the info and takes the surface
// from its ds field.
struct SurfaceFunctions {
  static jint JNICALL Lock(JAWT_DrawingSurface* ds) {
    return OwnerOf<DrawingSurfaces::Surface>(ds).LockSurface(ds);
  }
  static JAWT_DrawingSurfaceInfo* JNICALL GetInfo(JAWT_DrawingSurface* ds) {
    return OwnerOf<DrawingSurfaces::Surface>(ds).SurfaceInfo(ds);
  }
  static void JNICALL FreeInfo(JAWT_DrawingSurfaceInfo* dsi) {
    OwnerOf<DrawingSurfaces::Surface>(dsi->ds).FreeSurfaceInfo(dsi);
  }
  static void JNICALL Unlock(JAWT_DrawingSurface* ds) {
    OwnerOf<DrawingSurfaces::Surface>(ds).UnlockSurface(ds);
  }
};

DrawingSurfaces::DrawingSurfaces(SameComponent theSame, LockRefusal theRefusal)
    : itsSame(theSame), itsRefusal(theRefusal) {}
// Defined here, where Surface is complete, as the unique_ptr members need that to delete it. The
// surfaces go with the object, so it must outlive the pointers it handed out.
DrawingSurfaces::~DrawingSurfaces() = default;

bool SameReference(JNIEnv*, jobject first, jobject second) { return first == second; }

bool SameObject(JNIEnv* env, jobject first, jobject second) {
  return env->IsSameObject(first, second) == JNI_TRUE;
}

// Compares through itsSame while the mutex is held, so that function must not call back into this
// object. The pointer returned is good only until itsBindings changes or the mutex is released.
DrawingSurfaces::BoundComponent* DrawingSurfaces::Find(JNIEnv* env, jobject component) {
  for (BoundComponent& bound : itsBindings) {
    if (itsSame(env, bound.component, component)) return &bound;
  }
  return nullptr;
}

void DrawingSurfaces::Bind(JNIEnv* env, jobject component, const Binding& binding) {
  std::lock_guard<std::mutex> lock(itsMutex);
  if (BoundComponent* bound = Find(env, component)) {
    // Only the binding is replaced. The reference passed in this time is not stored, so Unbind
    // later gives back the one from the first Bind.
    bound->binding = binding;
  } else {
    itsBindings.push_back({component, binding});
  }
}

jobject DrawingSurfaces::Unbind(JNIEnv* env, jobject component) {
  std::lock_guard<std::mutex> lock(itsMutex);
  BoundComponent* bound = Find(env, component);
  if (bound == nullptr) return nullptr;
  // Copied before the erase, which invalidates bound. It may differ from the argument when itsSame
  // matches two references to one object.
  jobject held = bound->component;
  itsBindings.erase(itsBindings.begin() + (bound - itsBindings.data()));
  return held;
}

std::vector<jobject> DrawingSurfaces::UnbindAll() {
  std::lock_guard<std::mutex> lock(itsMutex);
  std::vector<jobject> held;
  for (const BoundComponent& bound : itsBindings) held.push_back(bound.component);
  itsBindings.clear();
  return held;
}

bool DrawingSurfaces::IsBound(JNIEnv* env, jobject component) {
  std::lock_guard<std::mutex> lock(itsMutex);
  return Find(env, component) != nullptr;
}

HWND DrawingSurfaces::WindowOf(JNIEnv* env, jobject component) {
  std::lock_guard<std::mutex> lock(itsMutex);
  BoundComponent* bound = Find(env, component);
  // Null also comes back for a component bound with a null window; IsBound tells the two cases
  // apart.
  return bound != nullptr ? bound->binding.window : nullptr;
}

jobject DrawingSurfaces::ComponentOf(HWND window) {
  std::lock_guard<std::mutex> lock(itsMutex);
  for (const BoundComponent& bound : itsBindings) {
    // With several components on one window, the one bound earliest is found.
    if (bound.binding.window == window) return bound.component;
  }
  return nullptr;
}

// The target's binding is not checked here: a surface for an unbound component is still handed
// out, and its Lock then fails. Nothing is counted either; that is left to Count.
JAWT_DrawingSurface* DrawingSurfaces::NewSurface(JNIEnv* env, jobject target) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto surface = std::make_unique<Surface>();
  surface->thread = ThisThread();
  surface->owner = this;
  surface->ds.env = env;
  surface->ds.target = target;
  surface->ds.Lock = SurfaceFunctions::Lock;
  surface->ds.GetDrawingSurfaceInfo = SurfaceFunctions::GetInfo;
  surface->ds.FreeDrawingSurfaceInfo = SurfaceFunctions::FreeInfo;
  surface->ds.Unlock = SurfaceFunctions::Unlock;
  surface->info.ds = &surface->ds;
  // The vector holds pointers, so its growth moves no surface and the addresses given out stay
  // valid.
  itsSurfaces.push_back(std::move(surface));
  return &itsSurfaces.back()->ds;
}

// Finds the record of a surface that the calling thread may use, or notes a misuse under the
// call's name and returns null. Freed surfaces stay in the list, which is how a late call on one
// is told from a pointer never handed out.
DrawingSurfaces::Surface* DrawingSurfaces::Use(JAWT_DrawingSurface* surface, const char* call) {
  for (const std::unique_ptr<Surface>& each : itsSurfaces) {
    if (&each->ds != surface) continue;
    if (each->freed) {
      NoteMisuse(std::string(call) + " on a freed drawing surface");
      return nullptr;
    }
    if (each->thread != ThisThread()) {
      NoteMisuse(std::string(call) + " on another thread than GetDrawingSurface's");
      return nullptr;
    }
    return each.get();
  }
  NoteMisuse(std::string(call) + " on a drawing surface never handed out");
  return nullptr;
}

jint DrawingSurfaces::LockSurface(JAWT_DrawingSurface* ds) {
  // Asked before the mutex is taken, since std::mutex is not recursive and a refusal function that
  // called back into this object would deadlock.
  bool refused = itsRefusal != nullptr && itsRefusal();
  std::lock_guard<std::mutex> lock(itsMutex);
  ++itsCounts.lock;
  Surface* surface = Use(ds, "Lock");
  if (surface == nullptr || refused) return JAWT_LOCK_ERROR;
  if (surface->locked) {
    NoteMisuse("Lock on a drawing surface already locked");
    return JAWT_LOCK_ERROR;
  }
  BoundComponent* bound = Find(ds->env, ds->target);
  // The binding is looked up at each lock, so a component unbound after its surface was made fails
  // here without counting as a misuse.
  if (bound == nullptr) return JAWT_LOCK_ERROR;  // no native window: no surface to lock
  const Binding& binding = bound->binding;
  // Only the JAWT_LOCK_ERROR bit means failure; JAWT_LOCK_SURFACE_CHANGED alone still takes the
  // lock. After a failure lockedBefore is unchanged, so firstLockResult goes on answering until a
  // lock succeeds.
  jint result = surface->lockedBefore ? binding.laterLockResult : binding.firstLockResult;
  // A lock that failed holds nothing.
  if ((result & JAWT_LOCK_ERROR) != 0) return result;
  surface->locked = true;
  surface->lockedBefore = true;
  surface->infoMissing = binding.infoMissing;
  surface->win32.hwnd = binding.window;
  return result;
}

JAWT_DrawingSurfaceInfo* DrawingSurfaces::SurfaceInfo(JAWT_DrawingSurface* ds) {
  std::lock_guard<std::mutex> lock(itsMutex);
  ++itsCounts.getDrawingSurfaceInfo;
  Surface* surface = Use(ds, "GetDrawingSurfaceInfo");
  if (surface == nullptr) return nullptr;
  if (!surface->locked) {
    NoteMisuse("GetDrawingSurfaceInfo on a drawing surface that is not locked");
    return nullptr;
  }
  // A planned null is no misuse, and as infoOut stays false, there is no info to free.
  if (surface->infoMissing) return nullptr;
  if (surface->infoOut) {
    NoteMisuse("GetDrawingSurfaceInfo again before FreeDrawingSurfaceInfo");
    return nullptr;
  }
  surface->info.platformInfo = &surface->win32;
  surface->info.ds = ds;
  surface->info.clipSize = 1;
  // The clip list is a single rectangle, the surface's own bounds.
  surface->info.clip = &surface->info.bounds;
  surface->infoOut = true;
  return &surface->info;
}

void DrawingSurfaces::FreeSurfaceInfo(JAWT_DrawingSurfaceInfo* info) {
  std::lock_guard<std::mutex> lock(itsMutex);
  ++itsCounts.freeDrawingSurfaceInfo;
  for (const std::unique_ptr<Surface>& surface : itsSurfaces) {
    // Matched by address alone, without Use: the thread and the lock are not checked, so an info
    // can still be given back after Unlock.
    if (&surface->info == info && surface->infoOut) {
      surface->infoOut = false;
      return;
    }
  }
  NoteMisuse("FreeDrawingSurfaceInfo on drawing surface info that is not out");
}

void DrawingSurfaces::UnlockSurface(JAWT_DrawingSurface* ds) {
  std::lock_guard<std::mutex> lock(itsMutex);
  ++itsCounts.unlock;
  Surface* surface = Use(ds, "Unlock");
  if (surface == nullptr) return;
  if (!surface->locked) {
    NoteMisuse("Unlock of a drawing surface that is not locked");
    return;
  }
  // Noted, but the unlock goes ahead. The info stays out, so after another Lock,
  // GetDrawingSurfaceInfo is a further misuse until the info is freed.
  if (surface->infoOut) NoteMisuse("Unlock with the drawing surface info not freed");
  surface->locked = false;
}

jobject DrawingSurfaces::FreeSurface(JAWT_DrawingSurface* ds) {
  std::lock_guard<std::mutex> lock(itsMutex);
  ++itsCounts.freeDrawingSurface;
  Surface* surface = Use(ds, "FreeDrawingSurface");
  if (surface == nullptr) return nullptr;
  if (surface->locked) NoteMisuse("FreeDrawingSurface of a drawing surface still locked");
  // A surface still locked is freed all the same; its late Unlock is then counted as a call on a
  // freed surface.
  surface->freed = true;
  return ds->target;
}

// The counter is chosen by a member pointer, for example &Counts::getComponent, for calls that
// have no method here to count them.
void DrawingSurfaces::Count(long Counts::*call) {
  std::lock_guard<std::mutex> lock(itsMutex);
  ++(itsCounts.*call);
}

void DrawingSurfaces::CountGetAwt(jint version, bool refused) {
  std::lock_guard<std::mutex> lock(itsMutex);
  ++itsCounts.getAwt;
  // Recorded for refused requests too.
  itsCounts.lastVersion = version;
  if (refused) ++itsCounts.refusedAwt;
}

void DrawingSurfaces::Misuse(const std::string& message) {
  std::lock_guard<std::mutex> lock(itsMutex);
  NoteMisuse(message);
}

// Called with the mutex held; outside callers go through Misuse, which takes it. An empty
// itsFirstMisuse stands for none so far.
void DrawingSurfaces::NoteMisuse(const std::string& message) {
  ++itsCounts.misuses;
  if (itsFirstMisuse.empty()) itsFirstMisuse = message;
}

Counts DrawingSurfaces::counts() {
  std::lock_guard<std::mutex> lock(itsMutex);
  return itsCounts;
}

std::string DrawingSurfaces::FirstMisuse() {
  std::lock_guard<std::mutex> lock(itsMutex);
  return itsFirstMisuse;
}

void DrawingSurfaces::ResetCounts() {
  std::lock_guard<std::mutex> lock(itsMutex);
  // Surfaces keep their state as well, so one locked before the reset must still be unlocked, and
  // that unlock counts in the new tally.
  itsCounts = Counts{};
  itsFirstMisuse.clear();
}

}  // namespace jawt_bookkeeping
