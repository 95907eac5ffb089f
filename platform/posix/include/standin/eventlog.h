// Event logging subset (advapi32): an event source and its reports.
#ifndef LAUNCHSVC_STANDIN_EVENTLOG_H
#define LAUNCHSVC_STANDIN_EVENTLOG_H

#include "standin/types.h"

#define EVENTLOG_SUCCESS 0x0000
#define EVENTLOG_ERROR_TYPE 0x0001
#define EVENTLOG_WARNING_TYPE 0x0002
#define EVENTLOG_INFORMATION_TYPE 0x0004

typedef void* PSID;

extern "C" {
// Answers null on failure. The handle is closed with DeregisterEventSource, not CloseHandle.
HANDLE WINAPI RegisterEventSourceA(LPCSTR lpUNCServerName, LPCSTR lpSourceName);
// wType takes one of the EVENTLOG_ values above; lpStrings must hold wNumStrings entries, and
// dwDataSize is the size of lpRawData in bytes.
BOOL WINAPI ReportEventA(HANDLE hEventLog, WORD wType, WORD wCategory, DWORD dwEventID,
                         PSID lpUserSid, WORD wNumStrings, DWORD dwDataSize, LPCSTR* lpStrings,
                         LPVOID lpRawData);
BOOL WINAPI DeregisterEventSource(HANDLE hEventLog);
}

#endif
