// Requests to the running Java application from other threads: stop it, or
// print its process information.
#include <cstdio>
#include <string>

#include "javahost/JavaHost.h"
#include "javahost/JvmServices.h"
#include "javahost/PendingException.h"
#include "jniscope/AttachedThread.h"
#include "jniscope/ScopedRef.h"
#include "log/LogHelpers.h"
#include "quillon/EncodedString.h"

namespace {

// The main class's static method, or null. A missing method is no error
// here: its NoSuchMethodError is cleared so the detach reports nothing.
jmethodID FindStaticMethod(JNIEnv* env, jclass mainClass, const char* name, const char* signature) {
  jmethodID method = env->GetStaticMethodID(mainClass, name, signature);
  if (method == nullptr) env->ExceptionClear();
  return method;
}

}  // namespace

int JavaHost::Stop(StopFailure* theFailure) {
  Logger* log = GetLogger();
  StopFailure failure = StopFailure::kNoMainClass;
  Debug(log, "Entering OrbentService::StopJavaService()...");
  Debug(log, "Trying to attach to the Java application thread...");
  {
    JvmServices* jvmServices = GetJvmServices();
    // The calling thread attached to the JVM for the length of the request.
    jniscope::AttachedThread thread(jvmServices != nullptr ? jvmServices->GetJavaVM() : nullptr);
    Debug(log, "Trying to call \"cleanup\" method of the Java class...");
    JNIEnv* env = thread.env();
    jclass mainClass = jvmServices != nullptr ? jvmServices->GetMainClass() : nullptr;
    if (env != nullptr && mainClass != nullptr) {
      jmethodID cleanup = FindStaticMethod(env, mainClass, "cleanup", "()V");
      failure = StopFailure::kNoCleanupMethod;
      if (cleanup != nullptr) {
        env->CallStaticVoidMethod(mainClass, cleanup);
        failure = StopFailure::kNone;
        // An exception out of cleanup() is shown, then dropped with the detach.
        if (env->ExceptionCheck()) {
          env->ExceptionDescribe();
          failure = StopFailure::kCleanupThrew;
        }
      }
    }
    Debug(log, "Trying to detach from the Java application thread...");
  }
  Debug(log, "Exiting OrbentService::StopJavaService()...");
  if (theFailure != nullptr) *theFailure = failure;
  return failure == StopFailure::kNone ? 1 : 0;
}

JavaHost::ProcessInfo JavaHost::ReadProcessInfo(ProcessInfoException theException) {
  ProcessInfo info;
  JvmServices* jvmServices = GetJvmServices();
  jniscope::AttachedThread thread(jvmServices != nullptr ? jvmServices->GetJavaVM() : nullptr);
  JNIEnv* env = thread.env();
  jclass mainClass = jvmServices != nullptr ? jvmServices->GetMainClass() : nullptr;
  if (env == nullptr || mainClass == nullptr) return info;
  info.outcome = ProcessInfo::Outcome::kNoMethod;
  jmethodID procInfo = FindStaticMethod(env, mainClass, "proc_info", "()Ljava/lang/String;");
  if (procInfo == nullptr) return info;
  auto* returned = static_cast<jstring>(env->CallStaticObjectMethod(mainClass, procInfo));
  if (env->ExceptionCheck()) {
    info.outcome = ProcessInfo::Outcome::kThrew;
    if (theException == ProcessInfoException::kDescribe) {
      env->ExceptionDescribe();
    } else {
      info.exception = InspectPendingException(env).text;
      env->ExceptionClear();
    }
    return info;
  }
  info.outcome = ProcessInfo::Outcome::kNull;
  jniscope::LocalRef<jstring> text(env, returned);
  if (text) {
    EncodedString bytes(env, text.get(), CP_UTF8);
    if (bytes.itsBytes != nullptr) {
      // Whole, a U+0000 in it included.
      info.text.assign(bytes.itsBytes, bytes.itsLength);
      info.outcome = ProcessInfo::Outcome::kText;
    }
  }
  return info;
}

int JavaHost::PrintProcessInfo() {
  ProcessInfo info = ReadProcessInfo(ProcessInfoException::kDescribe);
  if (info.outcome == ProcessInfo::Outcome::kText) {
    // In one write with its line feed, so no other thread's output comes
    // between them.
    std::string line = info.text + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
  return 1;
}
