// A child for the tests of what the JVM double does when it aborts: loads
// the plain double from beside this program, creates a VM and does the one
// thing its argument names. Reaching the end means the double did not
// abort: the probe then says so and exits with 0. Slots are called through
// the table itself, since the C++ members of JNIEnv pass the variadic calls
// on to their V forms.
#include <windows.h>

#include <jni.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace {

using Action = std::function<void(JavaVM*, JNIEnv*)>;

// Looks the class up afresh on each call, through the JNIEnv it is given, so no reference is kept
// between actions.
jclass Shell(JNIEnv* theEnv) { return theEnv->FindClass("com/talvik/service/ServiceShell"); }

// Maps each accepted argument to what it does. The map is built on the first call and shared by
// later ones; main() uses it both to check the argument and to run the action. A new action needs
// only an entry here, and its key is the word to pass on the command line.
const std::map<std::string, Action>& Actions() {
  static const std::map<std::string, Action> actions = {
      // Slots the double leaves to its stubs.
      {"DefineClass", [](JavaVM*, JNIEnv* env) { env->DefineClass("x/Y", nullptr, nullptr, 0); }},
      {"GetFieldID", [](JavaVM*, JNIEnv* env) { env->GetFieldID(Shell(env), "count", "I"); }},
      {"CallStaticIntMethod",
       [](JavaVM*, JNIEnv* env) {
         jclass shell = Shell(env);
         // The slot is taken from the table because the C++ member would arrive at
         // CallStaticIntMethodV instead, and a different slot would be tested.
         env->functions->CallStaticIntMethod(env, shell,
                                             env->GetStaticMethodID(shell, "cleanup", "()V"), 1, 2);
       }},
      {"CallIntMethodA",
       [](JavaVM*, JNIEnv* env) { env->CallIntMethodA(Shell(env), nullptr, nullptr); }},
      {"PushLocalFrame", [](JavaVM*, JNIEnv* env) { env->PushLocalFrame(16); }},
      {"GetModule", [](JavaVM*, JNIEnv* env) { env->GetModule(Shell(env)); }},
      {"AttachCurrentThreadAsDaemon",
       [](JavaVM* vm, JNIEnv*) {
         void* attached = nullptr;
         vm->AttachCurrentThreadAsDaemon(&attached, nullptr);
       }},
      // Misuse a real JVM would not survive.
      {"wrong-thread",
       [](JavaVM*, JNIEnv* env) {
         // The new thread was never attached, and the JNIEnv belongs to the thread that created
         // the VM. The join keeps main() from reporting survival before the call has been made.
         std::thread([env]() { env->FindClass("java/lang/String"); }).join();
       }},
      {"detached-env",
       [](JavaVM* vm, JNIEnv*) {
         // The thread attaches first, so its JNIEnv is really its own; the pointer is kept and
         // used after the detach has ended its validity.
         std::thread([vm]() {
           void* attached = nullptr;
           vm->AttachCurrentThread(&attached, nullptr);
           vm->DetachCurrentThread();
           static_cast<JNIEnv*>(attached)->FindClass("java/lang/String");
         }).join();
       }},
      {"unknown-reference",
       [](JavaVM*, JNIEnv* env) {
         // The address of a local int is non-null but was never handed out by a JNI call, so it
         // cannot be a reference the VM knows.
         int notAnObject = 0;
         env->GetObjectClass(reinterpret_cast<jobject>(&notAnObject));
       }},
      {"void-call-of-proc-info",
       [](JavaVM*, JNIEnv* env) {
         // proc_info is found properly and is static; only its return type, a String, does not fit
         // the void call.
         jclass shell = Shell(env);
         env->functions->CallStaticVoidMethod(
             env, shell, env->GetStaticMethodID(shell, "proc_info", "()Ljava/lang/String;"));
       }},
      {"static-call-on-another-class",
       [](JavaVM*, JNIEnv* env) {
         // The method ID is valid but comes from the shell class, while the call names
         // java/lang/String as the class.
         jmethodID main = env->GetStaticMethodID(Shell(env), "main", "([Ljava/lang/String;)V");
         env->functions->CallStaticVoidMethod(env, env->FindClass("java/lang/String"), main,
                                              nullptr);
       }},
      {"delete-global-twice",
       [](JavaVM*, JNIEnv* env) {
         jobject global = env->NewGlobalRef(env->NewStringUTF("text"));
         env->DeleteGlobalRef(global);
         env->DeleteGlobalRef(global);
       }},
      {"release-foreign-chars",
       [](JavaVM*, JNIEnv* env) {
         // Both strings are valid. The chars were obtained from the first and are given back for
         // the second, so only the pairing is wrong.
         jstring first = env->NewStringUTF("first");
         jstring second = env->NewStringUTF("second");
         env->ReleaseStringChars(second, env->GetStringChars(first, nullptr));
       }},
      {"use-after-destroy",
       [](JavaVM* vm, JNIEnv* env) {
         vm->DestroyJavaVM();
         env->FindClass("java/lang/String");
       }},
      {"new-object-with-a-method",
       [](JavaVM*, JNIEnv* env) {
         // getParent is an ordinary method that returns a Component, where NewObject requires the
         // ID of an <init>.
         jclass listener = env->FindClass("jvmdouble/listeners/RecordingListener");
         env->functions->NewObject(
             env, listener, env->GetMethodID(listener, "getParent", "()Ljava/awt/Component;"));
       }},
      {"constructor-of-another-class",
       [](JavaVM*, JNIEnv* env) {
         // The ID is a real constructor, but of the listener class, while the object asked for is
         // a Canvas. The two nulls fill the constructor's two parameters.
         jclass listener = env->FindClass("jvmdouble/listeners/RecordingListener");
         jmethodID init =
             env->GetMethodID(listener, "<init>", "(Ljava/awt/Component;Ljava/lang/String;)V");
         env->functions->NewObject(env, env->FindClass("java/awt/Canvas"), init, nullptr, nullptr);
       }},
      {"call-of-a-constructor",
       [](JavaVM*, JNIEnv* env) {
         // The Canvas is first created properly with this ID, then the same ID is used for a plain
         // call. Object, class and void return type all fit, so only the method's kind is wrong.
         jclass canvas = env->FindClass("java/awt/Canvas");
         jmethodID init = env->GetMethodID(canvas, "<init>", "()V");
         env->functions->CallVoidMethod(env, env->NewObject(canvas, init), init);
       }},
      // Nothing wrong: the control case of the tests.
      {"fine", [](JavaVM*, JNIEnv* env) { env->FindClass("java/lang/String"); }},
  };
  return actions;
}

