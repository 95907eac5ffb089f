/*
 * Sets up the environment and the double for a test, and makes the JNI calls that tests share.
 * Load() writes the variables and then loads the library, Create() needs that library, and
 * Destroy() needs the VM from Create(). The destructor destroys a VM that the test left running.
 * The free functions work on whatever JavaVM or JNIEnv they are given; RunAttached() supplies one
 * on a thread of its own, which is where CallMainAsLaunchsvc() can block while the test goes on.
 */
#include "DoubleTest.h"

#include <thread>

namespace doubletest {

// Each entry climbs out of the program's own path: launchsvc.exe\.. is C:\root\bin and the next ..
// is C:\root, so both jars lie in C:\root\jars. The semicolon separates the two entries.
const char* const kClassPathOption =
    "-Djava.class.path=C:\\root\\bin\\launchsvc.exe\\..\\..\\jars\\vorda-common.jar;"
    "C:\\root\\bin\\launchsvc.exe\\..\\..\\jars\\log4j-1.2.17.jar";

DoubleTest::DoubleTest() : recordPath(folder.Path() / "record.txt") {}

DoubleTest::~DoubleTest() {
  // The body runs before the members are destroyed, so the library is still loaded while the VM is
  // taken down.
  if (vm != nullptr && !itsDestroyed) vm->DestroyJavaVM();
}

void DoubleTest::Load(const std::string& theScenario, const std::string& theLibrary) {
  // Widens char by char, which is right for plain ASCII scenario names only.
  variables.Set(L"JVM_DOUBLE_SCENARIO", std::wstring(theScenario.begin(), theScenario.end()));
  variables.Set(L"JVM_DOUBLE_RECORD", recordPath.native());
  // With no buffer the call returns the size needed, or 0 when the variable is not set. A limit
  // such as 200 therefore survives if the test sets it before calling Load().
  if (GetEnvironmentVariableW(L"JVM_DOUBLE_WAIT_MS", nullptr, 0) == 0) {
    variables.Set(L"JVM_DOUBLE_WAIT_MS", L"10000");
  }
  library.emplace(theLibrary);
}

void DoubleTest::Create() {
  ASSERT_TRUE(library.has_value());
  JavaVMOption option{const_cast<char*>(kClassPathOption), nullptr};
  JavaVMInitArgs arguments{JNI_VERSION_1_8, 1, &option, JNI_TRUE};
  void* created = nullptr;
  ASSERT_EQ(library->createJavaVm(&vm, &created, &arguments), JNI_OK)
      << windowstest::Show(Record());
  env = static_cast<JNIEnv*>(created);
  ASSERT_NE(vm, nullptr);
  ASSERT_NE(env, nullptr);
}

void DoubleTest::Destroy() {
  ASSERT_NE(vm, nullptr);
  ASSERT_EQ(vm->DestroyJavaVM(), JNI_OK);
  // Set only once the destroy has succeeded. vm keeps its value, so this flag is what stops a
  // second destroy.
  itsDestroyed = true;
}

windowstest::RecordLines DoubleTest::RecordFrom(const std::string& theFirst) const {
  windowstest::RecordLines lines = Record();
  for (auto line = lines.begin(); line != lines.end(); ++line) {
    // Compares just the first theFirst.size() characters, so a longer line still matches; a line
    // shorter than the prefix does not.
    if (line->compare(0, theFirst.size(), theFirst) == 0) return {line, lines.end()};
  }
  return {};
}

std::future<void> RunAttached(JavaVM* theVm, std::function<void(JNIEnv*)> theWork) {
  // The future of std::async waits in its destructor until the thread has ended, so a test that
  // stops early still waits for theWork. A failed ASSERT inside theWork leaves only theWork, and
  // the detach still follows.
  return std::async(std::launch::async, [theVm, theWork]() {
    JavaVMAttachArgs arguments{JNI_VERSION_1_8, nullptr, nullptr};
    void* attached = nullptr;
    ASSERT_EQ(theVm->AttachCurrentThread(&attached, &arguments), JNI_OK);
    theWork(static_cast<JNIEnv*>(attached));
    theVm->DetachCurrentThread();
  });
}

bool EndsWithin(std::future<void>& theFuture, std::chrono::milliseconds theLimit) {
  // wait_for does not consume the result, so the same future can be asked repeatedly.
  return theFuture.wait_for(theLimit) == std::future_status::ready;
}

jobjectArray Latin1Array(JNIEnv* theEnv, const std::vector<std::string>& theArguments) {
  jclass stringClass = theEnv->FindClass("java/lang/String");
  jobjectArray array =
      theEnv->NewObjectArray(static_cast<jsize>(theArguments.size()), stringClass, nullptr);
  for (std::size_t i = 0; i < theArguments.size(); ++i) {
    std::u16string chars;
    // The step through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, where a
    // signed char would give 0xFFE9.
    for (char c : theArguments[i]) chars += static_cast<char16_t>(static_cast<unsigned char>(c));
    std::vector<jchar> units(chars.begin(), chars.end());
    jstring string = theEnv->NewString(units.data(), static_cast<jsize>(units.size()));
    theEnv->SetObjectArrayElement(array, static_cast<jsize>(i), string);
  }
  return array;
}

void CallMainAsLaunchsvc(JNIEnv* theEnv, const std::string& theArgument) {
  jobjectArray arguments = Latin1Array(theEnv, {theArgument});
  jclass local = theEnv->FindClass("com/talvik/service/ServiceShell");
  ASSERT_NE(local, nullptr);
  auto mainClass = static_cast<jclass>(theEnv->NewGlobalRef(local));
  jmethodID main = theEnv->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V");
  ASSERT_NE(main, nullptr);
  theEnv->CallStaticVoidMethod(mainClass, main, arguments);
}

std::u16string Chars(JNIEnv* theEnv, jstring theString) {
  jsize length = theEnv->GetStringLength(theString);
  const jchar* chars = theEnv->GetStringChars(theString, nullptr);
  // The length comes from GetStringLength because the chars need not end in a zero. They are
  // copied before the release, after which the pointer must not be used.
  std::u16string text(chars, chars + length);
  theEnv->ReleaseStringChars(theString, chars);
  return text;
}

}  // namespace doubletest
