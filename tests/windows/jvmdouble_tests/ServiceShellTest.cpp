// The scripted main class as launchsvc drives it: main with its one
// argument on an application thread, in every form of the static call, and
// proc_info with a text or none.
#include <cstdarg>

#include "DoubleTest.h"

namespace doubletest {
namespace {

using namespace std::chrono_literals;
using windowstest::RecordLines;

// The path keeps its "..\.." steps unresolved: the test expects main to receive exactly this text,
// not a normalized form.
const char* const kPropertiesPath =
    "C:\\root\\bin\\launchsvc.exe\\..\\..\\config\\TalvikViewerLaunchService.properties";

TEST_F(DoubleTest, LaunchsvcSequenceOnAnApplicationThreadIsRecordedCallByCall) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  std::future<void> app =
      RunAttached(vm, [](JNIEnv* theEnv) { CallMainAsLaunchsvc(theEnv, kPropertiesPath); });
  ASSERT_TRUE(EndsWithin(app, 10s));

  EXPECT_EQ(RecordFrom("AttachCurrentThread"),
            (RecordLines{
                "AttachCurrentThread version=0x10008 name=null group=null",
                "FindClass java/lang/String",
                "NewObjectArray length=1 class=java/lang/String initial=null",
                "NewString length=" + std::to_string(std::string(kPropertiesPath).size()),
                "SetObjectArrayElement index=0 value=java/lang/String",
                "FindClass com/talvik/service/ServiceShell",
                "NewGlobalRef class com/talvik/service/ServiceShell",
                "GetStaticMethodID com/talvik/service/ServiceShell main ([Ljava/lang/String;)V",
                // The C++ member passes the call on to the V form.
                "CallStaticVoidMethodV com/talvik/service/ServiceShell.main([Ljava/lang/String;)V",
                std::string("main args=1 arg0=") + kPropertiesPath,
                // No installation lies at that path.
                "arg-exists 0 false",
                "main returns",
                "DetachCurrentThread",
            }));
}

// The three slots of a static void call.
enum class CallForm { kVariadic, kList, kArray };

// A va_list can only be started inside a variadic function, so this wrapper exists to turn its own
// arguments into one for the V slot.
void CallWithList(JNIEnv* theEnv, jclass theClass, jmethodID theMethod, ...) {
  va_list arguments;
  va_start(arguments, theMethod);
  theEnv->CallStaticVoidMethodV(theClass, theMethod, arguments);
  va_end(arguments);
}

class MainCallFormTest : public DoubleTest, public testing::WithParamInterface<CallForm> {};

TEST_P(MainCallFormTest, EveryByteOfTheArgumentReachesMainAsItsChar) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  // Every byte but the controls, which the record shows escaped.
  std::string bytes;
  // The counter is an int, since a char could not go past 0xFF to end the loop. The string gets
  // 223 bytes: 224 values less 0x7F.
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte != 0x7F) bytes += static_cast<char>(byte);
  }
  // Each byte becomes the char of the same value: 0xE9 becomes U+00E9, which the UTF-8 record then
  // holds as C3 A9. The expected line is converted in the same way.
  jobjectArray arguments = Latin1Array(env, {bytes});
  jclass shell = env->FindClass("com/talvik/service/ServiceShell");
  jmethodID main = env->GetStaticMethodID(shell, "main", "([Ljava/lang/String;)V");
  ASSERT_NE(main, nullptr);
  jvalue values[1];
  values[0].l = arguments;
  switch (GetParam()) {
    case CallForm::kVariadic:
      // Called through the table, because the C++ member of this name would end in the V slot and
      // leave this one untested.
      env->functions->CallStaticVoidMethod(env, shell, main, arguments);
      break;
    case CallForm::kList: CallWithList(env, shell, main, arguments); break;
    case CallForm::kArray: env->CallStaticVoidMethodA(shell, main, values); break;
  }
  RecordLines lines = Record();
  EXPECT_EQ(
      windowstest::CountLines(lines, "main args=1 arg0=" + windowstest::Utf8FromLatin1(bytes)), 1u)
      << windowstest::Show(lines);
  EXPECT_EQ(lines.back(), "main returns");
  // In the order of CallForm, whose value is the index. The trailing space keeps
  // "CallStaticVoidMethod " from also matching the V and A lines.
  const char* slots[] = {"CallStaticVoidMethod ", "CallStaticVoidMethodV ",
                         "CallStaticVoidMethodA "};
  EXPECT_EQ(windowstest::LinesStartingWith(lines, slots[static_cast<int>(GetParam())]).size(), 1u)
      << windowstest::Show(lines);
}

