#include "service/ServiceOutput.h"

#include <PlatformTraits.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "log/LogHelpers.h"
#include "service/InstallationLayout.h"
#include "service/OrbentService.h"
#include "service/ScopedHandle.h"

namespace {

// "2027-01-04 20:46:48 Service "<display name>" (<service name>) is starting
// in process <ID>." and the platform's line end.
std::string StartLine(const OrbentService& theRecord) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  platform::LocalTime(now, local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(stamp) + " Service \"" + theRecord.GetDisplayName() + "\" (" +
         theRecord.GetServiceName() + ") is starting in process " +
         std::to_string(GetCurrentProcessId()) + "." + platform::kTextLineEnd;
}

// DEBUG "Failed to keep the service's output in <path>. <call>() failed: <text>".
void NotKept(Logger& theLog, const std::string& thePath, const char* theFailedCall,
             DWORD theError) {
  SystemErrorText text(theError);
  theLog.BeginLine(LOG_DEBUG)
      .Append("Failed to keep the service's output in ")
      .Append(thePath.c_str())
      .Append(". ")
      .Append(theFailedCall)
      .Append(text.c_str())
      .EndLine(LOG_DEBUG);
}

}  // namespace

void KeepServiceOutput(const OrbentService& theRecord) {
  Logger& log = *theRecord.GetLogger();
  const std::string path =
      OutputLogPath(theRecord.GetLogFileName() != nullptr ? theRecord.GetLogFileName() : "",
                    platform::kNativePathStyle);
  if (path.empty()) {
    Debug(log, "The service's output is not kept: there is no log folder.");
    return;
  }
  log.BeginLine(LOG_DEBUG)
      .Append("Trying to open the service's output file ")
      .Append(path.c_str())
      .Append(" by calling CreateFile()...")
      .EndLine(LOG_DEBUG);
  // Append data access alone, as the log's: every write lands at the end.
  FileHandle file(CreateFileA(path.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    NotKept(log, path, "CreateFile() failed: ", GetLastError());
    return;
  }
  const std::string start = StartLine(theRecord);
  DWORD written = 0;
  if (!WriteFile(file.get(), start.data(), static_cast<DWORD>(start.size()), &written, nullptr)) {
    NotKept(log, path, "WriteFile() failed: ", GetLastError());
    return;
  }

  // The Win32 standard handles: what the JVM and the C runtimes loaded
  // after this take for standard output and error.
  SetStdHandle(STD_OUTPUT_HANDLE, file.get());
  SetStdHandle(STD_ERROR_HANDLE, file.get());
  // This process's C runtime set its descriptors up at its start: 1 and 2
  // are bound anew. The descriptor made for them stays open, as it owns
  // the handle on Windows.
  int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(file.get()), 0);
  if (descriptor == -1 || _dup2(descriptor, 1) != 0 || _dup2(descriptor, 2) != 0) {
    Debug(log, "The C runtime's standard output and error could not be bound to the file.");
  } else {
    platform::PutStreamOnDescriptor(stdout, 1);
    platform::PutStreamOnDescriptor(stderr, 2);
  }
  // Unbuffered, so that nothing printed waits in memory for an end that
  // may never flush it.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  file.Release();
  log.BeginLine(LOG_DEBUG)
      .Append("The service's standard output and standard error go to ")
      .Append(path.c_str())
      .Append(".")
      .EndLine(LOG_DEBUG);
}
