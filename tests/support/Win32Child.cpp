#include "Win32Child.h"

#include <cstring>
#include <stdexcept>

#include "WindowsCommandLine.h"

namespace testsupport::win32 {
namespace {

SECURITY_ATTRIBUTES Inheritable() {
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  attributes.bInheritHandle = TRUE;
  return attributes;
}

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

std::wstring Widened(UINT theCodePage, const std::string& theText) {
  if (theText.empty()) return {};
  int size = MultiByteToWideChar(theCodePage, 0, theText.data(), static_cast<int>(theText.size()),
                                 nullptr, 0);
  if (size <= 0) Fail("MultiByteToWideChar");
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(theCodePage, 0, theText.data(), static_cast<int>(theText.size()), wide.data(),
                      size);
  return wide;
}

}  // namespace

void Fail(const std::string& theWhat) {
  throw std::runtime_error(theWhat + " failed with error " + std::to_string(GetLastError()));
}

void UniqueHandle::Close() {
  if (itsHandle != nullptr && itsHandle != INVALID_HANDLE_VALUE) CloseHandle(itsHandle);
  itsHandle = nullptr;
}

Pipe::Pipe() {
  SECURITY_ATTRIBUTES attributes = Inheritable();
  if (!CreatePipe(read.Out(), write.Out(), &attributes, 0)) Fail("CreatePipe");
  if (!SetHandleInformation(read.Get(), HANDLE_FLAG_INHERIT, 0)) Fail("SetHandleInformation");
}

PROCESS_INFORMATION Start(const ProcessRequest& theRequest, Pipe& theOutput, Pipe& theError) {
  SECURITY_ATTRIBUTES attributes = Inheritable();
  UniqueHandle input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &attributes, OPEN_EXISTING, 0, nullptr));
  if (input.Get() == INVALID_HANDLE_VALUE) Fail("CreateFileA NUL");

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.Get();
  startup.hStdOutput = theOutput.write.Get();
  startup.hStdError = theError.write.Get();

  std::string commandLine = BuildWindowsCommandLine(theRequest.firstArgument, theRequest.arguments);
  std::string environment;
  if (!theRequest.environment.empty()) environment = EnvironmentBlock(theRequest);

  PROCESS_INFORMATION info{};
  void* block = environment.empty() ? nullptr : environment.data();
  if (theRequest.programInUtf8 || theRequest.argumentsInUtf8) {
    // The environment block stays ANSI: no CREATE_UNICODE_ENVIRONMENT.
    std::wstring program = Widened(theRequest.programInUtf8 ? CP_UTF8 : CP_ACP, theRequest.program);
    std::wstring wideCommandLine =
        Widened(theRequest.argumentsInUtf8 ? CP_UTF8 : CP_ACP, commandLine);
    STARTUPINFOW wideStartup{};
    wideStartup.cb = sizeof wideStartup;
    wideStartup.dwFlags = startup.dwFlags;
    wideStartup.hStdInput = startup.hStdInput;
    wideStartup.hStdOutput = startup.hStdOutput;
    wideStartup.hStdError = startup.hStdError;
    if (!CreateProcessW(program.c_str(), wideCommandLine.data(), nullptr, nullptr, TRUE, 0, block,
                        nullptr, &wideStartup, &info)) {
      Fail("CreateProcessW " + theRequest.program);
    }
    return info;
  }
  if (!CreateProcessA(theRequest.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                      block, nullptr, &startup, &info)) {
    Fail("CreateProcessA " + theRequest.program);
  }
  return info;
}

}  // namespace testsupport::win32
