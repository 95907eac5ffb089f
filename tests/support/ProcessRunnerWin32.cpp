// The Win32 runner: CreateProcessA with pipes for standard output and error,
// each drained by its own thread so a full pipe never stalls the child.
#include <windows.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

#include "ProcessRunner.h"
#include "WindowsCommandLine.h"

namespace testsupport {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + " failed with error " + std::to_string(GetLastError()));
}

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = nullptr) : itsHandle(handle) {}
  ~UniqueHandle() { Close(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE Get() const { return itsHandle; }
  HANDLE* Out() {
    Close();
    return &itsHandle;
  }
  void Close() {
    if (itsHandle != nullptr && itsHandle != INVALID_HANDLE_VALUE) CloseHandle(itsHandle);
    itsHandle = nullptr;
  }

 private:
  HANDLE itsHandle;
};

SECURITY_ATTRIBUTES Inheritable() {
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  attributes.bInheritHandle = TRUE;
  return attributes;
}

// The write end is inherited by the child; the read end stays here only.
struct Pipe {
  UniqueHandle read;
  UniqueHandle write;

  Pipe() {
    SECURITY_ATTRIBUTES attributes = Inheritable();
    if (!CreatePipe(read.Out(), write.Out(), &attributes, 0)) Fail("CreatePipe");
    if (!SetHandleInformation(read.Get(), HANDLE_FLAG_INHERIT, 0)) Fail("SetHandleInformation");
  }
};

// Appends everything from a pipe to a text until the pipe is closed.
class Reader {
 public:
  Reader(HANDLE thePipe, std::string& theText)
      : itsThread([thePipe, &theText]() {
          char buffer[4096];
          DWORD count = 0;
          while (ReadFile(thePipe, buffer, sizeof buffer, &count, nullptr) && count > 0) {
            theText.append(buffer, count);
          }
        }) {}
  ~Reader() { itsThread.join(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

 private:
  std::thread itsThread;
};

// A started child that is terminated unless it ended on its own.
class ChildGuard {
 public:
  explicit ChildGuard(const PROCESS_INFORMATION& theInfo)
      : itsProcess(theInfo.hProcess), itsThread(theInfo.hThread) {}
  ~ChildGuard() {
    if (!itsEnded) {
      TerminateProcess(itsProcess.Get(), 255);
      WaitForSingleObject(itsProcess.Get(), INFINITE);
    }
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;

  HANDLE Process() const { return itsProcess.Get(); }
  void Ended() { itsEnded = true; }

 private:
  UniqueHandle itsProcess;
  UniqueHandle itsThread;
  bool itsEnded = false;
};

bool SameName(const std::string& theEntry, const std::string& theName) {
  return theEntry.size() > theName.size() && theEntry[theName.size()] == '=' &&
         CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, theEntry.c_str(),
                        static_cast<int>(theName.size()), theName.c_str(),
                        static_cast<int>(theName.size())) == CSTR_EQUAL;
}

// This process's environment with the request's variables put in; names
// compare without regard to letter case, as Windows does.
std::string EnvironmentBlock(const ProcessRequest& theRequest) {
  std::string block;
  LPCH strings = GetEnvironmentStringsA();
  if (strings == nullptr) Fail("GetEnvironmentStringsA");
  for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
    std::string text(entry);
    bool replaced = false;
    for (const auto& [name, value] : theRequest.environment) {
      if (SameName(text, name)) replaced = true;
    }
    if (!replaced) block += text + '\0';
  }
  FreeEnvironmentStringsA(strings);
  for (const auto& [name, value] : theRequest.environment) block += name + '=' + value + '\0';
  block += '\0';
  return block;
}

}  // namespace

ProcessResult RunProcess(const ProcessRequest& theRequest) {
  Pipe output;
  Pipe error;
  SECURITY_ATTRIBUTES attributes = Inheritable();
  UniqueHandle input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &attributes, OPEN_EXISTING, 0, nullptr));
  if (input.Get() == INVALID_HANDLE_VALUE) Fail("CreateFileA NUL");

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.Get();
  startup.hStdOutput = output.write.Get();
  startup.hStdError = error.write.Get();

  std::string commandLine = BuildWindowsCommandLine(theRequest.firstArgument, theRequest.arguments);
  std::string environment;
  if (!theRequest.environment.empty()) environment = EnvironmentBlock(theRequest);

  ProcessResult result;
  // Declared before the child so that they are joined after it is gone.
  std::optional<Reader> outputReader;
  std::optional<Reader> errorReader;

  PROCESS_INFORMATION info{};
  if (!CreateProcessA(theRequest.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                      environment.empty() ? nullptr : environment.data(), nullptr, &startup,
                      &info)) {
    Fail("CreateProcessA " + theRequest.program);
  }
  ChildGuard child(info);
  // Only the child holds the write ends now, so its exit ends the reads.
  output.write.Close();
  error.write.Close();
  input.Close();
  outputReader.emplace(output.read.Get(), result.standardOutput);
  errorReader.emplace(error.read.Get(), result.standardError);

  DWORD waited =
      WaitForSingleObject(child.Process(), static_cast<DWORD>(theRequest.timeout.count()));
  if (waited == WAIT_TIMEOUT) {
    throw std::runtime_error(theRequest.program + " did not end within " +
                             std::to_string(theRequest.timeout.count()) + " ms");
  }
  if (waited != WAIT_OBJECT_0) Fail("WaitForSingleObject");
  child.Ended();
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(child.Process(), &exitCode)) Fail("GetExitCodeProcess");
  outputReader.reset();
  errorReader.reset();
  result.exitCode = static_cast<int>(exitCode);
  return result;
}

std::string PathBesideThisExecutable(const std::string& theFileName) {
  std::string self(32768, '\0');
  DWORD length = GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size()));
  if (length == 0 || length >= self.size()) Fail("GetModuleFileNameA");
  self.resize(length);
  return self.substr(0, self.find_last_of("\\/") + 1) + theFileName;
}

const std::string& NativeLineEnd() {
  static const std::string kLineEnd = "\r\n";
  return kLineEnd;
}

}  // namespace testsupport
