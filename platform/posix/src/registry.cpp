// RegCreateKeyExA, RegSetValueExA, RegCloseKey and RegDeleteKeyA below
// HKEY_LOCAL_MACHINE, over the keys kept with the service database. Each
// call is written to the manager's record; a scripted failure answers
// before anything else is looked at. A key's handle names its path; the
// key itself lives in the database, so a key deleted while a handle is
// open takes no values through it.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "service_manager.h"

namespace {

using namespace standin::scm;

// Serves registry calls through handles that are addresses of small heap entries, each holding
// just a key's path. A locked set of those addresses tells open handles from stray values, while
// keys and values are reached through WithRegistry, under the database's own lock. Creating a key
// adds an entry, setting a value goes from handle to path to stored key, and closing removes the
// entry without touching the stored key. Results, good or bad, leave through Answer, which records
// them.
struct OpenKey {
  std::string path;
};

struct OpenKeys {
  std::mutex mutex;
  std::set<OpenKey*> keys;
};

// Allocated once and not destroyed, so calls made while the process exits still find the set and
// its mutex.
OpenKeys& TheOpenKeys() {
  static OpenKeys* keys = new OpenKeys;
  return *keys;
}

// The handle is looked up as a bare address and dereferenced only once found in the set, so a
// stray value yields none. The path is copied under the lock, which keeps the result valid if
// another thread closes the handle right after.
std::optional<std::string> PathOf(HKEY key) {
  OpenKeys& open = TheOpenKeys();
  std::lock_guard<std::mutex> lock(open.mutex);
  auto* entry = reinterpret_cast<OpenKey*>(key);
  if (open.keys.count(entry) == 0) return std::nullopt;
  return entry->path;
}

// Keeps a null pointer distinct from an empty string, and avoids building a std::string from null.
std::optional<std::string> Text(LPCSTR text) {
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// "call <function> <fields> -> ok|error=N", and the answer.
LONG Answer(const std::string& function, const std::string& fields, LONG error,
            const std::string& result = "") {
  // The extra result text is written on success only; a failure records its error number instead.
  Record("call " + function + fields +
         (error == ERROR_SUCCESS ? " -> ok" + result : " -> error=" + std::to_string(error)));
  return error;
}

// A DWORD is put together from its bytes, lowest first, so 01 02 00 00 gives 0x201 whatever the
// host's byte order or the buffer's alignment. Data of other types, or a DWORD of the wrong size,
// is recorded as text of exactly the given length.
std::string Data(DWORD type, const BYTE* data, DWORD size) {
  if (data == nullptr) return "<null>";
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD value = 0;
    for (DWORD i = 0; i < sizeof value; ++i) value |= static_cast<DWORD>(data[i]) << (8 * i);
    return HexNumber(value);
  }
  return RecordText(std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace

extern "C" LONG WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*Reserved*/,
                                       LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                                       LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/,
                                       PHKEY phkResult, LPDWORD lpdwDisposition) {
  ReadEnvironmentOnce();
  const std::string function = "RegCreateKeyExA";
  std::string fields = " root=" + HandleText(hKey) + " key=" + RecordText(Text(lpSubKey)) +
                       " class=" + RecordText(Text(lpClass)) + " options=" + HexNumber(dwOptions) +
                       " access=" + HexNumber(samDesired);
  // Asked after the fields are built, so a scripted failure is still recorded with the call's
  // arguments.
  DWORD error = ScriptedFailure(function);
  if (error != ERROR_SUCCESS) return Answer(function, fields, static_cast<LONG>(error));
  if (hKey != HKEY_LOCAL_MACHINE) return Answer(function, fields, ERROR_INVALID_HANDLE);
  if (lpSubKey == nullptr || *lpSubKey == '\0' || phkResult == nullptr) {
    return Answer(function, fields, ERROR_INVALID_PARAMETER);
  }

  bool created = false;
  // Returning false for a key that already exists tells WithRegistry that nothing changed, so
  // there is nothing to write back.
  DWORD storeError = WithRegistry([&](RegistryKeys& keys) {
    std::string key = NameKey(lpSubKey);
    if (keys.count(key) != 0) return false;
    // The map is keyed by NameKey, which ignores letter case, while the path keeps the caller's
    // spelling.
    keys[key].path = lpSubKey;
    created = true;
    return true;
  });
  if (storeError != ERROR_SUCCESS) return Answer(function, fields, static_cast<LONG>(storeError));

  // Each successful call gets an entry of its own, so opening one key twice gives two handles that
  // are closed separately. It is made only after the store has succeeded, so a failed call leaves
  // no handle behind.
  auto* entry = new OpenKey{lpSubKey};
  {
    OpenKeys& open = TheOpenKeys();
    std::lock_guard<std::mutex> lock(open.mutex);
    open.keys.insert(entry);
  }
  *phkResult = reinterpret_cast<HKEY>(entry);
  if (lpdwDisposition != nullptr) {
    *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  }
  return Answer(
      function, fields, ERROR_SUCCESS,
      std::string(created ? " created" : " opened") + " handle=" + HandleText(*phkResult));
}

extern "C" LONG WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/,
                                      DWORD dwType, const BYTE* lpData, DWORD cbData) {
  ReadEnvironmentOnce();
  const std::string function = "RegSetValueExA";
  std::string fields = " key=" + HandleText(hKey) + " name=" + RecordText(Text(lpValueName)) +
                       " type=" + std::to_string(dwType) + " data=" + Data(dwType, lpData, cbData);
  DWORD error = ScriptedFailure(function);
  if (error != ERROR_SUCCESS) return Answer(function, fields, static_cast<LONG>(error));
  std::optional<std::string> path = PathOf(hKey);
  if (!path) return Answer(function, fields, ERROR_INVALID_HANDLE);
  if (lpData == nullptr && cbData != 0) return Answer(function, fields, ERROR_INVALID_PARAMETER);

  LONG outcome = ERROR_SUCCESS;
  DWORD storeError = WithRegistry([&](RegistryKeys& keys) {
    // Looked up afresh on each call, because RegDeleteKeyA may have removed the key since the
    // handle was opened.
    auto found = keys.find(NameKey(*path));
    if (found == keys.end()) {
      outcome = ERROR_KEY_DELETED;
      return false;
    }
    // Replaces any value of the same name; a null name shares the entry of the empty one. Null
    // data gets here only with size zero and is stored as no bytes.
    found->second.values[lpValueName != nullptr ? lpValueName : ""] = RegistryValue{
        dwType, std::string(reinterpret_cast<const char*>(lpData), lpData != nullptr ? cbData : 0)};
    return true;
  });
  // A store failure overrides what the work found, since the change did not reach the database.
  if (storeError != ERROR_SUCCESS) outcome = static_cast<LONG>(storeError);
  return Answer(function, fields, outcome);
}

extern "C" LONG WINAPI RegCloseKey(HKEY hKey) {
  ReadEnvironmentOnce();
  const std::string function = "RegCloseKey";
  std::string fields = " key=" + HandleText(hKey);
  OpenKeys& open = TheOpenKeys();
  std::unique_lock<std::mutex> lock(open.mutex);
  auto* entry = reinterpret_cast<OpenKey*>(hKey);
  // The erase both checks the handle and claims it: of two threads closing the same handle, only
  // the one that removed the entry goes on to delete it.
  if (open.keys.erase(entry) == 0) {
    lock.unlock();
    return Answer(function, fields, ERROR_INVALID_HANDLE);
  }
  lock.unlock();
  delete entry;
  return Answer(function, fields, ERROR_SUCCESS);
}

extern "C" LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  ReadEnvironmentOnce();
  const std::string function = "RegDeleteKeyA";
  std::string fields = " root=" + HandleText(hKey) + " key=" + RecordText(Text(lpSubKey));
  DWORD error = ScriptedFailure(function);
  if (error != ERROR_SUCCESS) return Answer(function, fields, static_cast<LONG>(error));
  if (hKey != HKEY_LOCAL_MACHINE) return Answer(function, fields, ERROR_INVALID_HANDLE);
  if (lpSubKey == nullptr || *lpSubKey == '\0') {
    return Answer(function, fields, ERROR_INVALID_PARAMETER);
  }
  LONG outcome = ERROR_SUCCESS;
  DWORD storeError = WithRegistry([&](RegistryKeys& keys) {
    // Removes the stored key alone. Handles open on it stay in the set and must still be closed;
    // setting a value through one then gives ERROR_KEY_DELETED.
    if (keys.erase(NameKey(lpSubKey)) == 0) outcome = ERROR_FILE_NOT_FOUND;
    return outcome == ERROR_SUCCESS;
  });
  if (storeError != ERROR_SUCCESS) outcome = static_cast<LONG>(storeError);
  return Answer(function, fields, outcome);
}
