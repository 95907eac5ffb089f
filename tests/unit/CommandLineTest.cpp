// The command-line walk: the one action chosen, its result, the usage text,
// and the record's fields afterwards. The actions are observed, never run.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "ExpectedTexts.h"

#include "service/CommandLine.h"
#include "service/OrbentService.h"

namespace {

enum class Action { None, Dispatcher, Debug, Install, Remove };

struct Observed {
  Action action = Action::None;
  int calls = 0;
  int debugArgc = 0;
  char** debugArgv = nullptr;
  int actionResult = 1;
};
Observed observed;

int FakeDispatcher() {
  observed.action = Action::Dispatcher;
  ++observed.calls;
  return observed.actionResult;
}
int FakeDebug(int argc, char* argv[]) {
  observed.action = Action::Debug;
  ++observed.calls;
  observed.debugArgc = argc;
  observed.debugArgv = argv;
  return observed.actionResult;
}
int FakeInstall() {
  observed.action = Action::Install;
  ++observed.calls;
  return observed.actionResult;
}
int FakeRemove() {
  observed.action = Action::Remove;
  ++observed.calls;
  return observed.actionResult;
}
const CommandActions kFakes{FakeDispatcher, FakeDebug, FakeInstall, FakeRemove};

constexpr const char* kNull = nullptr;

struct Case {
  std::vector<std::string> args;  // after the invocation name
  int actionResult;               // what the chosen action returns
  int result;
  Action action;
  bool usage;
  const char* propertyFile;  // the record's fields after the walk
  int debugMode;
  const char* account;
  const char* password;
  unsigned startType;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  out << "{";
  for (const std::string& a : c.args) out << " '" << a << "'";
  return out << " }";
}

class CommandLineTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    observed = Observed{};
    OrbentService::Instance()->SetPropertyFileName("default.properties");
  }
  void TearDown() override { OrbentService::DestroyInstance(); }
};

TEST_P(CommandLineTest, ChoosesOneActionAndFillsTheRecord) {
  const Case& c = GetParam();
  std::vector<std::string> storage{"launchsvc"};
  storage.insert(storage.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());
  observed.actionResult = c.actionResult;

  ::testing::internal::CaptureStdout();
  int result = DispatchCommand(argc, argv.data(), kFakes);
  std::string out = ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(observed.action, c.action);
  EXPECT_EQ(observed.calls, c.action == Action::None ? 0 : 1);
  EXPECT_EQ(out == expected::UsageText("launchsvc", "\n"), c.usage) << out;
  if (!c.usage) {
    EXPECT_EQ(out, "");
  }
  if (c.action == Action::Debug) {
    EXPECT_EQ(observed.debugArgc, argc);
    EXPECT_EQ(observed.debugArgv, argv.data());
  }
  OrbentService* record = OrbentService::Instance();
  EXPECT_STREQ(record->GetPropertyFileName(), c.propertyFile);
  EXPECT_EQ(record->GetDebugMode(), c.debugMode);
  EXPECT_STREQ(record->GetAccountName(), c.account);
  EXPECT_STREQ(record->GetPassword(), c.password);
  EXPECT_EQ(record->GetStartType(), c.startType);
}

const char* kDefault = "default.properties";
const Action None = Action::None, Debug = Action::Debug, Install = Action::Install,
             Remove = Action::Remove, Dispatcher = Action::Dispatcher;

