#include "service/OrbentService.h"

#include <cstring>

namespace {

OrbentService* theInstance = nullptr;

char* CopyText(const char* text, std::size_t extra = 0) {
  std::size_t length = std::strlen(text);
  char* copy = new char[length + 1 + extra];
  std::memcpy(copy, text, length + 1);
  return copy;
}

void Release(char*& field) {
  delete[] field;
  field = nullptr;
}

void SetText(char*& field, const char* text) {
  Release(field);
  if (text != nullptr) field = CopyText(text);
}

// Overwrites a secret before its memory goes back to the heap.
void Wipe(char* text) {
  if (text == nullptr) return;
  volatile char* p = text;
  while (*p != '\0') *p++ = '\0';
}

}  // namespace

OrbentService* OrbentService::Instance() {
  if (theInstance == nullptr) {
    theInstance = new OrbentService();
    // The record's leases are its host's (HostLease.h).
    HostLease::Publish(&theInstance->itsHost, theInstance);
  }
  return theInstance;
}

void OrbentService::DestroyInstance() {
  if (theInstance == nullptr) return;
  bool returned = HostLease::Withdraw();
  OrbentService* record = theInstance;
  theInstance = nullptr;
  if (returned) delete record;
}

OrbentService::~OrbentService() {
  Wipe(itsPassword);
  for (char** field :
       {&itsServiceName, &itsDisplayName, &itsPropertyFileName, &itsLogFileName, &itsAccountName,
        &itsPassword, &itsClassPath, &itsClassName, &itsJvmLibraryDirectory}) {
    Release(*field);
  }
  // The host, destroyed after this, no longer writes to the log.
  itsHost.UseLogger(nullptr);
  delete itsLogger;
  itsLogger = nullptr;
}

void OrbentService::SetServiceName(const char* theName) { SetText(itsServiceName, theName); }

void OrbentService::SetDisplayName(const char* theName) { SetText(itsDisplayName, theName); }

void OrbentService::SetPropertyFileName(const char* thePath) {
  SetText(itsPropertyFileName, thePath);
  itsPropertyFileNameWide.clear();
}

void OrbentService::SetClassName(const char* theName) { SetText(itsClassName, theName); }

void OrbentService::SetPassword(const char* thePassword) {
  Wipe(itsPassword);
  SetText(itsPassword, thePassword);
}

// A name without a backslash names an account of the local machine: ".\name".
void OrbentService::SetAccountName(const char* theName) {
  Release(itsAccountName);
  if (theName == nullptr) return;
  if (std::strchr(theName, '\\') != nullptr) {
    itsAccountName = CopyText(theName);
    return;
  }
  std::size_t length = std::strlen(theName);
  itsAccountName = new char[length + 3];
  itsAccountName[0] = '.';
  itsAccountName[1] = '\\';
  std::memcpy(itsAccountName + 2, theName, length + 1);
}

void OrbentService::SetClassPath(const char* theClassPath) {
  static constexpr char kOption[] = "-Djava.class.path=";
  Release(itsClassPath);
  if (theClassPath == nullptr) return;
  std::size_t length = std::strlen(theClassPath);
  itsClassPath = new char[length + 128];
  std::memcpy(itsClassPath, kOption, sizeof kOption - 1);
  std::memcpy(itsClassPath + sizeof kOption - 1, theClassPath, length + 1);
}

void OrbentService::SetJvmLibraryDirectory(const char* thePath) {
  SetText(itsJvmLibraryDirectory, thePath);
}

// Creates the logger on the stored copy of the path; the logger reads the
// path only while it opens the file. A null path leaves the logger in place.
// A second call (none is made) replaces the first logger.
void OrbentService::SetLogFileName(const char* thePath) {
  Release(itsLogFileName);
  if (thePath == nullptr) return;
  itsLogFileName = CopyText(thePath);
  Logger* previous = itsLogger;
  itsLogger = new Logger(itsLogFileName);
  itsHost.UseLogger(itsLogger);
  delete previous;
}

void OrbentService::SetStartType(std::uint32_t theStartType) { itsStartType = theStartType; }

void OrbentService::SetDebugMode(std::int32_t theDebugMode) { itsDebugMode = theDebugMode; }
