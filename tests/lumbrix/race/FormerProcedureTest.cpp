// The procedure a window had before it was unregistered, as the forwarding
// procedure asks for it when a message of its finds no registration: it
// must still be there when another thread has registered the window again
// in the meantime, or the message reaches no procedure at all.
#include <gtest/gtest.h>

#include <memory>

#include "ListenerRegistry.h"

namespace {

LRESULT CALLBACK OwnProcedure(HWND, UINT, WPARAM, LPARAM) { return 0; }

std::unique_ptr<lumbrix::ListenerRecord> RecordOf(HWND theWindow) {
  auto record = std::make_unique<lumbrix::ListenerRecord>();
  record->itsWindow = theWindow;
  record->itsPreviousWndProc = OwnProcedure;
  return record;
}

TEST(FormerProcedureTest, OutlivesTheNextRegistrationOfTheWindow) {
  lumbrix::ListenerRegistry registry;
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7e57));
  ASSERT_TRUE(registry.Insert(RecordOf(window)));
  EXPECT_EQ(registry.FormerWndProc(window), nullptr) << "never unregistered";

  WNDPROC previous = nullptr;
  std::unique_ptr<lumbrix::ListenerRecord> released;
  ASSERT_TRUE(registry.Remove(window, previous, released));
  EXPECT_EQ(registry.FormerWndProc(window), OwnProcedure);

  // The message that found no registration asks only now.
  ASSERT_TRUE(registry.Insert(RecordOf(window)));
  EXPECT_EQ(registry.FormerWndProc(window), OwnProcedure);

  registry.Forget(window);
  EXPECT_EQ(registry.FormerWndProc(window), nullptr) << "the window was destroyed";
  ASSERT_TRUE(registry.Remove(window, previous, released));
}

}  // namespace
