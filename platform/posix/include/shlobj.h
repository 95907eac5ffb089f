// POSIX stand-in for the known-folder part of <shlobj.h>.
#ifndef LAUNCHSVC_STANDIN_SHLOBJ_H
#define LAUNCHSVC_STANDIN_SHLOBJ_H

#include "standin/types.h"

typedef GUID KNOWNFOLDERID;
typedef const KNOWNFOLDERID& REFKNOWNFOLDERID;

// {A520A1A4-1780-4FF6-BD18-167343C5AF16}
extern "C" const KNOWNFOLDERID FOLDERID_LocalAppDataLow;

extern "C" {
// A null hToken means the calling user. The caller owns the string put in *ppszPath and must
// release it with CoTaskMemFree, as CoTaskText does in GetLogRoot.
HRESULT WINAPI SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD dwFlags, HANDLE hToken,
                                    PWSTR* ppszPath);
void WINAPI CoTaskMemFree(LPVOID pv);
}

#endif
