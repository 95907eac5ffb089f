// The record's construction, text setters and their copy/release rules.
#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "service/OrbentService.h"

namespace {

class OrbentServiceTest : public ::testing::Test {
 protected:
  void TearDown() override { OrbentService::DestroyInstance(); }
  OrbentService& record = *OrbentService::Instance();
};

TEST_F(OrbentServiceTest, FirstInstanceHasTheInitialValues) {
  EXPECT_EQ(OrbentService::Instance(), &record);
  EXPECT_EQ(record.itsStartType, 4u);
  EXPECT_EQ(record.itsCheckPoint, 1u);
  EXPECT_EQ(record.itsDebugMode, 0);
  EXPECT_EQ(record.GetLogger(), nullptr);
  for (const char* text :
       {record.itsServiceName, record.itsDisplayName, record.itsPropertyFileName,
        record.itsLogFileName, record.itsAccountName, record.itsPassword, record.itsClassPath,
        record.itsClassName, record.itsJvmLibraryDirectory}) {
    EXPECT_EQ(text, nullptr);
  }
  const SERVICE_STATUS& s = record.itsServiceStatus;
  EXPECT_EQ(s.dwServiceType | s.dwCurrentState | s.dwControlsAccepted | s.dwWin32ExitCode |
                s.dwServiceSpecificExitCode | s.dwCheckPoint | s.dwWaitHint,
            0u);
  EXPECT_EQ(record.itsStatusHandle, nullptr);
  EXPECT_FALSE(record.GetJavaHost().ConsoleAllocated());
  EXPECT_FALSE(record.GetJavaHost().HasJavaVM());
  EXPECT_FALSE(record.GetJavaHost().HasAppThread());
}

TEST_F(OrbentServiceTest, DestroyInstanceStartsAfresh) {
  record.SetStartType(2);
  OrbentService::DestroyInstance();
  OrbentService::DestroyInstance();  // with no instance: nothing happens
  EXPECT_EQ(OrbentService::Instance()->itsStartType, 4u);
}

struct AccountCase {
  const char* given;
  const char* stored;
};

class AccountNameTest : public OrbentServiceTest,
                        public ::testing::WithParamInterface<AccountCase> {};

TEST_P(AccountNameTest, LocalAccountsGetTheDotBackslashPrefix) {
  record.SetAccountName(GetParam().given);
  EXPECT_STREQ(record.itsAccountName, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Names, AccountNameTest,
                         ::testing::Values(AccountCase{"svcuser", ".\\svcuser"},
                                           AccountCase{"user@example.org", ".\\user@example.org"},
                                           AccountCase{"DOMAIN\\svcuser", "DOMAIN\\svcuser"},
                                           AccountCase{".\\local", ".\\local"},
                                           AccountCase{"trailing\\", "trailing\\"},
                                           AccountCase{"", ".\\"}));

TEST_F(OrbentServiceTest, ClassPathBecomesTheJvmOption) {
  record.SetClassPath("a.jar;b.jar");
  EXPECT_STREQ(record.itsClassPath, "-Djava.class.path=a.jar;b.jar");
  record.SetClassPath("");
  EXPECT_STREQ(record.itsClassPath, "-Djava.class.path=");
  record.SetClassPath(nullptr);
  EXPECT_EQ(record.itsClassPath, nullptr);
}

TEST_F(OrbentServiceTest, SettersKeepTheirOwnCopies) {
  std::string name = "first";
  record.SetServiceName(name.c_str());
  record.SetDisplayName("display");
  name = "changed";
  EXPECT_STREQ(record.GetServiceName(), "first");
  EXPECT_STREQ(record.GetDisplayName(), "display");
  EXPECT_NE(record.itsServiceName, name.c_str());
}

TEST_F(OrbentServiceTest, EachSetterReplacesOnlyItsOwnField) {
  using Setter = void (OrbentService::*)(const char*);
  struct Field {
    Setter set;
    char* OrbentService::*field;
  };
  const Field fields[] = {
      {&OrbentService::SetServiceName, &OrbentService::itsServiceName},
      {&OrbentService::SetDisplayName, &OrbentService::itsDisplayName},
      {&OrbentService::SetPropertyFileName, &OrbentService::itsPropertyFileName},
      {&OrbentService::SetClassName, &OrbentService::itsClassName},
      {&OrbentService::SetJvmLibraryDirectory, &OrbentService::itsJvmLibraryDirectory},
      {&OrbentService::SetPassword, &OrbentService::itsPassword}};
  // Through a local reference: g++ 12 under -fsanitize=vptr checks the
  // fixture's this pointer on a path that never loaded it when a member
  // function pointer is called on one of the fixture's members.
  OrbentService& target = record;
  for (const Field& f : fields) (target.*f.set)("value");
  for (const Field& f : fields) {
    (target.*f.set)("second");
    EXPECT_STREQ(target.*f.field, "second");
    (target.*f.set)(nullptr);
    EXPECT_EQ(target.*f.field, nullptr);
  }
}

TEST_F(OrbentServiceTest, SecondPasswordReplacesTheFirst) {
  record.SetPassword("one");
  record.SetPassword("two");
  EXPECT_STREQ(record.itsPassword, "two");
}

TEST_F(OrbentServiceTest, LogFileNameCreatesTheLoggerAndNullKeepsIt) {
  testfiles::ScratchDirectory dir;
  std::string path = dir.File("record.log");
  record.SetLogFileName(path.c_str());
  Logger* logger = record.GetLogger();
  ASSERT_NE(logger, nullptr);
  EXPECT_STREQ(record.itsLogFileName, path.c_str());

  record.SetLogFileName(nullptr);
  EXPECT_EQ(record.itsLogFileName, nullptr);
  EXPECT_EQ(record.GetLogger(), logger);
  logger->BeginLine(LOG_INFO).Append("still open").EndLine(LOG_INFO);
  EXPECT_NE(testfiles::ReadBytes(path).find("still open"), std::string::npos);
}

TEST_F(OrbentServiceTest, CurrentStateIsTheLastReportedState) {
  record.itsServiceStatus.dwCurrentState = SERVICE_STOP_PENDING;
  EXPECT_EQ(record.GetCurrentState(), static_cast<DWORD>(SERVICE_STOP_PENDING));
}

}  // namespace
