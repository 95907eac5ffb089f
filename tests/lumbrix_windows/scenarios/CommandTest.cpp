// The command methods, each call against the fixture application's window
// in another process: what reaches its window procedure, code and bytes
// exactly, or that nothing does. After every call the test sends a marker
// message of its own, so "nothing" means nothing before the marker.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>

#include "CaseName.h"
#include "FixtureApplication.h"
#include "JavaObjects.h"
#include "JvmSession.h"
#include "LumbrixLibrary.h"

namespace lumbrixtest {
namespace {

constexpr const char* kApplicationTitle = "Aquarius iNtuition Edition 4.4";
// Must differ from every code a command sends, so that the last message can be recognised as the
// marker.
constexpr ULONG_PTR kMarkerCode = 7;

// What a case needs to make its call. The table is built before there is an env or a window, so
// each case gets them through this when it runs.
struct Call {
  const LumbrixNatives& natives;
  JNIEnv* env;
  jobject self;
  jlong window;
};

struct Delivered {
  unsigned long long code;
  std::string bytes;
};

// EXPECT_EQ compares the vectors element by element with this, so the number and the order of the
// messages count as well as their contents.
bool operator==(const Delivered& theFirst, const Delivered& theSecond) {
  return theFirst.code == theSecond.code && theFirst.bytes == theSecond.bytes;
}

// Used by GoogleTest to show a mismatch. Bytes outside printable ASCII appear as two hex digits:
// 0xC3 has the high half 12 and the low half 3, and prints as \xc3.
std::ostream& operator<<(std::ostream& theStream, const Delivered& theDelivered) {
  theStream << "{code " << theDelivered.code << ", " << theDelivered.bytes.size() << " bytes \"";
  for (char c : theDelivered.bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      theStream << c;
    } else {
      static constexpr char kDigits[] = "0123456789abcdef";
      theStream << "\\x" << kDigits[byte >> 4] << kDigits[byte & 0x0F];
    }
  }
  return theStream << "\"}";
}

// With kNoWindow the native gets a window handle of 0.
enum class Target { kApplication, kNoWindow };

struct CommandCase {
  const char* what;
  std::function<void(const Call&)> call;
  std::vector<Delivered> expected;
  Target target = Target::kApplication;
};

// GoogleTest finds this by its name and the argument's type, and shows the description as the
// parameter's value.
void PrintTo(const CommandCase& theCase, std::ostream* theStream) { *theStream << theCase.what; }

class CommandTest : public testing::TestWithParam<CommandCase> {
 protected:
  // One application serves all the cases. Its record grows from case to case, so each case takes a
  // mark before its call and reads only what came after it.
  static void SetUpTestSuite() {
    theApplication = std::make_unique<FixtureApplication>(std::vector<std::string>{
        "--top", "Fixture viewer", "--child", "Viewer Tools", "--child", kApplicationTitle});
  }
  static void TearDownTestSuite() { theApplication.reset(); }

  // Sends the marker and answers everything the application received
  // since theMark and before the marker.
  std::vector<Delivered> DeliveredSince(std::size_t theMark, HWND theWindow) {
    COPYDATASTRUCT marker{kMarkerCode, 0, nullptr};
    DWORD_PTR answer = 0;
    // The send returns once the window's procedure has handled the marker, so anything the
    // procedure handled before stands ahead of the marker in the record. A result of 0 means that
    // the send failed or that ten seconds passed.
    EXPECT_NE(SendMessageTimeoutA(theWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&marker),
                                  SMTO_NORMAL, 10000, &answer),
              0)
        << "the marker did not arrive: error " << GetLastError();
    std::vector<ReceivedCopyData> received = theApplication->CopyDataSince(theMark);
    EXPECT_FALSE(received.empty());
    // EXPECT_FALSE lets the test go on, and back() on an empty vector is undefined.
    if (received.empty()) return {};
    // The marker has to be the last message; one that arrived after it would take its place here
    // and fail the case.
    EXPECT_EQ(received.back().code, kMarkerCode);
    received.pop_back();
    std::vector<Delivered> delivered;
    for (const ReceivedCopyData& data : received) {
      // A message to another window of the application fails the case too, even if its code and
      // bytes are the expected ones.
      EXPECT_EQ(data.window, theWindow) << "delivered to another window";
      EXPECT_EQ(data.size, data.bytes.size());
      delivered.push_back(Delivered{data.code, data.bytes});
    }
    return delivered;
  }

  static std::unique_ptr<FixtureApplication> theApplication;
};

