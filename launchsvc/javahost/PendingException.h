// The calling thread's pending Java exception, looked at for the log
// without taking it away from whoever reports it later.
#ifndef LAUNCHSVC_JAVAHOST_PENDINGEXCEPTION_H
#define LAUNCHSVC_JAVAHOST_PENDINGEXCEPTION_H

#include <jni.h>

#include <string>

struct PendingException {
  bool present = false;
  // A java.lang.ExceptionInInitializerError: a static initializer threw.
  bool initializerFailed = false;
  // The exception's toString(), then ", caused by " and its cause's, in
  // UTF-8; empty when Java gave no text.
  std::string text;
};

// Reads the pending exception, if any, and leaves it pending again, so the
// thread's detach still reports it as an uncaught exception.
PendingException InspectPendingException(JNIEnv* theEnv);

#endif
