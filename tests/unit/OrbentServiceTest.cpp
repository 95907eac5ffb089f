// The record's construction, text setters and their copy/release rules.
#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "service/OrbentService.h"

namespace {

// Checks the single OrbentService record: its starting values, how its text setters copy, replace
// and clear, and how a log file name brings up a Logger. The fixture takes the instance from
// Instance() for each test and destroys it in TearDown, so values set by one test do not reach the
// next. Since record refers to that instance, a test that destroys it must call Instance() again
// and leave record alone.
class OrbentServiceTest : public ::testing::Test {
 protected:
  void TearDown() override { OrbentService::DestroyInstance(); }
  OrbentService& record = *OrbentService::Instance();
};

TEST_F(OrbentServiceTest, FirstInstanceHasTheInitialValues) {
  // Asking again gives the same object, not a second record.
  EXPECT_EQ(OrbentService::Instance(), &record);
  EXPECT_EQ(record.GetStartType(), 4u);
  EXPECT_EQ(record.GetNextCheckPoint(), 1u);
  EXPECT_EQ(record.GetDebugMode(), 0);
  EXPECT_EQ(record.GetLogger(), nullptr);
  // A text that was never set is null, not empty; callers can tell the two apart.
  for (const char* text :
       {record.GetServiceName(), record.GetDisplayName(), record.GetPropertyFileName(),
        record.GetLogFileName(), record.GetAccountName(), record.GetPassword(),
        record.GetClassPath(), record.GetClassName(), record.GetJvmLibraryDirectory()}) {
    EXPECT_EQ(text, nullptr);
  }
  const SERVICE_STATUS s = record.GetServiceStatus();
  // The OR of the seven members is zero only when each of them is zero, so one check covers the
  // whole structure.
  EXPECT_EQ(s.dwServiceType | s.dwCurrentState | s.dwControlsAccepted | s.dwWin32ExitCode |
                s.dwServiceSpecificExitCode | s.dwCheckPoint | s.dwWaitHint,
            0u);
  EXPECT_EQ(record.GetStatusHandle(), nullptr);
  EXPECT_FALSE(record.GetJavaHost().ConsoleAllocated());
  EXPECT_FALSE(record.GetJavaHost().HasJavaVM());
  EXPECT_FALSE(record.GetJavaHost().HasAppThread());
}

TEST_F(OrbentServiceTest, DestroyInstanceStartsAfresh) {
  record.SetStartType(2);
  OrbentService::DestroyInstance();
  OrbentService::DestroyInstance();  // with no instance: nothing happens
  // The start type is read through Instance() because record no longer refers to a living object.
  // 4 instead of 2 shows that the new instance took nothing over from the old one.
  EXPECT_EQ(OrbentService::Instance()->GetStartType(), 4u);
}

struct AccountCase {
  const char* given;
  const char* stored;
};

class AccountNameTest : public OrbentServiceTest,
                        public ::testing::WithParamInterface<AccountCase> {};

TEST_P(AccountNameTest, LocalAccountsGetTheDotBackslashPrefix) {
  record.SetAccountName(GetParam().given);
  EXPECT_STREQ(record.GetAccountName(), GetParam().stored);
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
  EXPECT_STREQ(record.GetClassPath(), "-Djava.class.path=a.jar;b.jar");
  // An empty class path still gives the option with nothing after the equals sign; only null
  // clears the field.
  record.SetClassPath("");
  EXPECT_STREQ(record.GetClassPath(), "-Djava.class.path=");
  record.SetClassPath(nullptr);
  EXPECT_EQ(record.GetClassPath(), nullptr);
}

TEST_F(OrbentServiceTest, SettersKeepTheirOwnCopies) {
  std::string name = "first";
  record.SetServiceName(name.c_str());
  record.SetDisplayName("display");
  // Changing the source string after the call shows that the record holds a copy, so callers may
  // free or reuse their text.
  name = "changed";
  EXPECT_STREQ(record.GetServiceName(), "first");
  EXPECT_STREQ(record.GetDisplayName(), "display");
  EXPECT_NE(record.GetServiceName(), name.c_str());
}

TEST_F(OrbentServiceTest, EachSetterReplacesOnlyItsOwnField) {
  using Setter = void (OrbentService::*)(const char*);
  // Pairs a setter with its getter so that one loop can test them. The pairs listed below store
  // their text unchanged; the account name and the class path add a prefix and have tests of their
  // own.
  struct Field {
    Setter set;
    const char* (OrbentService::*get)() const;
  };
  const Field fields[] = {
      {&OrbentService::SetServiceName, &OrbentService::GetServiceName},
      {&OrbentService::SetDisplayName, &OrbentService::GetDisplayName},
      {&OrbentService::SetPropertyFileName, &OrbentService::GetPropertyFileName},
      {&OrbentService::SetClassName, &OrbentService::GetClassName},
      {&OrbentService::SetJvmLibraryDirectory, &OrbentService::GetJvmLibraryDirectory},
      {&OrbentService::SetPassword, &OrbentService::GetPassword}};
  // Through a local reference: g++ 12 under -fsanitize=vptr checks the
  // fixture's this pointer on a path that never loaded it when a member
  // function pointer is called on one of the fixture's members.
  OrbentService& target = record;
  // Gives the fields a first value, so the next loop tests replacing one text with another and not
  // just filling an empty field.
  for (const Field& f : fields) (target.*f.set)("value");
  for (const Field& f : fields) {
    (target.*f.set)("second");
    EXPECT_STREQ((target.*f.get)(), "second");
    (target.*f.set)(nullptr);
    // Null clears the field and is not stored as an empty text.
    EXPECT_EQ((target.*f.get)(), nullptr);
  }
}

TEST_F(OrbentServiceTest, SecondPasswordReplacesTheFirst) {
  record.SetPassword("one");
  record.SetPassword("two");
  EXPECT_STREQ(record.GetPassword(), "two");
}

TEST_F(OrbentServiceTest, LogFileNameCreatesTheLoggerAndNullKeepsIt) {
  testfiles::ScratchDirectory dir;
  std::string path = dir.File("record.log");
  record.SetLogFileName(path.c_str());
  Logger* logger = record.GetLogger();
  ASSERT_NE(logger, nullptr);
  EXPECT_STREQ(record.GetLogFileName(), path.c_str());

  record.SetLogFileName(nullptr);
  EXPECT_EQ(record.GetLogFileName(), nullptr);
  // Null clears the name but leaves the logger in place, so pointers obtained earlier stay usable
  // and its file stays open.
  EXPECT_EQ(record.GetLogger(), logger);
  logger->BeginLine(LOG_INFO).Append("still open").EndLine(LOG_INFO);
  EXPECT_NE(testfiles::ReadBytes(path).find("still open"), std::string::npos);
}

TEST_F(OrbentServiceTest, CurrentStateIsTheLastReportedState) {
  // No status handle has been registered at this point, and the record keeps the reported state
  // all the same.
  record.ReportServiceStatus(SERVICE_STOP_PENDING, 0, 90000);
  EXPECT_EQ(record.GetCurrentState(), static_cast<DWORD>(SERVICE_STOP_PENDING));
}

}  // namespace
