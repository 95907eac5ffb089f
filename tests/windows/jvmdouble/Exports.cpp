// The three functions a JVM library exports.
#include <jni.h>

#include <string>

#include "InvokeInterface.h"
#include "Journal.h"
#include "ScenarioClasses.h"
#include "Settings.h"
#include "StandardOutput.h"
#include "Text.h"
#include "Variant.h"
#include "Vm.h"

using namespace jvmdouble;

namespace {

// Runs before OptionsValid, so it must cope with bad input: a null options array ends the line
// early, a null option string shows as "<null>", and a negative count skips the loop.
std::string DescribeInitArgs(const JavaVMInitArgs& theArguments) {
  std::string line = "version=" + HexNumber(static_cast<unsigned long>(theArguments.version)) +
                     " options=" + std::to_string(theArguments.nOptions) +
                     " ignoreUnrecognized=" + std::to_string(theArguments.ignoreUnrecognized);
  if (theArguments.options == nullptr) return line;
  for (jint i = 0; i < theArguments.nOptions; ++i) {
    const char* option = theArguments.options[i].optionString;
    line += " option" + std::to_string(i) + "=" + (option != nullptr ? option : "<null>");
  }
  return line;
}

// A null options array is valid as long as the count is 0.
bool OptionsValid(const JavaVMInitArgs& theArguments) {
  if (theArguments.nOptions < 0) return false;
  if (theArguments.nOptions > 0 && theArguments.options == nullptr) return false;
  for (jint i = 0; i < theArguments.nOptions; ++i) {
    if (theArguments.options[i].optionString == nullptr) return false;
  }
  return true;
}

// Records theResult, returns theCode and clears both outputs, so that a caller that ignores the
// code finds null and not a stale pointer.
jint Refuse(const char* theResult, jint theCode, JavaVM** theVm, void** theEnv) {
  Note(std::string("JNI_CreateJavaVM -> ") + theResult);
  if (theVm != nullptr) *theVm = nullptr;
  if (theEnv != nullptr) *theEnv = nullptr;
  return theCode;
}

}  // namespace

JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** pvm, void** penv, void* args) {
  if (pvm == nullptr || penv == nullptr) Fault("JNI_CreateJavaVM without a place for the VM");
  Note(VariantLine());
  if (args == nullptr) {
    Note("JNI_CreateJavaVM args=null");
    return Refuse("JNI_EINVAL", JNI_EINVAL, pvm, penv);
  }
  const JavaVMInitArgs& arguments = *static_cast<const JavaVMInitArgs*>(args);
  Note("JNI_CreateJavaVM " + DescribeInitArgs(arguments));
  if (Vm* existing = TheVm()) {
    // One JVM per process, and a destroyed one cannot be made again.
    if (existing->IsDestroyed()) return Refuse("JNI_ERR (destroyed before)", JNI_ERR, pvm, penv);
    return Refuse("JNI_EEXIST", JNI_EEXIST, pvm, penv);
  }
  if (!IsSupportedVersion(arguments.version)) {
    return Refuse("JNI_EVERSION", JNI_EVERSION, pvm, penv);
  }
  if (!OptionsValid(arguments)) return Refuse("JNI_EINVAL", JNI_EINVAL, pvm, penv);

  // A JVM binds System.out to the standard output handle as it starts.
  BindStandardOutput();
  Settings settings = ReadSettings();
  if (settings.scenario.createFails) {
    return Refuse("JNI_ERR (scenario create-fails)", JNI_ERR, pvm, penv);
  }
  VmOptions options;
  options.classes = ScenarioClasses(settings.scenario);
  options.destroyWait = settings.waitLimit;
  if (settings.scenario.attachFails) {
    // The application thread attaches with arguments; a stop request's
    // thread without.
    options.refuseAttach = [](const JavaVMAttachArgs* theArguments) -> const char* {
      return theArguments != nullptr ? "scenario attach-fails" : nullptr;
    };
  }
  KeepSettings(std::move(settings));
  Vm& vm = MakeVm(std::move(options));
  bool already = false;
  ThreadState& thread = vm.AttachCurrentThread("main", already);
  *pvm = vm.Handle();
  *penv = &thread.env;
  return JNI_OK;
}

JNIEXPORT jint JNICALL JNI_GetDefaultJavaVMInitArgs(void* args) {
  if (args == nullptr) Fault("JNI_GetDefaultJavaVMInitArgs given null");
  jint version = static_cast<JavaVMInitArgs*>(args)->version;
  bool supported = IsSupportedVersion(version);
  Note("JNI_GetDefaultJavaVMInitArgs version=" + HexNumber(static_cast<unsigned long>(version)) +
       (supported ? "" : " -> JNI_EVERSION"));
  return supported ? JNI_OK : JNI_EVERSION;
}

// A destroyed VM counts as none. The count does not depend on the buffer: with bufLen 0 and a live
// VM, nVMs becomes 1 and vmBuf stays untouched.
JNIEXPORT jint JNICALL JNI_GetCreatedJavaVMs(JavaVM** vmBuf, jsize bufLen, jsize* nVMs) {
  Vm* vm = TheVm();
  jsize count = vm != nullptr && !vm->IsDestroyed() ? 1 : 0;
  Note("JNI_GetCreatedJavaVMs -> " + std::to_string(count));
  if (nVMs != nullptr) *nVMs = count;
  if (count == 1 && vmBuf != nullptr && bufLen >= 1) vmBuf[0] = vm->Handle();
  return JNI_OK;
}
