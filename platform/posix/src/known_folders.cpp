// SHGetKnownFolderPath for FOLDERID_LocalAppDataLow, and CoTaskMemFree.
// On Windows the folder always exists; the stand-in creates its root so a
// fresh home behaves the same. Default root: $HOME/.local/share/LocalLow.
#include <shlobj.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "standin_state.h"
#include "support_hooks.h"

// Resolves one known folder to a root path, creates its directories and returns it as a wide
// string the caller owns. The test support is asked first and can fail the call or replace the
// root, which otherwise derives from HOME. Once the output pointer is known to be valid it is
// nulled, so later failures leave it null.
extern "C" const KNOWNFOLDERID FOLDERID_LocalAppDataLow = {
    0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};

namespace {

bool SameId(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

bool MakeDirectories(const std::string& path) {
  // Starts at 1 so a leading slash yields no empty prefix: "/a/b" makes "/a", then "/a/b".
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string prefix = path.substr(0, pos);
      if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

// Keeps the low 16 bits under the Win32 facility: code 3 becomes 0x80070003.
HRESULT HresultFromWin32(DWORD code) { return static_cast<HRESULT>((code & 0xFFFF) | 0x80070000u); }

}  // namespace

extern "C" HRESULT WINAPI SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD dwFlags, HANDLE hToken,
                                               PWSTR* ppszPath) {
  (void)dwFlags;
  (void)hToken;
  if (ppszPath == nullptr) return E_INVALIDARG;
  *ppszPath = nullptr;
  standin::support::KnownFolderAnswer answer = standin::support::ScriptedLocalAppDataLow();
  if (answer.failure != S_OK) return answer.failure;
  std::string root = answer.root ? *answer.root : standin::DefaultLocalAppDataLowRoot();
  if (!SameId(rfid, FOLDERID_LocalAppDataLow)) return E_INVALIDARG;
  if (root.empty() || !MakeDirectories(root)) return HresultFromWin32(ERROR_PATH_NOT_FOUND);

  std::u16string units = standin::WideFromHostText(root);
  // Must come from malloc, since CoTaskMemFree releases it with free; the extra unit holds the
  // NUL.
  auto* wide = static_cast<PWSTR>(std::malloc(sizeof(WCHAR) * (units.size() + 1)));
  if (wide == nullptr) return HresultFromWin32(ERROR_NOT_ENOUGH_MEMORY);
  units.copy(wide, units.size());
  wide[units.size()] = u'\0';
  *ppszPath = wide;
  return S_OK;
}

extern "C" void WINAPI CoTaskMemFree(LPVOID pv) { std::free(pv); }

namespace standin {

std::string DefaultLocalAppDataLowRoot() {
  const char* home = std::getenv("HOME");
  // The empty result makes SHGetKnownFolderPath fail with ERROR_PATH_NOT_FOUND.
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.local/share/LocalLow";
}

}  // namespace standin
