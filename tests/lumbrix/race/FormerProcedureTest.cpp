// The procedure a window had before it was unregistered, as the forwarding
// procedure asks for it when a message of its finds no registration: it
// must still be there when another thread has registered the window again
// in the meantime, or the message reaches no procedure at all; and it keeps
// the character set it was read in, the only one whose functions may call
// it.
#include <gtest/gtest.h>

#include <memory>

#include "ListenerRegistry.h"

namespace {

LRESULT CALLBACK OwnProcedure(HWND, UINT, WPARAM, LPARAM) { return 0; }

std::unique_ptr<lumbrix::ListenerRecord> RecordOf(HWND theWindow, bool theUnicode) {
  auto record = std::make_unique<lumbrix::ListenerRecord>();
  record->itsWindow = theWindow;
  record->itsPreviousWndProc = OwnProcedure;
  record->itsUnicode = theUnicode;
  return record;
}

// The parameter: whether the window was subclassed with the W functions.
class FormerProcedureTest : public testing::TestWithParam<bool> {};

TEST_P(FormerProcedureTest, OutlivesTheNextRegistrationOfTheWindow) {
  const bool unicode = GetParam();
  lumbrix::ListenerRegistry registry;
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7e57));
  ASSERT_TRUE(registry.Insert(RecordOf(window, unicode)));
  EXPECT_EQ(registry.FormerWndProc(window).procedure, nullptr) << "never unregistered";

  lumbrix::WindowProcedure previous;
  ASSERT_TRUE(registry.Remove(window, previous));
  EXPECT_EQ(previous.procedure, OwnProcedure);
  EXPECT_EQ(previous.unicode, unicode);
  EXPECT_EQ(registry.FormerWndProc(window).procedure, OwnProcedure);
  EXPECT_EQ(registry.FormerWndProc(window).unicode, unicode);

  // The message that found no registration asks only now, after the window
  // was registered again in the other character set.
  ASSERT_TRUE(registry.Insert(RecordOf(window, !unicode)));
  EXPECT_EQ(registry.FormerWndProc(window).procedure, OwnProcedure);
  EXPECT_EQ(registry.FormerWndProc(window).unicode, unicode);

  registry.Forget(window);
  EXPECT_EQ(registry.FormerWndProc(window).procedure, nullptr) << "the window was destroyed";
  ASSERT_TRUE(registry.Remove(window, previous));
  EXPECT_EQ(previous.unicode, !unicode);
}

INSTANTIATE_TEST_SUITE_P(CharacterSets, FormerProcedureTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& theInfo) {
                           return theInfo.param ? "Unicode" : "Ansi";
                         });

}  // namespace
