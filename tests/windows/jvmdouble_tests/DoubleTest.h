// The fixture of the double's own tests: a scenario in the environment, a
// record file in a temporary folder, the double loaded and, once created,
// its VM, destroyed and unloaded after the test.
#ifndef LAUNCHSVC_TESTS_WINDOWS_JVMDOUBLE_TESTS_DOUBLETEST_H
#define LAUNCHSVC_TESTS_WINDOWS_JVMDOUBLE_TESTS_DOUBLETEST_H

#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "DoubleRecord.h"
#include "LoadedDouble.h"
#include "ScopedVariables.h"
#include "TemporaryFolder.h"

namespace doubletest {

// The one option launchsvc gives its JVM, for an installation below C:\root.
extern const char* const kClassPathOption;

class DoubleTest : public testing::Test {
 protected:
  DoubleTest();
  ~DoubleTest() override;

  // Chooses the scenario (and a record file, and a wait limit of ten
  // seconds unless a test sets its own), then loads the library.
  void Load(const std::string& theScenario, const std::string& theLibrary = PlainDoublePath());
  // Creates the VM as launchsvc does: JNI_VERSION_1_8, the class path
  // option, unrecognized options ignored.
  void Create();
  void Start(const std::string& theScenario) {
    Load(theScenario);
    Create();
  }
  void Destroy();

  windowstest::RecordLines Record() const { return windowstest::ReadRecord(recordPath); }
  // The record's lines from the first that starts with theFirst.
  windowstest::RecordLines RecordFrom(const std::string& theFirst) const;

  ScopedVariables variables;
  windowstest::TemporaryFolder folder{"jvm-double-test"};
  std::filesystem::path recordPath;
  std::optional<LoadedDouble> library;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;

 private:
  bool itsDestroyed = false;
};

// Runs theWork on a new thread attached with JNI_VERSION_1_8 and detached
// after it; the future ends with the thread.
std::future<void> RunAttached(JavaVM* theVm, std::function<void(JNIEnv*)> theWork);

// True when the future is ready within theLimit (which only turns a hang
// into a failure).
bool EndsWithin(std::future<void>& theFuture, std::chrono::milliseconds theLimit);

// A String array holding theArguments, each byte one char.
jobjectArray Latin1Array(JNIEnv* theEnv, const std::vector<std::string>& theArguments);

// The calls launchsvc's application thread makes to run main with one
// argument, each byte of theArgument one char.
void CallMainAsLaunchsvc(JNIEnv* theEnv, const std::string& theArgument);

// A string's chars through GetStringLength and GetStringChars.
std::u16string Chars(JNIEnv* theEnv, jstring theString);

}  // namespace doubletest

#endif