INSTANTIATE_TEST_SUITE_P(Forms, MainCallFormTest,
                         testing::Values(CallForm::kVariadic, CallForm::kList, CallForm::kArray));

TEST_F(DoubleTest, MainShowsANullArrayAndNullElements) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  jclass shell = env->FindClass("com/talvik/service/ServiceShell");
  jmethodID main = env->GetStaticMethodID(shell, "main", "([Ljava/lang/String;)V");
  env->CallStaticVoidMethod(shell, main, nullptr);
  jobjectArray two = Latin1Array(env, {"first", "second"});
  // Null is a valid element whatever the array's class, so this store raises no exception.
  env->SetObjectArrayElement(two, 1, nullptr);
  env->CallStaticVoidMethod(shell, main, two);
  // The prefix with its space picks the lines main writes itself and skips those of the calls that
  // led to it. A null array shows as args=null, a null element as <null>.
  RecordLines mains = windowstest::LinesStartingWith(Record(), "main ");
  EXPECT_EQ(mains, (RecordLines{"main args=null", "main returns",
                                "main args=2 arg0=first arg1=<null>", "main returns"}));
}

struct ProcInfoCase {
  const char* what;
  const wchar_t* text;  // null: JVM_DOUBLE_PROC_INFO unset
  const char* line;
};

class ProcInfoTest : public DoubleTest, public testing::WithParamInterface<ProcInfoCase> {};

// As launchsvc's Ctrl-Break handler asks for it, on a thread attached
// without arguments.
TEST_P(ProcInfoTest, ProcInfoReturnsTheConfiguredTextOrNull) {
  // Either branch runs before Start, as the VM reads its settings on creation. The explicit Unset
  // keeps a value inherited from the environment out of the null case.
  if (GetParam().text != nullptr) {
    variables.Set(L"JVM_DOUBLE_PROC_INFO", GetParam().text);
  } else {
    variables.Unset(L"JVM_DOUBLE_PROC_INFO");
  }
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  jclass shell = env->FindClass("com/talvik/service/ServiceShell");
  std::u16string chars;
  bool isNull = false;
  // A failed ASSERT inside the lambda leaves only the lambda, so the checks after the join still
  // run. The join also lets the thread write to the locals it captures by reference.
  std::thread([&]() {
    void* attached = nullptr;
    ASSERT_EQ(vm->AttachCurrentThread(&attached, nullptr), JNI_OK);
    auto* handler = static_cast<JNIEnv*>(attached);
    jmethodID info = handler->GetStaticMethodID(shell, "proc_info", "()Ljava/lang/String;");
    ASSERT_NE(info, nullptr);
    auto text = static_cast<jstring>(handler->CallStaticObjectMethod(shell, info));
    isNull = text == nullptr;
    // Copied out while the thread is still attached, as its env may not be used after the detach.
    if (!isNull) chars = Chars(handler, text);
    vm->DetachCurrentThread();
  }).join();

  if (GetParam().text == nullptr) {
    EXPECT_TRUE(isNull);
  } else {
    std::wstring expected(GetParam().text);
    // Copying unit by unit is enough because wchar_t has 16 bits on Windows: U+1F600 is the pair
    // D83D DE00 on both sides.
    EXPECT_EQ(chars, std::u16string(expected.begin(), expected.end()));
  }
  // Destroyed before the record is read, because the warning about unreleased buffers is written
  // only then.
  ASSERT_NO_FATAL_FAILURE(Destroy());
  RecordLines lines = Record();
  EXPECT_EQ(windowstest::CountLines(lines, GetParam().line), 1u) << windowstest::Show(lines);
  // Every lent buffer came back.
  EXPECT_TRUE(windowstest::LinesStartingWith(lines, "warning").empty()) << windowstest::Show(lines);
}

// The record is expected in standard UTF-8: the surrogate pair of U+1F600 is joined into the four
// bytes F0 9F 98 80, not written as two groups of three as in JNI's modified form.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProcInfoTest,
    testing::Values(ProcInfoCase{"text", L"threads: 12, heap \u00e9 \u20ac \U0001F600",
                                 u8"proc_info returns threads: 12, heap \u00e9 \u20ac \U0001F600"},
                    ProcInfoCase{"none", nullptr, "proc_info returns null"}));

}  // namespace
}  // namespace doubletest
