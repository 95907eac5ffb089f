#include "JvmServices.h"

#include <cstdio>

#include "AppLaunchParams.h"
#include "JvmLibrary.h"
#include "quillon/StringConverter.h"

int JvmServices::startJvm(const char* theOption) {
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
  CreateJavaVmFunction create = BindCreateJavaVm();
  JavaVM* created = nullptr;
  jint result =
      create != nullptr ? create(&created, reinterpret_cast<void**>(&env), &args) : JNI_ERR;
  if (result == JNI_OK) {
    itsJavaVM = created;
    return 1;
  }
  std::fputs("Failed to create JVM.\n", stderr);
  return 0;
}

HANDLE JvmServices::startApp(AppLaunchParams* theParams) {
  // 4096 is a commit size: the thread gets the executable's 1 MB reserve.
  DWORD threadId = 0;
  return CreateThread(nullptr, 4096, AppThreadMain, theParams, 0, &threadId);
}

void JvmServices::invokeMain(JNIEnv* theEnv, const char* theClassName, jobjectArray theArguments) {
  jclass mainClass = theEnv->FindClass(theClassName);
  jclass global =
      mainClass != nullptr ? static_cast<jclass>(theEnv->NewGlobalRef(mainClass)) : nullptr;
  itsMainClass.store(global, std::memory_order_release);
  SettleMainClass();
  if (mainClass == nullptr) {
    std::fprintf(stderr, "\nJvmServices::invokeMain: Can't find class %s", theClassName);
    std::fflush(stderr);
    return;
  }
  jmethodID main = theEnv->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V");
  // A pending exception (no main, or one thrown out of main) is left for
  // the detach, where the JVM reports it as an uncaught exception.
  if (main != nullptr) theEnv->CallStaticVoidMethod(mainClass, main, theArguments);
}

jobjectArray JvmServices::MakeStringArray(JNIEnv* theEnv, int theCount, char** theStrings) {
  // String's class from a string: FindClass from a thread without Java
  // frames would ask the application's class loader for java.lang.String,
  // a round trip through Java code on the way to main.
  jstring empty = theEnv->NewStringUTF("");
  if (empty == nullptr) return nullptr;
  jclass stringClass = theEnv->GetObjectClass(empty);
  theEnv->DeleteLocalRef(empty);
  jobjectArray array = theEnv->NewObjectArray(theCount, stringClass, nullptr);
  for (int i = 0; i < theCount; ++i) {
    jstring s = StringConverter::codePageToJString(theEnv, theStrings[i], CP_ACP);
    theEnv->SetObjectArrayElement(array, i, s);
  }
  return array;
}

DWORD WINAPI AppThreadMain(LPVOID theParams) {
  auto* params = static_cast<AppLaunchParams*>(theParams);
  JvmServices* services = params->GetJvmServices();
  JavaVM* vm = services->GetJavaVM();

  JNIEnv* env = nullptr;
  JavaVMAttachArgs attachArgs;
  attachArgs.version = JNI_VERSION_1_8;
  attachArgs.name = nullptr;
  attachArgs.group = nullptr;
  jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &attachArgs);
  if (attached < 0) {
    std::fprintf(stderr, "Attach of %s thread failed\n", params->GetClassName());
    services->SettleMainClass();
    return static_cast<DWORD>(attached);
  }
  jobjectArray arguments =
      services->MakeStringArray(env, params->GetArgumentCount(), params->GetArguments());
  services->invokeMain(env, params->GetClassName(), arguments);
  vm->DetachCurrentThread();
  return 0;
}