// Keeps the program's path up to and including its last backslash and appends the name:
// C:\t\probe.exe and x.dll give C:\t\x.dll. If there were no backslash, find_last_of gives npos,
// npos + 1 wraps to 0, and the bare name is returned.
std::string BesideThisProgram(const char* theName) {
  char self[MAX_PATH * 4];
  DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path(self, length);
  return path.substr(0, path.find_last_of('\\') + 1) + theName;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The argument is checked before anything is loaded, which also means that at() below cannot
  // throw. The exit codes 100, 101 and 102 tell a bad argument, a failed load and a failed create
  // from the 0 of an action that returned.
  if (argc != 2 || Actions().count(argv[1]) == 0) {
    std::fprintf(stderr, "usage: jvm_double_probe <action>\n");
    return 100;
  }
  HMODULE library = LoadLibraryA(BesideThisProgram(JVM_DOUBLE_FILE).c_str());
  if (library == nullptr) {
    std::fprintf(stderr, "probe: cannot load the double: %lu\n", GetLastError());
    return 101;
  }
  // The result may be null; the condition below tests that before it makes the call.
  auto create = reinterpret_cast<jint(JNICALL*)(JavaVM**, void**, void*)>(
      reinterpret_cast<void*>(GetProcAddress(library, "JNI_CreateJavaVM")));
  JavaVMInitArgs arguments{JNI_VERSION_1_8, 0, nullptr, JNI_TRUE};
  JavaVM* vm = nullptr;
  void* env = nullptr;
  if (create == nullptr || create(&vm, &env, &arguments) != JNI_OK) {
    std::fprintf(stderr, "probe: no VM\n");
    return 102;
  }
  Actions().at(argv[1])(vm, static_cast<JNIEnv*>(env));
  // Reached only when the action has returned, so this line in the output means the double let the
  // call pass.
  std::printf("probe survived %s\n", argv[1]);
  return 0;
}
