// Registry subset (advapi32): one key created, given values and deleted.
#ifndef LAUNCHSVC_STANDIN_REGISTRY_H
#define LAUNCHSVC_STANDIN_REGISTRY_H

#include "standin/types.h"

// Lets a caller create a key under a parent handle, write values into it, close it and delete it
// by name. RegCreateKeyExA hands the key out through phkResult, RegSetValueExA writes through that
// handle and RegCloseKey ends its use. Results come back as LONG status codes, with zero for
// success.
typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

// The cast through ULONG_PTR widens the 32-bit constant to pointer size before it becomes a
// handle.
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002)

#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_DWORD 4

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002

// The event types an event source may report (its TypesSupported value).
#ifndef EVENTLOG_ERROR_TYPE
#define EVENTLOG_ERROR_TYPE 0x0001
#endif
#ifndef EVENTLOG_WARNING_TYPE
#define EVENTLOG_WARNING_TYPE 0x0002
#endif
#ifndef EVENTLOG_INFORMATION_TYPE
#define EVENTLOG_INFORMATION_TYPE 0x0004
#endif

extern "C" {
LONG WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass,
                            DWORD dwOptions, REGSAM samDesired,
                            LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                            LPDWORD lpdwDisposition);
// cbData counts bytes, and for the string types it includes the terminating null.
LONG WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                           const BYTE* lpData, DWORD cbData);
LONG WINAPI RegCloseKey(HKEY hKey);
LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
}

#endif
