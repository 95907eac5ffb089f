// A 3D application that does not answer does not hold the viewer's thread.
// A command to one that has stopped reading its messages and counts as
// hung is given up on at once and never reaches it, not even once it reads
// messages again; the next command then reaches it as usual. A slow
// application that still counts as responsive is waited for.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "LumbrixTest.h"
#include "Watchdog.h"

namespace {

using namespace std::chrono_literals;

constexpr ULONG_PTR kCommand = 35769;

// Keeps the application's thread from its queue from the constructor's
// return until Release.
class BusyApplication {
 public:
  explicit BusyApplication(st::WindowThread& theThread) {
    // Shared with the work, which may still be in set_value when this
    // constructor has returned.
    auto started = std::make_shared<std::promise<void>>();
    std::future<void> running = started->get_future();
    std::shared_future<void> released = itsRelease.get_future().share();
    theThread.Start([started, released] {
      started->set_value();
      released.wait();
    });
    running.wait();
  }
  ~BusyApplication() { Release(); }
  void Release() {
    if (!itsReleased) itsRelease.set_value();
    itsReleased = true;
  }

 private:
  std::promise<void> itsRelease;
  bool itsReleased = false;
};

class UnresponsiveApplicationTest : public LumbrixTest {};

TEST_F(UnresponsiveApplicationTest, AHungApplicationIsGivenUpOnAndNeverGetsTheCommand) {
  HWND application = MakeApplicationWindow("Aquarius iNtuition Edition");
  ApplicationThread().WaitUntilIdle();
  st::SetHungThreshold(0);  // a thread away from its queue counts as hung at once
  BusyApplication busy(ApplicationThread());
  {
    Watchdog watchdog("update() to a hung application", 20s);
    lumbrix->Update(Handle(application), 0x1234, 800, 600);
  }
  busy.Release();
  ApplicationThread().WaitUntilIdle();
  EXPECT_TRUE(st::RecordedMessages(application).empty()) << "a given-up command arrived later";

  // Reading its messages again, the application gets the next command.
  lumbrix->SetInvert(Handle(application), true);
  std::vector<st::RecordedMessage> received = st::RecordedMessages(application);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].code, kCommand);
  EXPECT_EQ(received[0].data, "-WLInvert 1");
  EXPECT_EQ(st::SendCalls().size(), 2u);
}

TEST_F(UnresponsiveApplicationTest, ASlowApplicationThatStillCountsAsResponsiveIsWaitedFor) {
  HWND application = MakeApplicationWindow("Aquarius iNtuition Edition");
  ApplicationThread().WaitUntilIdle();
  std::optional<BusyApplication> busy(ApplicationThread());
  std::thread releaser([&busy] {
    std::this_thread::sleep_for(300ms);  // far below the 5000 ms that make a thread hung
    busy->Release();
  });
  {
    Watchdog watchdog("update() to a slow application", 20s);
    lumbrix->Update(Handle(application), 0x1234, 800, 600);
  }
  releaser.join();
  std::vector<st::RecordedMessage> received = st::RecordedMessages(application);
  ASSERT_EQ(received.size(), 1u) << "update() returned before the application answered";
  EXPECT_EQ(received[0].code, kCommand);
  EXPECT_EQ(received[0].data, "-parentWindow 4660 -posX 0 -posY 0 -sizeW 800 -sizeH 600");
}

}  // namespace
