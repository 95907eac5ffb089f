// The stand-in's service database through the registration functions:
// create, open, change, delete and close, the checks a manager makes, the
// log of calls, and the database file that separate processes share.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <cctype>
#include <string>

#include "CaseName.h"
#include "TestFiles.h"

namespace {

namespace st = standin::testing;

const std::string kNoDependencies(2, '\0');

class ServiceRegistryStandinTest : public ::testing::Test {
 protected:
  void SetUp() override { st::ResetServiceManager(); }
  void TearDown() override { st::ResetServiceManager(); }

  SC_HANDLE Manager(DWORD access = SC_MANAGER_ALL_ACCESS) {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, access);
    EXPECT_NE(manager, nullptr);
    return manager;
  }

  SC_HANDLE Create(SC_HANDLE manager, const char* name, const char* display = "Display") {
    return CreateServiceA(manager, name, display, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                          SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, "\"/opt/x/bin/x\"", nullptr,
                          nullptr, kNoDependencies.c_str(), nullptr, nullptr);
  }
};

TEST_F(ServiceRegistryStandinTest, CreateStoresEveryValueAndOpenFindsItInAnyLetterCase) {
  SC_HANDLE manager = Manager();
  const char dependencies[] = "Tcpip\0Afd\0";  // the literal adds the second NUL
  SC_HANDLE service =
      CreateServiceA(manager, "Svc", "The Service", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                     SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, "\"/opt/my app/svc\"", nullptr,
                     nullptr, dependencies, ".\\runner", "secret");
  ASSERT_NE(service, nullptr);

  std::optional<st::ServiceRegistration> stored = st::FindServiceRegistration("svc");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->name, "Svc");
  EXPECT_EQ(stored->displayName, "The Service");
  EXPECT_EQ(stored->serviceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_EQ(stored->startType, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(stored->errorControl, static_cast<DWORD>(SERVICE_ERROR_NORMAL));
  EXPECT_EQ(stored->imagePath, "\"/opt/my app/svc\"");
  EXPECT_EQ(stored->loadOrderGroup, std::nullopt);
  EXPECT_EQ(stored->dependencies, std::string("Tcpip\0Afd\0\0", 11));
  EXPECT_EQ(stored->account, ".\\runner");
  EXPECT_TRUE(stored->passwordSet);
  EXPECT_EQ(stored->currentState, static_cast<DWORD>(SERVICE_STOPPED));

  SC_HANDLE opened = OpenServiceA(manager, "SVC", SERVICE_ALL_ACCESS);
  EXPECT_NE(opened, nullptr);
  EXPECT_NE(opened, service);
  EXPECT_EQ(st::OpenServiceManagerHandles(), 3u);
  EXPECT_TRUE(CloseServiceHandle(opened));
  EXPECT_TRUE(CloseServiceHandle(service));
  EXPECT_TRUE(CloseServiceHandle(manager));
  EXPECT_EQ(st::OpenServiceManagerHandles(), 0u);
}

TEST_F(ServiceRegistryStandinTest, NullDisplayNameAccountAndPasswordTakeTheDefaults) {
  SC_HANDLE manager = Manager();
  SC_HANDLE service = CreateServiceA(
      manager, "Plain", nullptr, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DISABLED,
      SERVICE_ERROR_NORMAL, "/x", nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(service, nullptr);
  std::optional<st::ServiceRegistration> stored = st::FindServiceRegistration("Plain");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->displayName, "Plain");
  EXPECT_EQ(stored->account, "LocalSystem");
  EXPECT_FALSE(stored->passwordSet);
  EXPECT_EQ(stored->dependencies, kNoDependencies);
}

TEST_F(ServiceRegistryStandinTest, SecondCreateOfANameOrDisplayNameFails) {
  SC_HANDLE manager = Manager();
  ASSERT_NE(Create(manager, "First", "Shown"), nullptr);

  EXPECT_EQ(Create(manager, "FIRST", "Other"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_EXISTS));
  EXPECT_EQ(Create(manager, "Second", "shown"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DUPLICATE_SERVICE_NAME));
  EXPECT_EQ(Create(manager, "Third", "first"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DUPLICATE_SERVICE_NAME));
  EXPECT_FALSE(st::FindServiceRegistration("Second").has_value());
  EXPECT_EQ(st::FindServiceRegistration("First")->displayName, "Shown");
}

struct CreateCase {
  const char* what;
  const char* name;
  const char* image;
  DWORD error;
};

void PrintTo(const CreateCase& theCase, std::ostream* os) { *os << theCase.what; }

class CreateArgumentsTest : public ServiceRegistryStandinTest,
                            public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateArgumentsTest, IsRefusedWithTheCodeAndStoresNothing) {
  const CreateCase& c = GetParam();
  SC_HANDLE manager = Manager();
  SC_HANDLE service =
      CreateServiceA(manager, c.name, "Display", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                     SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, c.image, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
  EXPECT_EQ(service, nullptr);
  EXPECT_EQ(GetLastError(), c.error);
  if (c.name != nullptr) {
    EXPECT_FALSE(st::FindServiceRegistration(c.name).has_value());
  }
  EXPECT_EQ(st::OpenServiceManagerHandles(), 1u);
  std::vector<st::ServiceManagerCall> calls = st::ServiceManagerCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[1].succeeded);
  EXPECT_EQ(calls[1].error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CreateArgumentsTest,
    ::testing::Values(CreateCase{"null name", nullptr, "/x", ERROR_INVALID_PARAMETER},
                      CreateCase{"empty name", "", "/x", ERROR_INVALID_NAME},
                      CreateCase{"slash in name", "a/b", "/x", ERROR_INVALID_NAME},
                      CreateCase{"backslash in name", "a\\b", "/x", ERROR_INVALID_NAME},
                      CreateCase{"null image", "S", nullptr, ERROR_INVALID_PARAMETER},
                      CreateCase{"empty image", "S", "", ERROR_INVALID_PARAMETER}),
    testsupport::CaseNameFrom<&CreateCase::what>{});

TEST_F(ServiceRegistryStandinTest, HandlesAreCheckedForKindAndAccess) {
  SC_HANDLE connectOnly = Manager(0x0001);
  EXPECT_EQ(Create(connectOnly, "S"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  SC_HANDLE manager = Manager();
  SC_HANDLE service = Create(manager, "S");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(Create(service, "T"), nullptr) << "a service handle is no manager handle";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(OpenServiceA(reinterpret_cast<SC_HANDLE>(0x1234), "S", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DeleteService(manager)) << "a manager handle is no service handle";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  SC_HANDLE queryOnly = OpenServiceA(manager, "S", st::kServiceQueryStatus);
  ASSERT_NE(queryOnly, nullptr);
  EXPECT_FALSE(DeleteService(queryOnly));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(ChangeServiceConfigA(queryOnly, SERVICE_NO_CHANGE, SERVICE_DISABLED,
                                    SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(st::FindServiceRegistration("S")->startType, static_cast<DWORD>(SERVICE_DEMAND_START));
}

TEST_F(ServiceRegistryStandinTest, OpenOfAnUnknownServiceFails) {
  SC_HANDLE manager = Manager();
  EXPECT_EQ(OpenServiceA(manager, "Nobody", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
  EXPECT_EQ(st::OpenServiceManagerHandles(), 1u);
}

TEST_F(ServiceRegistryStandinTest, ChangeReplacesWhatIsGivenAndKeepsTheRest) {
  SC_HANDLE manager = Manager();
  SC_HANDLE service = CreateServiceA(
      manager, "S", "Old", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
      SERVICE_ERROR_NORMAL, "/old", nullptr, nullptr, nullptr, ".\\old", "pw");
  ASSERT_NE(service, nullptr);

  EXPECT_TRUE(ChangeServiceConfigA(service, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  st::ServiceRegistration kept = *st::FindServiceRegistration("S");
  EXPECT_EQ(kept.displayName, "Old");
  EXPECT_EQ(kept.startType, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(kept.imagePath, "/old");
  EXPECT_EQ(kept.account, ".\\old");
  EXPECT_TRUE(kept.passwordSet);

  EXPECT_TRUE(ChangeServiceConfigA(service, SERVICE_WIN32_OWN_PROCESS, SERVICE_DISABLED, 0, "/new",
                                   nullptr, nullptr, "A\0", "DOMAIN\\new", "", "New"));
  st::ServiceRegistration changed = *st::FindServiceRegistration("S");
  EXPECT_EQ(changed.displayName, "New");
  EXPECT_EQ(changed.startType, static_cast<DWORD>(SERVICE_DISABLED));
  EXPECT_EQ(changed.errorControl, 0u);
  EXPECT_EQ(changed.imagePath, "/new");
  EXPECT_EQ(changed.dependencies, std::string("A\0\0", 3));
  EXPECT_EQ(changed.account, "DOMAIN\\new");
  EXPECT_FALSE(changed.passwordSet) << "an empty password is none";
}

TEST_F(ServiceRegistryStandinTest, ChangeRefusesBadValuesAndAnotherServicesDisplayName) {
  SC_HANDLE manager = Manager();
  SC_HANDLE service = Create(manager, "S", "Mine");
  ASSERT_NE(Create(manager, "T", "Theirs"), nullptr);

  EXPECT_FALSE(ChangeServiceConfigA(service, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                    SERVICE_NO_CHANGE, "", nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(ChangeServiceConfigA(service, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                    SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, "THEIRS"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DUPLICATE_SERVICE_NAME));
  EXPECT_TRUE(ChangeServiceConfigA(service, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "mine"))
      << "a service may keep its own display name in another letter case";
}

TEST_F(ServiceRegistryStandinTest, DeleteRemovesAtOnceAndLeavesTheHandleToClose) {
  SC_HANDLE manager = Manager();
  SC_HANDLE service = Create(manager, "S");
  SC_HANDLE second = OpenServiceA(manager, "S", SERVICE_ALL_ACCESS);
  ASSERT_NE(second, nullptr);

  EXPECT_TRUE(DeleteService(service));
  EXPECT_FALSE(st::FindServiceRegistration("S").has_value());
  EXPECT_FALSE(DeleteService(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
  SERVICE_STATUS status{};
  EXPECT_FALSE(QueryServiceStatus(second, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
  EXPECT_EQ(OpenServiceA(manager, "S", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
  EXPECT_NE(Create(manager, "S"), nullptr) << "the name is free again";
  EXPECT_EQ(st::OpenServiceManagerHandles(), 4u);
}

TEST_F(ServiceRegistryStandinTest, ClosingAHandleTwiceOrAMadeUpOneFails) {
  SC_HANDLE manager = Manager();
  EXPECT_TRUE(CloseServiceHandle(manager));
  EXPECT_FALSE(CloseServiceHandle(manager));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseServiceHandle(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_NE(Manager(), manager) << "a closed handle's value is not handed out again";
}

TEST_F(ServiceRegistryStandinTest, CallLogHoldsEveryArgumentAndOutcome) {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  DWORD tag = 0;
  SC_HANDLE service =
      CreateServiceA(manager, "S", "D", 0x1234, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                     SERVICE_ERROR_NORMAL, "/img", "Group", &tag, "A\0", ".\\acct", "pw");
  EXPECT_EQ(OpenServiceA(manager, "none", 0x5), nullptr);
  CloseServiceHandle(service);

  std::vector<st::ServiceManagerCall> calls = st::ServiceManagerCalls();
  ASSERT_EQ(st::ServiceManagerCallNames(),
            (std::vector<std::string>{"OpenSCManagerA", "CreateServiceA", "OpenServiceA",
                                      "CloseServiceHandle"}));
  EXPECT_EQ(calls[0].machineName, std::nullopt);
  EXPECT_EQ(calls[0].databaseName, std::nullopt);
  EXPECT_EQ(calls[0].desiredAccess, static_cast<DWORD>(SC_MANAGER_ALL_ACCESS));
  EXPECT_EQ(calls[0].result, manager);

  const st::ServiceManagerCall& create = calls[1];
  EXPECT_EQ(create.handle, manager);
  EXPECT_EQ(create.serviceName, "S");
  EXPECT_EQ(create.displayName, "D");
  EXPECT_EQ(create.desiredAccess, 0x1234u);
  EXPECT_EQ(create.startType, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(create.binaryPathName, "/img");
  EXPECT_EQ(create.loadOrderGroup, "Group");
  EXPECT_TRUE(create.tagIdRequested);
  EXPECT_EQ(create.dependencies, std::string("A\0\0", 3));
  EXPECT_EQ(create.serviceStartName, ".\\acct");
  EXPECT_EQ(create.password, "pw");
  EXPECT_TRUE(create.succeeded);
  EXPECT_EQ(create.result, service);

  EXPECT_EQ(calls[2].serviceName, "none");
  EXPECT_EQ(calls[2].desiredAccess, 0x5u);
  EXPECT_FALSE(calls[2].succeeded);
  EXPECT_EQ(calls[2].error, static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
  EXPECT_EQ(calls[3].handle, service);
}

TEST_F(ServiceRegistryStandinTest, ScriptedFailureAnswersFromTheGivenCallOn) {
  st::FailServiceManagerFunction("OpenSCManagerA", ERROR_ACCESS_DENIED, 1);
  SC_HANDLE first = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  EXPECT_NE(first, nullptr);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  st::FailServiceManagerFunction("CreateServiceA", ERROR_SERVICE_LOGON_FAILED);
  EXPECT_EQ(Create(first, "S"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_LOGON_FAILED));
  EXPECT_FALSE(st::FindServiceRegistration("S").has_value());
  EXPECT_EQ(st::OpenServiceManagerHandles(), 1u);
}

class ServiceDatabaseFileTest : public ServiceRegistryStandinTest {
 protected:
  testfiles::ScratchDirectory dir;
  std::string file = dir.File("state/services");  // the folder is made on first use
};

TEST_F(ServiceDatabaseFileTest, AnotherProcessSeesTheRegistrationButNoPassword) {
  st::UseServiceDatabaseFile(file);
  SC_HANDLE manager = Manager();
  const std::string display = "Tab\there, new\nline, 100% \x01 caf\xC3\xA9";
  ASSERT_NE(CreateServiceA(manager, "S", display.c_str(), SERVICE_ALL_ACCESS,
                           SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                           "\"/a b/c\"", "grp", nullptr, "x\0y\0", ".\\u", "TopSecret"),
            nullptr);

  // What a second process starting on the same file finds.
  st::ResetServiceManager();
  EXPECT_FALSE(st::FindServiceRegistration("S").has_value()) << "reset: memory, empty";
  st::UseServiceDatabaseFile(file);
  std::optional<st::ServiceRegistration> stored = st::FindServiceRegistration("s");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->displayName, display);
  EXPECT_EQ(stored->startType, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(stored->imagePath, "\"/a b/c\"");
  EXPECT_EQ(stored->loadOrderGroup, "grp");
  EXPECT_EQ(stored->dependencies, std::string("x\0y\0\0", 5));
  EXPECT_EQ(stored->account, ".\\u");
  EXPECT_TRUE(stored->passwordSet);
  EXPECT_EQ(testfiles::ReadBytes(file).find("TopSecret"), std::string::npos);

  SC_HANDLE again = Manager();
  SC_HANDLE service = OpenServiceA(again, "S", SERVICE_ALL_ACCESS);
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(DeleteService(service));
  st::ResetServiceManager();
  st::UseServiceDatabaseFile(file);
  EXPECT_FALSE(st::FindServiceRegistration("S").has_value());
}

TEST_F(ServiceDatabaseFileTest, AnUnreadableFileIsAnEmptyDatabase) {
  testfiles::WriteBytes(dir.File("garbage"), "not a database\n=x\t=y\n");
  st::UseServiceDatabaseFile(dir.File("garbage"));
  EXPECT_EQ(OpenServiceA(Manager(), "x", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
}

TEST_F(ServiceDatabaseFileTest, AFileThatCannotBeMadeDeniesAccess) {
  testfiles::WriteBytes(dir.File("plain"), "");
  st::UseServiceDatabaseFile(dir.File("plain") + "/services");  // below a file
  EXPECT_EQ(OpenServiceA(Manager(), "x", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
