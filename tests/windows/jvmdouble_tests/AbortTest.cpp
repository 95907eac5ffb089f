// What makes the double abort, each in a child process: a slot it does not
// implement names itself, and misuse a real JVM would not survive is named
// too; both go to standard error and to the record, and the child ends
// with a failure code.
#include <gtest/gtest.h>

#include "DoubleRecord.h"
#include "ProcessRunner.h"
#include "TemporaryFolder.h"

namespace doubletest {
namespace {

// One misuse for the probe to commit and the fault text it must produce. The same message is
// looked for twice: after "jvm double: " on standard error and after "fault " in the record.
struct AbortCase {
  const char* action;
  const char* message;  // after "jvm double: "
  // Most cases need nothing special from the JVM, so they leave this at the scenario without waits
  // or failures.
  const char* scenario = "returns-at-once";
  // The message is the whole line; false: it starts the line.
  bool whole = true;
};

class AbortTest : public testing::TestWithParam<AbortCase> {};

// Runs the probe once as a child process, so that an abort ends the child and not the test
// program, and its exit code and output can be examined afterwards.
testsupport::ProcessResult RunProbe(const std::string& theAction, const std::string& theScenario,
                                    const std::filesystem::path& theRecord) {
  testsupport::ProcessRequest request;
  request.program = testsupport::PathBesideThisExecutable(JVM_DOUBLE_PROBE_FILE);
  request.firstArgument = "jvm_double_probe";
  request.arguments = {theAction};
  // The settings reach the double through the child's environment. The 5000 ms wait limit is well
  // under the 30 second timeout below, so a single scripted wait gives up before the child is
  // timed out.
  request.environment = {{"JVM_DOUBLE_SCENARIO", theScenario},
                         {"JVM_DOUBLE_RECORD", windowstest::AnsiPath(theRecord)},
                         {"JVM_DOUBLE_WAIT_MS", "5000"}};
  request.timeout = std::chrono::seconds(30);
  return testsupport::RunProcess(request);
}

TEST_P(AbortTest, NamesTheCallOnStandardErrorAndInTheRecordAndFails) {
  windowstest::TemporaryFolder folder("jvm-double-abort");
  std::filesystem::path record = folder.Path() / "record.txt";
  testsupport::ProcessResult run = RunProbe(GetParam().action, GetParam().scenario, record);

  // Adding the line end proves that nothing follows the message. The wrong-thread case turns this
  // off and checks only the start, "FindClass on thread ".
  std::string expected = std::string("jvm double: ") + GetParam().message;
  if (GetParam().whole) expected += testsupport::NativeLineEnd();
  EXPECT_NE(run.standardError.find(expected), std::string::npos)
      << "expected: " << expected << "\nstandard error: " << run.standardError;
  EXPECT_NE(run.exitCode, 0);
  // The probe prints this after an action it got through, as the control test below shows for
  // "fine"; its absence means the child stopped at the misuse.
  EXPECT_EQ(run.standardOutput.find("probe survived"), std::string::npos);
  windowstest::RecordLines lines = windowstest::ReadRecord(record);
  // Exactly one line is required, so a fault that is missing from the record or written twice
  // fails the test. The comparison is by prefix here, even for cases whose message is a whole
  // line.
  EXPECT_EQ(
      windowstest::LinesStartingWith(lines, std::string("fault ") + GetParam().message).size(), 1u)
      << windowstest::Show(lines);
}

// The first argument has to be an action the probe knows. Adjacent string literals join into one
// message, so a comma between them would turn the rest into the scenario name. The last case pairs
// the harmless action "fine" with a scenario that does not exist, so the fault comes from reading
// the settings; its list of names must be extended, in the same order, whenever the scenario table
// in Settings.cpp changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AbortTest,
    testing::Values(
        AbortCase{"DefineClass", "unexpected JNI call DefineClass"},
        AbortCase{"GetFieldID", "unexpected JNI call GetFieldID"},
        AbortCase{"CallStaticIntMethod", "unexpected JNI call CallStaticIntMethod"},
        AbortCase{"CallIntMethodA", "unexpected JNI call CallIntMethodA"},
        AbortCase{"PushLocalFrame", "unexpected JNI call PushLocalFrame"},
        AbortCase{"GetModule", "unexpected JNI call GetModule"},
        AbortCase{"AttachCurrentThreadAsDaemon", "unexpected JNI call AttachCurrentThreadAsDaemon"},
        AbortCase{"wrong-thread", "FindClass on thread ", "returns-at-once", false},
        AbortCase{"detached-env",
                  "FindClass through the JNIEnv of thread Thread-0 after it "
                  "detached"},
        AbortCase{"unknown-reference",
                  "GetObjectClass given a reference the double never handed out"},
        AbortCase{"void-call-of-proc-info",
                  "CallStaticVoidMethod on com/talvik/service/ServiceShell.proc_info()"
                  "Ljava/lang/String;, which does not return void"},
        AbortCase{"static-call-on-another-class",
                  "CallStaticVoidMethod on class java/lang/String with the method "
                  "com/talvik/service/ServiceShell.main([Ljava/lang/String;)V"},
        AbortCase{"delete-global-twice", "DeleteGlobalRef given a reference that is not global"},
        AbortCase{"release-foreign-chars",
                  "ReleaseStringChars given characters GetStringChars did not lend for this "
                  "string"},
        AbortCase{"use-after-destroy", "FindClass after DestroyJavaVM"},
        AbortCase{"new-object-with-a-method",
                  "NewObject on the method jvmdouble/listeners/RecordingListener.getParent()"
                  "Ljava/awt/Component;"},
        AbortCase{"constructor-of-another-class",
                  "NewObject of class java/awt/Canvas with the constructor "
                  "jvmdouble/listeners/RecordingListener.<init>(Ljava/awt/Component;"
                  "Ljava/lang/String;)V"},
        AbortCase{"call-of-a-constructor",
                  "CallVoidMethod on the constructor java/awt/Canvas.<init>()V"},
        AbortCase{"fine",
                  "unknown JVM_DOUBLE_SCENARIO \"no-such-scenario\"; known: returns-at-once, "
                  "waits-for-cleanup, wait-for-two-cleanups, no-shell-class, "
                  "no-cleanup-method, create-fails, no-main-method, throws-from-main, "
                  "throws-after-cleanup, static-initializer-fails, attach-fails, "
                  "hangs-in-cleanup, prints-to-standard-output",
                  "no-such-scenario"}));

// The control case: the probe itself does not fail.
TEST(AbortControlTest, ProbeWithoutMisuseSurvives) {
  windowstest::TemporaryFolder folder("jvm-double-abort");
  // Same helper and default scenario as the cases above, so a probe that could not start or failed
  // by itself would show up here instead of passing for a detected misuse.
  testsupport::ProcessResult run = RunProbe("fine", "returns-at-once", folder.Path() / "r.txt");
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  // Both streams are compared in full: an extra line on standard output, or a message on standard
  // error with exit code 0, also fails the control.
  EXPECT_EQ(run.standardOutput, "probe survived fine" + testsupport::NativeLineEnd());
  EXPECT_EQ(run.standardError, "");
}

}  // namespace
}  // namespace doubletest
