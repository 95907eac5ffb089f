// Owner of the Java virtual machine and of the Java application's main class.
#ifndef LAUNCHSVC_JAVAHOST_JVMSERVICES_H
#define LAUNCHSVC_JAVAHOST_JVMSERVICES_H

#include <jni.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

#include "javahost/Latch.h"

class AppLaunchParams;

// Owned by the Java host (JavaHost.h), which outlives every user of it; the
// virtual machine itself lives until the process ends.
class JvmServices {
 public:
  JvmServices() = default;
  virtual ~JvmServices() = default;

  JvmServices(const JvmServices&) = delete;
  JvmServices& operator=(const JvmServices&) = delete;

  // Creates the virtual machine of the JVM library in theLibraryDirectory
  // (BindCreateJavaVm) with the class-path option as its only option. 1
  // when it exists, 0 otherwise (GetJvmFault says why).
  int startJvm(const char* theLibraryDirectory, const char* theOption);

  // Starts the Java application thread; its handle, or null.
  virtual HANDLE startApp(AppLaunchParams* theParams);

  // Finds the main class, keeps it for stop and process-information
  // requests, and runs its static main(String[]) on the calling thread. A
  // class that cannot be found or initialised, a missing main and an
  // exception out of main are recorded as the application's failure.
  void invokeMain(JNIEnv* theEnv, const char* theClassName, jobjectArray theArguments);

  // A new String[] of the byte strings, each converted from the ANSI code
  // page; an element is null when its bytes are no text in that code page.
  // Null, with the JVM's exception pending, when no string can be made.
  jobjectArray MakeStringArray(JNIEnv* theEnv, int theCount, char** theStrings);
  // The same of the launch record's arguments, where one has its UTF-16
  // form from that form, unconverted.
  jobjectArray MakeStringArray(JNIEnv* theEnv, const AppLaunchParams& theParams);

  JavaVM* GetJavaVM() const { return itsJavaVM.load(); }
  // Set by startJvm: the full path of the JVM library it looked at, and why
  // no virtual machine came of it (a sentence for an ERROR line; empty once
  // one exists).
  const std::string& GetJvmLibrary() const { return itsJvmLibrary; }
  const std::string& GetJvmFault() const { return itsJvmFault; }
  // Null until the application thread has found the class; read from other
  // threads, so stored once with release order.
  jclass GetMainClass() const { return itsMainClass.load(std::memory_order_acquire); }
  // Whether the application thread is past its look-up of the main class
  // (found or not), or will never get there.
  bool MainClassSettled() const { return itsMainClassSettled.IsOpen(); }
  void SettleMainClass() { itsMainClassSettled.Open(); }
  // Waits at most theMilliseconds for the main class to be settled; true
  // once it is.
  bool WaitForMainClass(DWORD theMilliseconds) {
    return itsMainClassSettled.WaitOpen(theMilliseconds);
  }

  // Why the application's run failed: a cause of ServiceExitCodes.h and a
  // sentence on what failed, for the log; kExitNone and no text while
  // nothing has. Recorded by the application thread before it ends, or by
  // the thread that could not start it; read once it has ended. The first
  // cause recorded stays.
  void RecordFailure(DWORD theCode, const std::string& theText);
  DWORD GetFailureCode() const;
  std::string GetFailureText() const;

 private:
  // Set on the service thread while requests on other threads may read it.
  std::atomic<JavaVM*> itsJavaVM{nullptr};
  std::string itsJvmLibrary;
  std::string itsJvmFault;
  std::atomic<jclass> itsMainClass{nullptr};
  Latch itsMainClassSettled;
  mutable std::mutex itsFailureMutex;
  DWORD itsFailureCode = 0;
  std::string itsFailureText;
};

// The Java application thread: attaches, runs main, detaches. A failed
// attach is recorded as the application's failure.
DWORD WINAPI AppThreadMain(LPVOID theParams);

#endif
