#include "Record.h"

#include <windows.h>

#include "Settings.h"
#include "Text.h"

namespace jvmdouble {

Record::Record(std::wstring thePath) : itsPath(std::move(thePath)) {}

void Record::Line(const std::string& theLine) {
  if (itsPath.empty()) return;
  std::string text = EscapeControls(theLine) + '\n';
  std::lock_guard<std::mutex> lock(itsMutex);
  HANDLE file = CreateFileW(itsPath.c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

namespace {

// Installed when the DLL loads, it opens the record only at its first line,
// when the program has set JVM_DOUBLE_RECORD.
class RecordOnFirstUse : public jnidouble::Journal {
 public:
  void Line(const std::string& theLine) override { TheRecord().Line(theLine); }
  void Warning(const std::string& theMessage) override { TheRecord().Warning(theMessage); }
  void Fault(const std::string& theMessage) override { TheRecord().Fault(theMessage); }
};

RecordOnFirstUse theJournal;
const bool theJournalInstalled = (jnidouble::InstallJournal(&theJournal), true);

}  // namespace

Record& TheRecord() {
  // Lives as long as the process: threads still inside the double while the
  // process ends must not meet a destroyed record.
  static Record* record = new Record(EnvironmentText(L"JVM_DOUBLE_RECORD").value_or(L""));
  return *record;
}

}  // namespace jvmdouble
