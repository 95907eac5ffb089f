// Fuzzes the command-line walk of launchsvc. The actions are observers,
// never the real ones. Input: one byte for what the observed actions return
// ('0' gives 0, '1' gives 1, any other byte b gives b - '0'), then the
// argument vector, its elements separated by NUL bytes, the invocation name
// first.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ArgumentVector.h"
#include "CommandLine.h"
#include "ExpectedWalk.h"
#include "FuzzCheck.h"
#include "OrbentService.h"
#include "StdoutCapture.h"

namespace {

constexpr std::size_t kMaxArguments = 64;

struct Observed {
  int calls = 0;
  Choice choice = Choice::Nothing;
  int argc = 0;
  char** argv = nullptr;
  int actionResult = 0;
};
Observed observed;

void Chose(Choice theChoice) {
  ++observed.calls;
  observed.choice = theChoice;
}

// The dispatcher gives 1 when it ran and 0 when it could not connect.
int ObserveDispatcher() {
  Chose(Choice::Dispatcher);
  return observed.actionResult != 0 ? 1 : 0;
}
int ObserveDebug(int theArgc, char* theArgv[]) {
  Chose(Choice::Debug);
  observed.argc = theArgc;
  observed.argv = theArgv;
  return observed.actionResult;
}
int ObserveInstall() {
  Chose(Choice::Install);
  return observed.actionResult;
}
int ObserveRemove() {
  Chose(Choice::Remove);
  return observed.actionResult;
}
const CommandActions kObservers{ObserveDispatcher, ObserveDebug, ObserveInstall, ObserveRemove};

// The usage text for an empty invocation name, written once by the product;
// every other usage text is this one with the name after "Usage:\n".
std::string usageTail;
const std::string kUsageHead = "Usage:\n";

bool HasWholeArgument(const ArgumentVector& theArguments, const char* theText) {
  for (int i = 1; i < theArguments.Count(); ++i) {
    if (theArguments.Texts()[i] == theText) return true;
  }
  return false;
}

bool SameText(const char* theActual, const std::optional<std::string>& theExpected) {
  if (!theExpected) return theActual == nullptr;
  return theActual != nullptr && *theExpected == theActual;
}

int ExpectedResult(const ExpectedWalk& theWalk) {
  switch (theWalk.choice) {
    case Choice::Dispatcher:
    case Choice::Debug:
    case Choice::Install:
    case Choice::Remove: return observed.actionResult != 0 ? 1 : 0;
    case Choice::Usage: return 0;
    case Choice::Nothing: return 1;
  }
  return -1;
}

void CheckRecord(const ExpectedWalk& theWalk) {
  const OrbentService& record = *OrbentService::Instance();
  const bool installed = theWalk.choice == Choice::Install;
  FUZZ_CHECK(SameText(record.itsPropertyFileName, theWalk.propertyFile));
  FUZZ_CHECK(record.itsDebugMode == (theWalk.choice == Choice::Debug ? 1 : 0));
  std::optional<std::string> account;
  if (installed && theWalk.account) account = StoredAccountName(*theWalk.account);
  FUZZ_CHECK(SameText(record.itsAccountName, account));
  FUZZ_CHECK(SameText(record.itsPassword, installed ? theWalk.password : std::nullopt));
  FUZZ_CHECK(record.itsStartType == (installed ? theWalk.startType : 4u));
  // Nothing else of the record is the command line's business.
  FUZZ_CHECK(record.itsServiceName == nullptr && record.itsDisplayName == nullptr);
  FUZZ_CHECK(record.itsLogFileName == nullptr && record.GetLogger() == nullptr);
  FUZZ_CHECK(record.itsClassPath == nullptr && record.itsClassName == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FUZZ_CHECK(CaptureStdout());
  PrintUsage("");
  std::string empty = TakeStdout();
  FUZZ_CHECK(empty.compare(0, kUsageHead.size(), kUsageHead) == 0);
  usageTail = empty.substr(kUsageHead.size());
  FUZZ_CHECK(usageTail.compare(0, 11, " <options>\n") == 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;  // not an input of this format; kept out of the corpus
  observed = Observed{};
  observed.actionResult = static_cast<int>(static_cast<signed char>(data[0])) - '0';
  ArgumentVector arguments(data + 1, size - 1, kMaxArguments);
  const int argc = arguments.Count();

  const int result = DispatchCommand(argc, arguments.Values(), kObservers);
  const std::string out = TakeStdout();
  const ExpectedWalk walk = ExpectWalk(arguments.Texts());

  // What holds whatever the walk: one action at most, 0 or 1, the
  // arguments left as they were.
  FUZZ_CHECK(result == 0 || result == 1);
  FUZZ_CHECK(observed.calls <= 1);
  FUZZ_CHECK(arguments.Unchanged());
  FUZZ_CHECK((observed.choice == Choice::Dispatcher) == (argc == 1));
  if (observed.choice == Choice::Debug) {
    FUZZ_CHECK(HasWholeArgument(arguments, "-d") || HasWholeArgument(arguments, "-debug"));
    FUZZ_CHECK(observed.argc == argc && observed.argv == arguments.Values());
  }
  // The usage text exactly when the walk fails without running an action.
  const bool usage = !out.empty();
  FUZZ_CHECK(usage == (result == 0 && observed.calls == 0));
  if (usage) FUZZ_CHECK(out == kUsageHead + arguments.Texts()[0] + usageTail);

  // And the walk worked out independently: the same action, result and record.
  const Choice chosen = usage                 ? Choice::Usage
                        : observed.calls == 0 ? Choice::Nothing
                                              : observed.choice;
  FUZZ_CHECK(chosen == walk.choice);
  FUZZ_CHECK(result == ExpectedResult(walk));
  CheckRecord(walk);

  // A fresh record for the next input; LeakSanitizer sees what is left over.
  OrbentService::DestroyInstance();
  return 0;
}
