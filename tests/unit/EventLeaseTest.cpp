// Console control events reach the record only while it exists, and its
// destruction waits for the events at work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "service/OrbentService.h"

namespace {

TEST(EventLeaseTest, LeaseGivesTheLiveRecord) {
  OrbentService* record = OrbentService::Instance();
  {
    OrbentService::EventLease lease;
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease.operator->(), record);
  }
  OrbentService::DestroyInstance();
}

TEST(EventLeaseTest, NoRecordAfterDestroyInstance) {
  OrbentService::Instance();
  OrbentService::DestroyInstance();
  OrbentService::EventLease lease;
  EXPECT_FALSE(lease);
}

TEST(EventLeaseTest, DestroyInstanceWaitsForAnEventAtWork) {
  OrbentService::Instance()->SetServiceName("leased");
  std::promise<void> leased;
  std::promise<void> release;
  std::atomic<bool> destroyed{false};
  std::thread event([&] {
    OrbentService::EventLease lease;
    leased.set_value();
    release.get_future().wait();
    // Still readable: the record is not freed while this lease is held.
    EXPECT_STREQ(lease->GetServiceName(), "leased");
    EXPECT_FALSE(destroyed.load());
  });
  leased.get_future().wait();
  std::thread destroyer([&] {
    OrbentService::DestroyInstance();
    destroyed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    // A new event while the record is being destroyed gets nothing.
    OrbentService::EventLease late;
    EXPECT_FALSE(late);
  }
  release.set_value();
  event.join();
  destroyer.join();
  EXPECT_TRUE(destroyed.load());
}

// A lease still out when DestroyInstance's wait (10 s) is over keeps the
// record: it is left to the ending process, not freed under its holder.
TEST(EventLeaseTest, ARecordLeasedPastTheWaitIsNotFreed) {
  OrbentService::Instance()->SetServiceName("leased past the wait");
  std::promise<void> leased;
  std::promise<void> destroyed;
  std::thread event([&] {
    OrbentService::EventLease lease;
    leased.set_value();
    destroyed.get_future().wait();
    ASSERT_TRUE(lease);
    EXPECT_STREQ(lease->GetServiceName(), "leased past the wait");
    // What the ending process would take with it.
    delete lease.operator->();
  });
  leased.get_future().wait();
  OrbentService::DestroyInstance();
  {
    OrbentService::EventLease late;
    EXPECT_FALSE(late) << "the record is gone for everyone else";
  }
  destroyed.set_value();
  event.join();
}

}  // namespace
