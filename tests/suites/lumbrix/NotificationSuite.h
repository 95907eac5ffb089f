// The abstract notification suite: every row of the notification table on
// a rig. A rig's test program instantiates it with its driver:
//   INSTANTIATE_TEST_SUITE_P(Wine, LumbrixNotifications, testing::Values(&rig));
#ifndef TESTS_SUITES_LUMBRIX_NOTIFICATIONSUITE_H
#define TESTS_SUITES_LUMBRIX_NOTIFICATIONSUITE_H

#include <gtest/gtest.h>

#include "NotificationRig.h"

namespace lumbrixsuite {

class LumbrixNotifications : public testing::TestWithParam<NotificationRig*> {
 protected:
  void SetUp() override { rig().SetUp(); }
  void TearDown() override { rig().TearDown(); }
  NotificationRig& rig() const { return *GetParam(); }
};

}  // namespace lumbrixsuite

#endif
