#include "javahost/JvmServices.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "javahost/AppLaunchParams.h"
#include "javahost/JvmLibrary.h"
#include "javahost/PendingException.h"
#include "javahost/ServiceExitCodes.h"
#include "jniscope/AttachedThread.h"
#include "jniscope/ScopedRef.h"
#include "quillon/StringConverter.h"

namespace {

// "<theSentence>: <Java's text>", or "<theSentence>." without one.
std::string WithJavaText(const std::string& theSentence, const std::string& theJavaText) {
  return theJavaText.empty() ? theSentence + "." : theSentence + ": " + theJavaText;
}

// A Java string of the UTF-16 units of theText, as they are; null when
// none can be made.
jstring NewJavaString(JNIEnv* theEnv, const WideText& theText) {
  if (theText.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  // WCHAR and jchar are both UTF-16 code units.
  return theEnv->NewString(reinterpret_cast<const jchar*>(theText.data()),
                           static_cast<jsize>(theText.size()));
}

// A new String[] of theCount elements, element i made by theMake(i).
template <typename Make>
jobjectArray NewStringArray(JNIEnv* theEnv, int theCount, Make theMake) {
  // String's class from a string: FindClass from a thread without Java
  // frames would ask the application's class loader for java.lang.String,
  // a round trip through Java code on the way to main.
  jclass stringClass = nullptr;
  {
    jniscope::LocalRef<jstring> empty(theEnv, theEnv->NewStringUTF(""));
    if (!empty) return nullptr;
    stringClass = theEnv->GetObjectClass(empty.get());
  }
  jobjectArray array = theEnv->NewObjectArray(theCount, stringClass, nullptr);
  for (int i = 0; i < theCount; ++i) theEnv->SetObjectArrayElement(array, i, theMake(i));
  return array;
}

// The application thread, which then tells the one waiting for its end.
DWORD WINAPI RunAppThread(LPVOID theParams) {
  DWORD result = AppThreadMain(theParams);
  Latch* ended = static_cast<AppLaunchParams*>(theParams)->GetEndLatch();
  if (ended != nullptr) ended->Open();
  return result;
}

}  // namespace

int JvmServices::startJvm(const char* theLibraryDirectory, const char* theOption) {
  JavaVMOption option;
  option.optionString = const_cast<char*>(theOption);
  option.extraInfo = nullptr;

  JavaVMInitArgs args;
  args.version = JNI_VERSION_1_8;
  args.nOptions = theOption != nullptr ? 1 : 0;
  args.options = &option;
  args.ignoreUnrecognized = JNI_TRUE;

  // The creating thread stays attached for the rest of the process.
  JNIEnv* env = nullptr;
  JvmBinding binding = BindCreateJavaVm(theLibraryDirectory);
  itsJvmLibrary = binding.library;
  itsJvmFault = binding.fault;
  JavaVM* created = nullptr;
  if (binding.create != nullptr) {
    jint result = binding.create(&created, reinterpret_cast<void**>(&env), &args);
    if (result == JNI_OK) {
      itsJavaVM = created;
      return 1;
    }
    itsJvmFault = "JNI_CreateJavaVM of the JVM library " + binding.library +
                  " failed with JNI error " + std::to_string(result) + ".";
  }
  std::fputs("Failed to create JVM.\n", stderr);
  return 0;
}

HANDLE JvmServices::startApp(AppLaunchParams* theParams) {
  // 4096 is a commit size: the thread gets the executable's 1 MB reserve.
  DWORD threadId = 0;
  return CreateThread(nullptr, 4096, RunAppThread, theParams, 0, &threadId);
}

void JvmServices::invokeMain(JNIEnv* theEnv, const char* theClassName, jobjectArray theArguments) {
  jclass mainClass = theEnv->FindClass(theClassName);
  // Why the class is missing, read before anything else is asked of the
  // JVM; the exception stays pending for the detach to report.
  PendingException lookUp;
  if (mainClass == nullptr) lookUp = InspectPendingException(theEnv);
  jclass global =
      mainClass != nullptr ? static_cast<jclass>(theEnv->NewGlobalRef(mainClass)) : nullptr;
  itsMainClass.store(global, std::memory_order_release);
  SettleMainClass();
  const std::string name = theClassName;
  if (mainClass == nullptr) {
    // Each on a line of its own: the detach's report of the exception follows.
    if (lookUp.initializerFailed) {
      std::fprintf(stderr, "\nJvmServices::invokeMain: Can't initialize class %s\n", theClassName);
      RecordFailure(kExitMainClassNotFound,
                    WithJavaText("Failed to start Java service. Can't initialize class " + name,
                                 lookUp.text));
    } else {
      std::fprintf(stderr, "\nJvmServices::invokeMain: Can't find class %s\n", theClassName);
      RecordFailure(
          kExitMainClassNotFound,
          WithJavaText("Failed to start Java service. Can't find class " + name, lookUp.text));
    }
    std::fflush(stderr);
    return;
  }
  jmethodID main = theEnv->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V");
  // A pending exception (no main, or one thrown out of main) is left for
  // the detach, where the JVM reports it as an uncaught exception.
  if (main == nullptr) {
    RecordFailure(kExitMainMethodNotFound, "Failed to start Java service. Class " + name +
                                               " has no static main(String[]) method.");
    return;
  }
  theEnv->CallStaticVoidMethod(mainClass, main, theArguments);
  PendingException thrown = InspectPendingException(theEnv);
  if (thrown.present) {
    RecordFailure(kExitUncaughtException,
                  WithJavaText("Failed to run Java service. main() of class " + name +
                                   " ended with an uncaught exception",
                               thrown.text));
  }
}

void JvmServices::RecordFailure(DWORD theCode, const std::string& theText) {
  std::lock_guard<std::mutex> lock(itsFailureMutex);
  if (itsFailureCode != kExitNone) return;
  itsFailureCode = theCode;
  itsFailureText = theText;
}

DWORD JvmServices::GetFailureCode() const {
  std::lock_guard<std::mutex> lock(itsFailureMutex);
  return itsFailureCode;
}

std::string JvmServices::GetFailureText() const {
  std::lock_guard<std::mutex> lock(itsFailureMutex);
  return itsFailureText;
}

jobjectArray JvmServices::MakeStringArray(JNIEnv* theEnv, int theCount, char** theStrings) {
  return NewStringArray(theEnv, theCount, [&](int i) {
    return StringConverter::codePageToJString(theEnv, theStrings[i], CP_ACP);
  });
}

jobjectArray JvmServices::MakeStringArray(JNIEnv* theEnv, const AppLaunchParams& theParams) {
  char** strings = theParams.GetArguments();
  return NewStringArray(theEnv, theParams.GetArgumentCount(), [&](int i) {
    const WideText* wide = theParams.GetWideArgument(i);
    return wide != nullptr ? NewJavaString(theEnv, *wide)
                           : StringConverter::codePageToJString(theEnv, strings[i], CP_ACP);
  });
}

DWORD WINAPI AppThreadMain(LPVOID theParams) {
  auto* params = static_cast<AppLaunchParams*>(theParams);
  JvmServices* services = params->GetJvmServices();
  JavaVM* vm = services->GetJavaVM();

  JavaVMAttachArgs attachArgs;
  attachArgs.version = JNI_VERSION_1_8;
  attachArgs.name = nullptr;
  attachArgs.group = nullptr;
  // Detached when the thread ends.
  jniscope::AttachedThread thread(vm, &attachArgs);
  jint attached = thread.result();
  if (attached < 0) {
    std::fprintf(stderr, "Attach of %s thread failed\n", params->GetClassName());
    services->RecordFailure(kExitAppThreadFailed,
                            "Failed to start Java service. AttachCurrentThread() of the Java "
                            "application thread failed with JNI error " +
                                std::to_string(attached) + ".");
    services->SettleMainClass();
    return static_cast<DWORD>(attached);
  }
  JNIEnv* env = thread.env();
  jobjectArray arguments = services->MakeStringArray(env, *params);
  services->invokeMain(env, params->GetClassName(), arguments);
  return 0;
}
