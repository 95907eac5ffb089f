// What both host rigs of the Lumbrix suites hold for a suite: a JvmSession,
// libLumbrix loaded through the viewer's class, and the stand-in's window
// records cleared before and after.
#ifndef TESTS_LUMBRIX_RIG_HOSTSESSION_H
#define TESTS_LUMBRIX_RIG_HOSTSESSION_H

#include <jni.h>

#include <optional>

#include "JvmSession.h"
#include "LumbrixCalls.h"

class HostSession {
 public:
  // Fails the test with a fatal failure when the JVM or the library is not
  // there (call it from the rig's SetUp).
  void Begin();
  // Drops the library's calls, clears the records and ends the JvmSession
  // with its checks.
  void End();

  JNIEnv* Env() const { return itsJvm.Env(); }
  LumbrixCalls& Lumbrix() { return *itsLumbrix; }

 private:
  JvmSession itsJvm;
  std::optional<LumbrixCalls> itsLumbrix;
};

#endif
