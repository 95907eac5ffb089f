// launchsvc -r while its service runs under Wine's control manager: the
// service is stopped through its cleanup(), then its registration deleted.
#include <algorithm>

#include "ServiceTest.h"

namespace servicewin {
namespace {

using Texts = std::vector<std::string>;
using windowstest::CountLines;
using windowstest::Show;

bool Contains(const Texts& theTexts, const std::string& theText) {
  return std::find(theTexts.begin(), theTexts.end(), theText) != theTexts.end();
}

TEST_F(ServiceTest, RemoveStopsARunningServiceThenDeletesIt) {
  ServiceInstallation installation("waits-for-cleanup");
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  ASSERT_EQ(StartTheService(), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(WaitForState(SERVICE_RUNNING).has_value());
  ASSERT_TRUE(WaitForRecordLine(installation, "main args=")) << Show(installation.DoubleRecord());

  testsupport::ProcessResult removed = installation.Run({"-r"});
  EXPECT_EQ(removed.exitCode, 0) << log->Show();
  EXPECT_FALSE(OpenTheService()) << "the registration is gone";
  EXPECT_EQ(CountLines(installation.DoubleRecord(), "cleanup"), 1u)
      << Show(installation.DoubleRecord());

  // The remover's lines and the stopping service's interleave; the
  // remover's come in their order and end the log.
  Texts infos = log->At("INFO");
  const std::string polling = std::string("Stopping service ") + kServiceName + "...";
  ASSERT_GE(infos.size(), 3u) << log->Show();
  EXPECT_EQ(infos.back(), Shown() + " is removed.") << log->Show();
  EXPECT_EQ(infos[infos.size() - 2], StoppedLine()) << log->Show();
  EXPECT_TRUE(Contains(infos, polling)) << log->Show();
  EXPECT_TRUE(Contains(infos, StoppingLine())) << "the service's own stop line\n" << log->Show();
  EXPECT_TRUE(log->At("ERROR").empty()) << log->Show();
}

}  // namespace
}  // namespace servicewin
