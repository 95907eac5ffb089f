// Fuzzes the command-line walk of launchsvc. The actions are observers,
// never the real ones. Input: one byte for what the observed actions return
// ('0' gives 0, '1' gives 1, any other byte b gives b - '0'), then the
// argument vector, its elements separated by NUL bytes, the invocation name
// first.
//
// Every input is held to properties that any correct walk has, not to a
// second walk: one outcome (one action, the usage text, or nothing at all),
// the password never printed, and a record that holds only what the
// command line gave, each value taken from right after its own option.
// Which of several flags wins is pinned by the unit tests' table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ArgumentVector.h"
#include "FuzzCheck.h"
#include "StdoutCapture.h"
#include "service/CommandLine.h"
#include "service/OrbentService.h"

namespace {

constexpr std::size_t kMaxArguments = 64;

// What a record holds before the command line is walked.
constexpr std::uint32_t kRecordStartType = 4;
// The start type an installation stores when no -t names one.
constexpr std::uint32_t kInstallStartType = 3;

enum class Choice { Dispatcher, Debug, Install, Remove, Nothing };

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

std::string UsageFor(const std::string& theInvocationName) {
  return kUsageHead + theInvocationName + usageTail;
}

using Texts = std::vector<std::string>;

bool HasWholeArgument(const Texts& theArguments, const char* theText) {
  for (std::size_t i = 1; i < theArguments.size(); ++i) {
    if (theArguments[i] == theText) return true;
  }
  return false;
}

bool HasConsoleFlag(const Texts& theArguments) {
  return HasWholeArgument(theArguments, "-d") || HasWholeArgument(theArguments, "-debug");
}

// Every argument that comes right after theOption.
Texts ValuesAfter(const Texts& theArguments, const char* theOption) {
  Texts values;
  for (std::size_t i = 2; i < theArguments.size(); ++i) {
    if (theArguments[i - 1] == theOption) values.push_back(theArguments[i]);
  }
  return values;
}

bool IsOneOf(const char* theText, const Texts& theCandidates) {
  if (theText == nullptr) return false;
  for (const std::string& candidate : theCandidates) {
    if (candidate == theText) return true;
  }
  return false;
}

std::size_t Occurrences(const std::string& theText, const std::string& thePart) {
  std::size_t count = 0;
  for (std::size_t at = theText.find(thePart); at != std::string::npos;
       at = theText.find(thePart, at + 1)) {
    ++count;
  }
  return count;
}

// The account name an installation stores: a name without a backslash
// belongs to the local machine, ".\name".
std::string StoredAccountName(const std::string& theGiven) {
  if (theGiven.find('\\') != std::string::npos) return theGiven;
  return ".\\" + theGiven;
}

// The start type a -t value names, in any letter case of its ASCII
// letters; 0 for no name.
std::uint32_t StartTypeNamed(std::string theValue) {
  for (char& c : theValue) {
    if ('A' <= c && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  if (theValue == "automatic") return 2;
  if (theValue == "manual") return 3;
  if (theValue == "disabled") return 4;
  return 0;
}

bool StartTypeNamedBySome(std::uint32_t theType, const Texts& theValues) {
  for (const std::string& value : theValues) {
    if (StartTypeNamed(value) == theType) return true;
  }
  return false;
}

// The password is never written out: a -p value shows in the output no more
// often than in the usage text itself, where it is part of the fixed text.
void CheckPasswordNotPrinted(const Texts& theArguments, const std::string& theOut) {
  if (theOut.empty()) return;
  const std::string usage = UsageFor(theArguments[0]);
  for (const std::string& password : ValuesAfter(theArguments, "-p")) {
    if (password.empty()) continue;
    FUZZ_CHECK(Occurrences(theOut, password) <= Occurrences(usage, password));
  }
}

// The record holds what the chosen action needs, each value as given right
// after its option, and nothing else.
void CheckRecord(const Texts& theArguments, bool theActionRan) {
  const OrbentService& record = *OrbentService::Instance();
  const bool console = theActionRan && observed.choice == Choice::Debug;
  const bool installed = theActionRan && observed.choice == Choice::Install;

  FUZZ_CHECK(record.GetDebugMode() == (console ? 1 : 0));
  // A properties path is a whole argument after a console flag, also when
  // the walk ends in the usage text later on.
  if (record.GetPropertyFileName() != nullptr) {
    bool afterConsoleFlag = false;
    bool found = false;
    for (std::size_t i = 1; i < theArguments.size() && !found; ++i) {
      found = afterConsoleFlag && theArguments[i] == record.GetPropertyFileName();
      afterConsoleFlag = afterConsoleFlag || theArguments[i] == "-d" || theArguments[i] == "-debug";
    }
    FUZZ_CHECK(found);
  }

  if (installed) {
    if (record.GetAccountName() != nullptr) {
      Texts stored;
      for (const std::string& given : ValuesAfter(theArguments, "-a")) {
        stored.push_back(StoredAccountName(given));
      }
      FUZZ_CHECK(IsOneOf(record.GetAccountName(), stored));
    }
    if (record.GetPassword() != nullptr) {
      FUZZ_CHECK(IsOneOf(record.GetPassword(), ValuesAfter(theArguments, "-p")));
    }
    const Texts types = ValuesAfter(theArguments, "-t");
    FUZZ_CHECK(record.GetStartType() == kInstallStartType ||
               StartTypeNamedBySome(record.GetStartType(), types));
    if (!HasWholeArgument(theArguments, "-t")) {
      FUZZ_CHECK(record.GetStartType() == kInstallStartType);
    }
  } else {
    FUZZ_CHECK(record.GetAccountName() == nullptr && record.GetPassword() == nullptr);
    FUZZ_CHECK(record.GetStartType() == kRecordStartType);
  }

  // Nothing else of the record is the command line's business.
  FUZZ_CHECK(record.GetServiceName() == nullptr && record.GetDisplayName() == nullptr);
  FUZZ_CHECK(record.GetLogFileName() == nullptr && record.GetLogger() == nullptr);
  FUZZ_CHECK(record.GetClassPath() == nullptr && record.GetClassName() == nullptr);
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
  const Texts& texts = arguments.Texts();

  const int result = DispatchCommand(argc, arguments.Values(), kObservers);
  const std::string out = TakeStdout();

  FUZZ_CHECK(result == 0 || result == 1);
  FUZZ_CHECK(arguments.Unchanged());

  // Exactly one outcome: one action with its result, the usage text with
  // failure, or neither with success.
  FUZZ_CHECK(observed.calls <= 1);
  const bool actionRan = observed.calls == 1;
  const bool usage = !out.empty();
  FUZZ_CHECK(!(actionRan && usage));
  if (usage) {
    FUZZ_CHECK(out == UsageFor(texts[0]));
    FUZZ_CHECK(result == 0);
  } else if (!actionRan) {
    FUZZ_CHECK(result == 1);
  }
  CheckPasswordNotPrinted(texts, out);

  // The action that ran is one the arguments name, and gets what it needs.
  FUZZ_CHECK((actionRan && observed.choice == Choice::Dispatcher) == (argc == 1));
  if (actionRan) {
    FUZZ_CHECK(result == (observed.actionResult != 0 ? 1 : 0));
    switch (observed.choice) {
      case Choice::Dispatcher: break;
      case Choice::Debug:
        FUZZ_CHECK(HasConsoleFlag(texts));
        FUZZ_CHECK(observed.argc == argc && observed.argv == arguments.Values());
        break;
      case Choice::Install: FUZZ_CHECK(HasWholeArgument(texts, "-i")); break;
      case Choice::Remove: FUZZ_CHECK(HasWholeArgument(texts, "-r")); break;
      case Choice::Nothing: FUZZ_CHECK(false); break;
    }
  }
  // A first argument that asks for help always gets the usage text.
  if (argc > 1 && texts[1] == "-h") FUZZ_CHECK(usage);
  if (!HasConsoleFlag(texts))
    FUZZ_CHECK(OrbentService::Instance()->GetPropertyFileName() == nullptr);
  CheckRecord(texts, actionRan);

  // A fresh record for the next input; LeakSanitizer sees what is left over.
  OrbentService::DestroyInstance();
  return 0;
}
