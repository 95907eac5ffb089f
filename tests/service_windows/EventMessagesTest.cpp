// The message table of launchsvc.exe: every event message the service
// reports is there, in English, and formats with its insertion strings as
// the event viewer shows it. The IDs are written out here, as the host's
// tests write them, so the two builds' IDs cannot drift apart unseen.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "CaseName.h"
#include "ProcessRunner.h"

namespace servicewin {
namespace {

struct MessageCase {
  const char* what;
  DWORD id;
  std::string outcome;  // after the service's names
};

void PrintTo(const MessageCase& theCase, std::ostream* os) { *os << theCase.what; }

// The built executable loaded as data alone: nothing of it runs.
class MessageTable {
 public:
  MessageTable()
      : itsModule(LoadLibraryExA(testsupport::PathBesideThisExecutable(LAUNCHSVC_FILE_NAME).c_str(),
                                 nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~MessageTable() {
    if (itsModule != nullptr) FreeLibrary(itsModule);
  }
  MessageTable(const MessageTable&) = delete;
  MessageTable& operator=(const MessageTable&) = delete;
  HMODULE Get() const { return itsModule; }

  // The message formatted with the three strings; the error when there is
  // none.
  std::string Format(DWORD theId, const char* theFirst, const char* theSecond, const char* theThird,
                     DWORD* theError) const {
    DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(theFirst),
                             reinterpret_cast<DWORD_PTR>(theSecond),
                             reinterpret_cast<DWORD_PTR>(theThird)};
    char* text = nullptr;
    DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY |
                           FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       itsModule, theId, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       reinterpret_cast<LPSTR>(&text), 0, reinterpret_cast<va_list*>(arguments));
    *theError = length == 0 ? GetLastError() : ERROR_SUCCESS;
    std::string result = length != 0 ? std::string(text, length) : std::string();
    if (text != nullptr) LocalFree(text);
    return result;
  }

 private:
  HMODULE itsModule;
};

class EventMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(EventMessageTest, IsInTheExecutableAndFormatsWithTheNamesAndTheCause) {
  const MessageCase& c = GetParam();
  MessageTable table;
  ASSERT_NE(table.Get(), nullptr) << "LoadLibraryEx failed: " << GetLastError();
  DWORD error = 0;
  std::string text = table.Format(c.id, "Shown Name", "name", "the cause's line", &error);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(text, "Service \"Shown Name\" (name) " + c.outcome + "\r\nthe cause's line");
}

INSTANTIATE_TEST_SUITE_P(
    Messages, EventMessageTest,
    testing::Values(
        MessageCase{"jvm_not_created", 1,
                    "could not start its JVM and is stopped with service-specific exit code 1."},
        MessageCase{"main_class_not_found", 2,
                    "could not find or initialize its main class and is stopped with "
                    "service-specific exit code 2."},
        MessageCase{"main_method_not_found", 3,
                    "found no main(String[]) method in its main class and is stopped with "
                    "service-specific exit code 3."},
        MessageCase{"app_thread_failed", 4,
                    "could not run its Java application thread and is stopped with "
                    "service-specific exit code 4."},
        MessageCase{"uncaught_exception", 5,
                    "ended with an uncaught exception out of main() and is stopped with "
                    "service-specific exit code 5."},
        MessageCase{"stop_deadline_passed", 6,
                    // Only a stop starts the deadline, and a run a stop came
                    // before ends with exit code 0.
                    "did not end in time after its stop request and is stopped with exit "
                    "code 0, since its stop was asked for."},
        MessageCase{"installation_path_unusable", 7,
                    "cannot use its installation path and is stopped with service-specific "
                    "exit code 7."},
        MessageCase{"control_handler_not_registered", 100,
                    "could not register its service control handler and has not started."}),
    testsupport::CaseNameFrom<&MessageCase::what>{});

// An ID the service never reports has no message: the table is the
// executable's own, not one that answers every ID.
TEST(EventMessageTableTest, HoldsNoMessageForOtherIds) {
  MessageTable table;
  ASSERT_NE(table.Get(), nullptr) << "LoadLibraryEx failed: " << GetLastError();
  for (DWORD id : {0u, 8u, 99u, 101u}) {
    DWORD error = 0;
    table.Format(id, "a", "b", "c", &error);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND)) << "ID " << id;
  }
}

}  // namespace
}  // namespace servicewin