std::unique_ptr<FixtureApplication> CommandTest::theApplication;

TEST_P(CommandTest, ReachesTheApplicationWindowByteForByte) {
  JvmSession& jvm = JvmSession::The();
  JNIEnv* env = jvm.Env();
  const LumbrixNatives& natives = LumbrixLibrary::The().Natives();
  HWND window = theApplication->Window(kApplicationTitle);
  // Both marks are taken before the call, so that what earlier cases left in the two records is
  // not counted.
  std::size_t mark = theApplication->Mark();
  std::size_t jvmMark = jvm.Mark();

  // Only the native gets the 0. The marker still goes to the real window, which shows that a call
  // without a window delivered nothing there.
  jlong target = GetParam().target == Target::kApplication ? Handle(window) : 0;
  GetParam().call(Call{natives, env, NativeReceiver(env), target});

  EXPECT_EQ(DeliveredSince(mark, window), GetParam().expected);
  EXPECT_TRUE(theApplication->Running());
  // Strings lent by the JVM go back, and no JNI call is made amiss.
  windowstest::RecordLines calls = jvm.Since(jvmMark);
  // Lines that begin with "ReleaseStringChars" do not match the first prefix, so the two counts
  // are separate. They are equal also when a command takes no string.
  EXPECT_EQ(windowstest::LinesStartingWith(calls, "GetStringChars").size(),
            windowstest::LinesStartingWith(calls, "ReleaseStringChars").size())
      << windowstest::Show(calls);
  EXPECT_TRUE(windowstest::LinesStartingWith(calls, "warning").empty()) << windowstest::Show(calls);
  // An exception left pending would stay with this thread and disturb the JNI calls of the next
  // case.
  EXPECT_FALSE(env->ExceptionCheck());
}

// The text is captured by value because the function outlives this call. The Java string is made
// only when the case runs, since it needs the env.
std::function<void(const Call&)> Context(std::u16string theText) {
  return [theText](const Call& c) {
    c.natives.setContext(c.env, c.self, c.window, JavaString(c.env, theText));
  };
}

std::function<void(const Call&)> Update(jlong theParent, jint theWidth, jint theHeight) {
  return [=](const Call& c) {
    c.natives.update(c.env, c.self, c.window, theParent, theWidth, theHeight);
  };
}

// Takes the width before the level, as the native does, while the command text names the level
// first: WindowLevel(400, 40) is sent as "-WLLevel 40 -WLWidth 400".
std::function<void(const Call&)> WindowLevel(jint theWidth, jint theLevel) {
  return
      [=](const Call& c) { c.natives.setWindowLevel(c.env, c.self, c.window, theWidth, theLevel); };
}

// A jboolean is a whole byte, so a case can pass 2, which has to be sent as 1 like any other true
// value.
std::function<void(const Call&)> Invert(jboolean theInvert) {
  return [=](const Call& c) { c.natives.setInvert(c.env, c.self, c.window, theInvert); };
}

std::function<void(const Call&)> MouseMode(jint theMode) {
  return [=](const Call& c) { c.natives.setMouseMode(c.env, c.self, c.window, theMode); };
}

// The expected codes follow 35788 + 2 * view, plus 1 when hidden: view 3 visible gives 35794 and
// view 5 hidden gives 35799. Views 6 and -1 lie outside the range and send nothing.
std::function<void(const Call&)> Visibility(jint theView, jboolean theVisible) {
  return
      [=](const Call& c) { c.natives.setVisibility(c.env, c.self, c.window, theView, theVisible); };
}

void Quit(const Call& c) { c.natives.quit(c.env, c.self, c.window); }

// 56 bytes: the text without its terminating NUL.
const std::string kUpdateText = "-parentWindow 4660 -posX 0 -posY 0 -sizeW 800 -sizeH 600";