// args, action result, result, action, usage, property file, debug mode,
// account, password, start type
const Case kCases[] = {
    // No argument: the dispatcher, whose result is the command's.
    {{}, 1, 1, Dispatcher, false, kDefault, 0, kNull, kNull, 4},
    {{}, 0, 0, Dispatcher, false, kDefault, 0, kNull, kNull, 4},
    // Console run with or without a properties path; its result is the run's.
    {{"-d"}, 1, 1, Debug, false, kDefault, 1, kNull, kNull, 4},
    {{"-d"}, 0, 0, Debug, false, kDefault, 1, kNull, kNull, 4},
    {{"-debug", "C:\\cfg\\x.properties"},
     1,
     1,
     Debug,
     false,
     "C:\\cfg\\x.properties",
     1,
     kNull,
     kNull,
     4},
    {{"-d", "p1", "p2"}, 1, 1, Debug, false, "p2", 1, kNull, kNull, 4},
    {{"-d", "-I"}, 1, 1, Debug, false, "-I", 1, kNull, kNull, 4},
    {{"-d", "-a"}, 1, 1, Debug, false, "-a", 1, kNull, kNull, 4},
    {{"-d", "-i"}, 1, 1, Debug, false, kDefault, 1, kNull, kNull, 4},
    {{"-r", "-d"}, 1, 1, Debug, false, kDefault, 1, kNull, kNull, 4},
    {{"-d", "-a", "acct", "-p", "pw", "-t", "automatic"},
     1,
     1,
     Debug,
     false,
     kDefault,
     1,
     kNull,
     kNull,
     4},
    // A path before the console flag is rejected.
    {{"cfg.properties", "-d"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    // Installation: start type 3 unless given, account and password as given.
    {{"-i"}, 1, 1, Install, false, kDefault, 0, kNull, kNull, 3},
    {{"-i"}, 0, 0, Install, false, kDefault, 0, kNull, kNull, 3},
    {{"-i", "-a", "svc", "-p", "pw"}, 1, 1, Install, false, kDefault, 0, ".\\svc", "pw", 3},
    {{"-a", "DOM\\svc", "-i", "-t", "DISABLED"},
     1,
     1,
     Install,
     false,
     kDefault,
     0,
     "DOM\\svc",
     kNull,
     4},
    {{"-i", "-t", "Automatic"}, 1, 1, Install, false, kDefault, 0, kNull, kNull, 2},
    {{"-i", "-t", "manual"}, 1, 1, Install, false, kDefault, 0, kNull, kNull, 3},
    {{"-i", "-a", "one", "-a", "two", "-t", "disabled", "-t", "manual"},
     1,
     1,
     Install,
     false,
     kDefault,
     0,
     ".\\two",
     kNull,
     3},
    {{"-i", "-a", "-i"}, 1, 1, Install, false, kDefault, 0, ".\\-i", kNull, 3},
    {{"-i", "-r"}, 1, 1, Install, false, kDefault, 0, kNull, kNull, 3},
    {{"-r", "-i"}, 1, 1, Install, false, kDefault, 0, kNull, kNull, 3},
    // Removal.
    {{"-r"}, 1, 1, Remove, false, kDefault, 0, kNull, kNull, 4},
    {{"-r"}, 0, 0, Remove, false, kDefault, 0, kNull, kNull, 4},
    // Values without an action change nothing and succeed.
    {{"-a", "x", "-p", "y", "-t", "manual"}, 1, 1, None, false, kDefault, 0, kNull, kNull, 4},
    {{"-a", "-i"}, 1, 1, None, false, kDefault, 0, kNull, kNull, 4},
    {{"-a", "-h"}, 1, 1, None, false, kDefault, 0, kNull, kNull, 4},
    // Usage requests and rejected arguments: usage text, failure, no action.
    {{"-h"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-i", "-a", "x", "-h"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-d", "cfg", "-h"}, 1, 0, None, true, "cfg", 0, kNull, kNull, 4},
    {{"-h", "-d"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-t", "auto"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-d", "-t", "auto"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-t", "-h"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-a"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-i", "-p"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-t"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-D"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-Debug"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"--d"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"/d"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-d "}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{"-debugx"}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
    {{""}, 1, 0, None, true, kDefault, 0, kNull, kNull, 4},
};

INSTANTIATE_TEST_SUITE_P(Walk, CommandLineTest, ::testing::ValuesIn(kCases));

TEST(ParseCommandLineTest, FewerThanTwoArgumentsSucceedsWithoutAction) {
  observed = Observed{};
  char name[] = "launchsvc";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(ParseCommandLine(1, argv, kFakes), 1);
  EXPECT_EQ(observed.calls, 0);
  OrbentService::DestroyInstance();
}

TEST(PrintUsageTest, TwelveLinesWithTheInvocationName) {
  ::testing::internal::CaptureStdout();
  PrintUsage("C:\\Program Files\\x\\launchsvc.exe");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            expected::UsageText("C:\\Program Files\\x\\launchsvc.exe", "\n"));
}

}  // namespace
