// The seven commands: one WM_COPYDATA each, sent with SMTO_ABORTIFHUNG and
// 5000 ms, its code, text and size byte for byte as the 3D application
// receives them; nothing at all for window 0 or a value out of range.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "LocalFrame.h"
#include "LumbrixTest.h"

namespace {

constexpr ULONG_PTR kContext = 1000;
constexpr ULONG_PTR kCommand = 35769;
constexpr ULONG_PTR kQuit = 35770;

// What the receiver should find: no data pointer, or these bytes (an empty
// text may come with or without a pointer).
struct Data {
  enum Kind { kNull, kBytes, kEmpty } kind;
  std::string bytes;
};
Data Null() { return {Data::kNull, ""}; }
Data Bytes(std::string bytes) { return {Data::kBytes, std::move(bytes)}; }
Data Empty() { return {Data::kEmpty, ""}; }

class CommandTest : public LumbrixTest {
 protected:
  using Command = std::function<void(jlong window)>;

  struct Case {
    const char* name;
    Command command;
    ULONG_PTR code;
    Data data;
  };

  std::vector<Case> Cases() {
    LumbrixCalls& l = *lumbrix;
    JavaFixtures& j = *java;
    auto context = [&l, &j](std::u16string text) {
      return [&l, &j, text](jlong w) { l.SetContext(w, j.NewString(text)); };
    };
    std::vector<Case> cases = {
        {"setContext ascii", context(u"study=1.2.3"), kContext, Bytes("study=1.2.3")},
        {"setContext e-acute as UTF-8", context(u"\u00e9"), kContext, Bytes("\xC3\xA9")},
        {"setContext supplementary", context(u"a\U0001F600b"), kContext,
         Bytes("a\xF0\x9F\x98\x80"
               "b")},
        {"setContext empty", context(u""), kContext, Empty()},
        {"setContext null", [&l](jlong w) { l.SetContext(w, nullptr); }, kContext, Null()},
        {"update", [&l](jlong w) { l.Update(w, 0x1234, 800, 600); }, kCommand,
         Bytes("-parentWindow 4660 -posX 0 -posY 0 -sizeW 800 -sizeH 600")},
        {"update with bit 31 of the parent set",
         [&l](jlong w) { l.Update(w, 0x80001234, 800, 600); }, kCommand,
         Bytes("-parentWindow -2147478988 -posX 0 -posY 0 -sizeW 800 -sizeH 600")},
        {"update drops the parent's high 32 bits",
         [&l](jlong w) { l.Update(w, 0x7FFFFFFF00001234LL, 1, 2); }, kCommand,
         Bytes("-parentWindow 4660 -posX 0 -posY 0 -sizeW 1 -sizeH 2")},
        {"update at the extremes", [&l](jlong w) { l.Update(w, 0xFFFFFFFF, INT_MIN, INT_MAX); },
         kCommand, Bytes("-parentWindow -1 -posX 0 -posY 0 -sizeW -2147483648 -sizeH 2147483647")},
        {"setWindowLevel", [&l](jlong w) { l.SetWindowLevel(w, 400, 40); }, kCommand,
         Bytes("-WLLevel 40 -WLWidth 400")},
        {"setWindowLevel negative", [&l](jlong w) { l.SetWindowLevel(w, INT_MIN, -1); }, kCommand,
         Bytes("-WLLevel -1 -WLWidth -2147483648")},
        {"setInvert true", [&l](jlong w) { l.SetInvert(w, true); }, kCommand, Bytes("-WLInvert 1")},
        {"setInvert false", [&l](jlong w) { l.SetInvert(w, false); }, kCommand,
         Bytes("-WLInvert 0")},
        {"setMouseMode 0", [&l](jlong w) { l.SetMouseMode(w, 0); }, kCommand,
         Bytes("-MouseMode WL")},
        {"setMouseMode 1", [&l](jlong w) { l.SetMouseMode(w, 1); }, kCommand,
         Bytes("-MouseMode Zoom")},
        {"setMouseMode 2", [&l](jlong w) { l.SetMouseMode(w, 2); }, kCommand,
         Bytes("-MouseMode Slice")},
        {"setMouseMode 3", [&l](jlong w) { l.SetMouseMode(w, 3); }, kCommand,
         Bytes("-MouseMode Pan")},
        {"quit", [&l](jlong w) { l.Quit(w); }, kQuit, Null()},
    };
    // Views 0 to 5: 32768 + 3021 + 2 * view, one less to show it.
    for (jint view = 0; view <= 5; ++view) {
      for (bool visible : {true, false}) {
        ULONG_PTR code = 32768 + 3021 + 2 * static_cast<ULONG_PTR>(view) - (visible ? 1 : 0);
        cases.push_back({visible ? "setVisibility shows" : "setVisibility hides",
                         [&l, view, visible](jlong w) { l.SetVisibility(w, view, visible); }, code,
                         Null()});
      }
    }
    return cases;
  }