// The parent is written as a signed 32-bit number: 0x80001234 is 2147488308, less 4294967296 gives
// -2147478988, and 0x123456789 keeps 0x23456789, which is 591751049. An empty list expects no
// message at all, whereas {1000, ""} expects one message without bytes. Descriptions must stay
// distinct once CaseName has dropped the punctuation, because test names have to be unique:
// "setMouseMode -1" would become the same name as "setMouseMode 1", so the sign is spelled
// "minus".
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTest,
    testing::Values(
        CommandCase{
            "setContext e acute sends its UTF-8 bytes", Context(u"\u00e9"), {{1000, "\xC3\xA9"}}},
        CommandCase{"setContext of an empty string sends no bytes", Context(u""), {{1000, ""}}},
        CommandCase{"setContext of null sends no bytes",
                    [](const Call& c) { c.natives.setContext(c.env, c.self, c.window, nullptr); },
                    {{1000, ""}}},
        CommandCase{"setContext beyond the BMP sends four bytes a character",
                    Context(u"\u03a9\u20ac\U0001F600"),
                    {{1000, "\xCE\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}}},
        CommandCase{"setContext of a study path",
                    Context(u"C:\\studies\\1.2.840 a b"),
                    {{1000, "C:\\studies\\1.2.840 a b"}}},
        CommandCase{"setContext of 20000 characters arrives whole",
                    Context(std::u16string(20000, u'k')),
                    {{1000, std::string(20000, 'k')}}},
        CommandCase{"update", Update(0x1234, 800, 600), {{35769, kUpdateText}}},
        CommandCase{"update with a parent above 2 to the 31",
                    Update(0x80001234LL, 800, 600),
                    {{35769, "-parentWindow -2147478988 -posX 0 -posY 0 -sizeW 800 -sizeH 600"}}},
        CommandCase{"update with a parent of more than 32 bits keeps the low 32",
                    Update(0x123456789LL, 1, 2),
                    {{35769, "-parentWindow 591751049 -posX 0 -posY 0 -sizeW 1 -sizeH 2"}}},
        CommandCase{"update with the widest numbers",
                    Update(0x80000000LL, INT_MIN, INT_MAX),
                    {{35769,
                      "-parentWindow -2147483648 -posX 0 -posY 0 -sizeW -2147483648 "
                      "-sizeH 2147483647"}}},
        CommandCase{"setWindowLevel", WindowLevel(400, 40), {{35769, "-WLLevel 40 -WLWidth 400"}}},
        CommandCase{"setWindowLevel negative",
                    WindowLevel(-1, -2000),
                    {{35769, "-WLLevel -2000 -WLWidth -1"}}},
        CommandCase{"setInvert true", Invert(JNI_TRUE), {{35769, "-WLInvert 1"}}},
        CommandCase{"setInvert false", Invert(JNI_FALSE), {{35769, "-WLInvert 0"}}},
        CommandCase{"setInvert of another true byte", Invert(2), {{35769, "-WLInvert 1"}}},
        CommandCase{"setMouseMode 0", MouseMode(0), {{35769, "-MouseMode WL"}}},
        CommandCase{"setMouseMode 1", MouseMode(1), {{35769, "-MouseMode Zoom"}}},
        CommandCase{"setMouseMode 2", MouseMode(2), {{35769, "-MouseMode Slice"}}},
        CommandCase{"setMouseMode 3", MouseMode(3), {{35769, "-MouseMode Pan"}}},
        CommandCase{"setMouseMode 4 sends nothing", MouseMode(4), {}},
        CommandCase{"setMouseMode minus 1 sends nothing", MouseMode(-1), {}},
        CommandCase{"setVisibility 0 visible", Visibility(0, JNI_TRUE), {{35788, ""}}},
        CommandCase{"setVisibility 0 hidden", Visibility(0, JNI_FALSE), {{35789, ""}}},
        CommandCase{"setVisibility 3 visible", Visibility(3, JNI_TRUE), {{35794, ""}}},
        CommandCase{"setVisibility 5 visible", Visibility(5, JNI_TRUE), {{35798, ""}}},
        CommandCase{"setVisibility 5 hidden", Visibility(5, JNI_FALSE), {{35799, ""}}},
        CommandCase{"setVisibility 6 sends nothing", Visibility(6, JNI_TRUE), {}},
        CommandCase{"setVisibility minus 1 sends nothing", Visibility(-1, JNI_FALSE), {}},
        CommandCase{"quit", Quit, {{35770, ""}}},
        CommandCase{"setContext to no window", Context(u"x"), {}, Target::kNoWindow},
        CommandCase{"update to no window", Update(0x1234, 800, 600), {}, Target::kNoWindow},
        CommandCase{"setWindowLevel to no window", WindowLevel(400, 40), {}, Target::kNoWindow},
        CommandCase{"setInvert to no window", Invert(JNI_TRUE), {}, Target::kNoWindow},
        CommandCase{"setMouseMode to no window", MouseMode(1), {}, Target::kNoWindow},
        CommandCase{"setVisibility to no window", Visibility(0, JNI_TRUE), {}, Target::kNoWindow},
        CommandCase{"quit to no window", Quit, {}, Target::kNoWindow}),
    NameFromWhat());

}  // namespace
}  // namespace lumbrixtest
