// launchsvc -i and -r against Wine's service control manager: the
// registration as the manager holds it afterwards, a second -i that
// updates it, a removal of nothing, and a start from a console.
#include "ServiceTest.h"

namespace servicewin {
namespace {

using Texts = std::vector<std::string>;

// Two runs against one registration: the first creates it with every option given, the second
// passes a start type alone and shows what happens to the account it leaves out.
TEST_F(ServiceTest, InstallCreatesAndASecondInstallUpdates) {
  ServiceInstallation installation("returns-at-once");
  testsupport::ProcessResult created =
      installation.Run({"-i", "-t", "automatic", "-a", "svcuser", "-p", "S3cret"});
  EXPECT_EQ(created.exitCode, 0) << log->Show();
  EXPECT_EQ(log->At("INFO"), (Texts{Shown() + " is successfully created."})) << log->Show();

  std::optional<Registration> registration = ReadRegistration();
  ASSERT_TRUE(registration.has_value()) << "error " << GetLastError();
  EXPECT_EQ(registration->serviceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_EQ(registration->startType, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(registration->errorControl, static_cast<DWORD>(SERVICE_ERROR_NORMAL));
  // The manager holds the path in quotes, which keep a path with spaces one word when it is run as
  // a command line.
  EXPECT_EQ(registration->imagePath, "\"" + installation.Executable() + "\"");
  EXPECT_EQ(registration->loadOrderGroup, "");
  EXPECT_EQ(registration->dependencies, "");
  // The bare name given with -a comes back with ".\" in front, the form Windows uses for an
  // account of the local machine.
  EXPECT_EQ(registration->account, ".\\svcuser");
  EXPECT_EQ(registration->displayName, kDisplayName);

  testsupport::ProcessResult updated = installation.Run({"-i", "-t", "disabled"});
  EXPECT_EQ(updated.exitCode, 0) << log->Show();
  // The fixture's log spans both runs, so the first run's line is still at the head of the list
  // and the update adds two lines after it.
  EXPECT_EQ(log->At("INFO"),
            (Texts{Shown() + " is successfully created.", Shown() + " already exists.",
                   Shown() + " is successfully updated."}))
      << log->Show();
  EXPECT_TRUE(log->At("ERROR").empty()) << log->Show();
  // The earlier value is a copy from before the update, so it has to be read again.
  registration = ReadRegistration();
  ASSERT_TRUE(registration.has_value());
  EXPECT_EQ(registration->startType, static_cast<DWORD>(SERVICE_DISABLED));
  EXPECT_EQ(registration->account, "LocalSystem")
      << "an update without -a leaves the account a first install without it gives";
}

// One set of options and the two registration values that depend on them; the image path is the
// same check for every case.
struct RegistrationCase {
  const char* what;
  Texts options;  // after -i
  DWORD startType;
  const char* account;
};

void PrintTo(const RegistrationCase& theCase, std::ostream* os) { *os << theCase.what; }

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time beside the one from ServiceTest.
class RegistrationTest : public ServiceTest,
                         public testing::WithParamInterface<RegistrationCase> {};

// Wine takes any account name as it is given: it checks neither the
// account nor its password when a service is registered.
TEST_P(RegistrationTest, HoldsTheStartTypeAndAccountOfTheOptions) {
  ServiceInstallation installation("returns-at-once");
  // A fatal failure inside Install leaves only that function; the macro ends the test too, so no
  // registration is judged after a failed install.
  ASSERT_NO_FATAL_FAILURE(Install(installation, GetParam().options));
  std::optional<Registration> registration = ReadRegistration();
  ASSERT_TRUE(registration.has_value());
  EXPECT_EQ(registration->startType, GetParam().startType);
  EXPECT_EQ(registration->account, GetParam().account);
  EXPECT_EQ(registration->imagePath, "\"" + installation.Executable() + "\"");
}

// The start types are written in differing case ("Automatic", "DISABLED") to show that case does
// not matter. "runner" must become ".\runner", while "HOST\runner" already names its machine and
// must stay as it is.
INSTANTIATE_TEST_SUITE_P(
    Options, RegistrationTest,
    testing::Values(RegistrationCase{"defaults", {}, SERVICE_DEMAND_START, "LocalSystem"},
                    RegistrationCase{"local account",
                                     {"-t", "Automatic", "-a", "runner", "-p", "pw"},
                                     SERVICE_AUTO_START,
                                     ".\\runner"},
                    RegistrationCase{"account with its machine",
                                     {"-t", "DISABLED", "-a", "HOST\\runner"},
                                     SERVICE_DISABLED,
                                     "HOST\\runner"}),
    [](const testing::TestParamInfo<RegistrationCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter's name, so "local
      // account" becomes "local_account".
      std::string name = info.param.what;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

// Needs a manager that holds no service of this name: the removal must fail at opening it, with
// that one ERROR line and exit code 1.
TEST_F(ServiceTest, RemoveOfAServiceNotInstalledExitsWithOne) {
  ServiceInstallation installation("returns-at-once");
  testsupport::ProcessResult removed = installation.Run({"-r"});
  EXPECT_EQ(removed.exitCode, 1);
  EXPECT_EQ(log->At("ERROR"), (Texts{"Failed to open service. OpenService() failed: " +
                                     SystemText(ERROR_SERVICE_DOES_NOT_EXIST)}))
      << log->Show();
}

// Without arguments the program takes itself for a service. The starting line is logged before the
// dispatcher is called, so it appears even though the connection to the manager then fails.
TEST_F(ServiceTest, StartFromAConsoleCannotReachTheManager) {
  ServiceInstallation installation("returns-at-once");
  testsupport::ProcessResult run = installation.Run({});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(log->At("INFO"), (Texts{StartingLine()})) << log->Show();
  EXPECT_EQ(log->At("ERROR"),
            (Texts{"Failed to run service. StartServiceCtrlDispatcher() failed: " +
                   SystemText(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT)}))
      << log->Show();
}

}  // namespace
}  // namespace servicewin