  // Values outside what the 3D application knows: nothing is sent.
  std::vector<std::pair<const char*, Command>> Ignored() {
    LumbrixCalls& l = *lumbrix;
    return {
        {"setMouseMode 4", [&l](jlong w) { l.SetMouseMode(w, 4); }},
        {"setMouseMode -1", [&l](jlong w) { l.SetMouseMode(w, -1); }},
        {"setMouseMode INT_MIN", [&l](jlong w) { l.SetMouseMode(w, INT_MIN); }},
        {"setVisibility view 6", [&l](jlong w) { l.SetVisibility(w, 6, true); }},
        {"setVisibility view 6 hidden", [&l](jlong w) { l.SetVisibility(w, 6, false); }},
        {"setVisibility view -1", [&l](jlong w) { l.SetVisibility(w, -1, true); }},
        {"setVisibility view INT_MIN", [&l](jlong w) { l.SetVisibility(w, INT_MIN, false); }},
    };
  }
};

TEST_F(CommandTest, EachCommandIsOneCopyDataMessageByteForByte) {
  HWND application = MakeApplicationWindow("Aquarius iNtuition Edition");
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    LocalFrame frame(env, 16);
    ASSERT_TRUE(frame.pushed());
    st::ResetWindowRecords();

    c.command(Handle(application));

    auto calls = st::SendCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].window, application);
    EXPECT_EQ(calls[0].message, static_cast<UINT>(WM_COPYDATA));
    EXPECT_EQ(calls[0].wParam, 0u);
    EXPECT_TRUE(calls[0].timed);
    EXPECT_EQ(calls[0].flags, static_cast<UINT>(SMTO_ABORTIFHUNG));
    EXPECT_EQ(calls[0].timeout, 5000u);
    EXPECT_FALSE(calls[0].wantsResult);

    auto received = st::RecordedMessages(application);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_COPYDATA));
    EXPECT_EQ(received[0].code, c.code);
    EXPECT_EQ(received[0].size, c.data.bytes.size());
    switch (c.data.kind) {
      case Data::kNull: EXPECT_TRUE(received[0].dataIsNull); break;
      case Data::kBytes:
        EXPECT_FALSE(received[0].dataIsNull);
        EXPECT_EQ(received[0].data, c.data.bytes);
        break;
      case Data::kEmpty: break;
    }
  }
}

TEST_F(CommandTest, TheTextsHaveTheirKnownLengths) {
  // The lengths the 3D application is known to receive.
  HWND application = MakeApplicationWindow("app");
  lumbrix->Update(Handle(application), 0x1234, 800, 600);
  lumbrix->SetWindowLevel(Handle(application), 400, 40);
  lumbrix->SetInvert(Handle(application), true);
  lumbrix->SetMouseMode(Handle(application), 2);
  auto received = st::RecordedMessages(application);
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].size, 56u);
  EXPECT_EQ(received[1].size, 24u);
  EXPECT_EQ(received[2].size, 11u);
  EXPECT_EQ(received[3].size, 16u);
}

TEST_F(CommandTest, OutOfRangeValuesSendNothing) {
  HWND application = MakeApplicationWindow("app");
  for (const auto& ignored : Ignored()) {
    ignored.second(Handle(application));
    EXPECT_TRUE(st::SendCalls().empty()) << ignored.first;
  }
  EXPECT_TRUE(st::RecordedMessages(application).empty());
}

TEST_F(CommandTest, WindowZeroSendsNothing) {
  MakeApplicationWindow("app");
  for (const Case& c : Cases()) {
    LocalFrame frame(env, 16);
    ASSERT_TRUE(frame.pushed());
    c.command(0);
    EXPECT_TRUE(st::SendCalls().empty()) << c.name;
  }
  for (const auto& ignored : Ignored()) ignored.second(0);
  EXPECT_TRUE(st::SendCalls().empty());
  EXPECT_TRUE(st::AllRecordedMessages().empty());
}

TEST_F(CommandTest, AGoneWindowIsSentToAndNothingElseHappens) {
  HWND application = MakeApplicationWindow("app");
  ApplicationThread().Run([&] { DestroyWindow(application); });
  st::ResetWindowRecords();
  lumbrix->Quit(Handle(application));
  lumbrix->SetInvert(Handle(application), true);
  EXPECT_EQ(st::SendCalls().size(), 2u);
  EXPECT_TRUE(st::AllRecordedMessages().empty());
}

}  // namespace
