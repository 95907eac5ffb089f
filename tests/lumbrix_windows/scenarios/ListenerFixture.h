// What the listener tests share: the JVM session, Lumbrix and the jawt
// double, listeners whose parent canvas the double binds to a window, and
// readers for the handle() calls and references in the JVM double's record.
#ifndef LUMBRIX_TESTS_SCENARIOS_LISTENERFIXTURE_H
#define LUMBRIX_TESTS_SCENARIOS_LISTENERFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DoubleRecord.h"
#include "JavaObjects.h"
#include "JawtDoubleLibrary.h"
#include "JvmSession.h"
#include "LumbrixLibrary.h"

namespace lumbrixtest {

// One handle(String) call in the record.
struct HandleCall {
  std::string tag;
  std::string thread;
  std::string units;  // "0041,00e9"; "null" for a null string
};

std::vector<HandleCall> HandleCalls(const windowstest::RecordLines& theLines);

// "0041,00e9" for the bytes "A\xE9", each byte one character.
std::string UnitsOfLatin1(const std::string& theBytes);

class ListenerFixture : public testing::Test {
 protected:
  ListenerFixture();
  void SetUp() override;
  void TearDown() override;

  // A listener of theClass whose parent canvas has theWindow as its
  // native window.
  jobject ListenerOn(HWND theWindow, const char* theClass, const std::string& theTag);
  void Listen(jobject theListener) { natives.listen(env, NativeReceiver(env), theListener); }
  void Unlisten(jobject theListener) { natives.unlisten(env, NativeReceiver(env), theListener); }

  static LONG_PTR Procedure(HWND theWindow) { return GetWindowLongPtrA(theWindow, GWLP_WNDPROC); }

  // Lines of the record equal to theLine since theMark.
  std::size_t Count(std::size_t theMark, const std::string& theLine) const;
  // Global references taken and given back for the listener of this tag.
  std::size_t NewGlobalRefs(std::size_t theMark, const char* theClass,
                            const std::string& theTag) const;
  std::size_t DeleteGlobalRefs(std::size_t theMark, const char* theClass,
                               const std::string& theTag) const;

  JvmSession& jvm;
  JNIEnv* env;
  const LumbrixNatives& natives;
  const JawtDoubleLibrary& jawt;
};

}  // namespace lumbrixtest

#endif
