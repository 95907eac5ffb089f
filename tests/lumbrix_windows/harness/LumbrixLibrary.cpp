/*
 * Loads the library under test and resolves its native methods into a table of typed pointers. The
 * JVM session and the jawt double are brought up first, and a missing export makes the constructor
 * throw, so a finished object has a full table.
 */
#include "LumbrixLibrary.h"

#include "Exports.h"
#include "JawtDoubleLibrary.h"
#include "JvmSession.h"
#include "ProcessRunner.h"

namespace lumbrixtest {

LumbrixLibrary& LumbrixLibrary::The() {
  static LumbrixLibrary* library = new LumbrixLibrary;
  return *library;
}

LumbrixLibrary::LumbrixLibrary() {
  JvmSession::The();
  JawtDoubleLibrary::The();
  itsModule = LoadByPath(testsupport::PathBesideThisExecutable(LUMBRIX_FILE));
  const std::string name = "Lumbrix.dll";
  // The type of the slot picks the cast, so each pointer gets the signature declared in
  // LumbrixNatives; decltype of a reference parameter is itself a reference, which has to be
  // stripped first.
  auto bind = [this, &name](auto& theSlot, const char* theName) {
    theSlot = Export<std::remove_reference_t<decltype(theSlot)>>(itsModule, theName, name);
  };
  bind(itsNatives.getHwnd, LUMBRIX_NATIVE_NAME("getHwnd"));
  bind(itsNatives.getTerareconHwnd, LUMBRIX_NATIVE_NAME("getTerareconHwnd"));
  bind(itsNatives.setContext, LUMBRIX_NATIVE_NAME("setContext"));
  bind(itsNatives.update, LUMBRIX_NATIVE_NAME("update"));
  bind(itsNatives.setWindowLevel, LUMBRIX_NATIVE_NAME("setWindowLevel"));
  bind(itsNatives.setInvert, LUMBRIX_NATIVE_NAME("setInvert"));
  bind(itsNatives.setVisibility, LUMBRIX_NATIVE_NAME("setVisibility"));
  bind(itsNatives.setMouseMode, LUMBRIX_NATIVE_NAME("setMouseMode"));
  bind(itsNatives.quit, LUMBRIX_NATIVE_NAME("quit"));
  bind(itsNatives.listen, LUMBRIX_NATIVE_NAME("listen"));
  bind(itsNatives.unlisten, LUMBRIX_NATIVE_NAME("unlisten"));
}

}  // namespace lumbrixtest
