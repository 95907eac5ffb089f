// A command to a window that is gone: the send is made, as the library
// cannot know the window went, and nothing else happens. The command table
// itself is the shared suite (tests/suites/lumbrix), run here by
// rig/HostCommandRig.cpp.
#include <gtest/gtest.h>

#include "LumbrixTest.h"

namespace {

using CommandTest = LumbrixTest;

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
