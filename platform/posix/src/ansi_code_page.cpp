// GetACP: the ANSI code page follows the locale that the process's
// environment names (LC_ALL, else LC_CTYPE, else LANG), as a system's
// follows its system locale. The product never sets a locale, but the JVM
// it starts sets every category from the environment at once; so the code
// page is that of the character set which the environment's locale has,
// read through newlocale without touching the process's own locale, and
// decided once, at the first call.
#include <langinfo.h>
#include <locale.h>
#include <windows.h>

#include <optional>
#include <string>

#include "ansi_code_page.h"
#include "support_hooks.h"

namespace {

struct CharacterSetCodePage {
  const char* characterSet;  // as nl_langinfo(CODESET) names it
  UINT codePage;
};

constexpr CharacterSetCodePage kConverted[] = {
    {"UTF-8", CP_UTF8},
    {"ANSI_X3.4-1968", 20127},
    {"ISO-8859-1", 28591},
    {"ISO-8859-15", 28605},
};

// The character set of the locale the environment names. Like the JVM's
// own setlocale(LC_ALL, ""), a name the system lacks in any category
// leaves the process in the C locale, whose character set is ASCII.
std::string EnvironmentCharacterSet() {
  locale_t named = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (named == static_cast<locale_t>(nullptr)) return "ANSI_X3.4-1968";
  std::string name = nl_langinfo_l(CODESET, named);
  freelocale(named);
  return name;
}

// 65001 for UTF-8, 20127 for ANSI_X3.4-1968, 28591 for ISO-8859-1, 28605
// for ISO-8859-15, and 20127 for any other character set.
UINT CodePageOfCharacterSet(const std::string& theCharacterSet) {
  for (const CharacterSetCodePage& entry : kConverted) {
    if (theCharacterSet == entry.characterSet) return entry.codePage;
  }
  // A locale's character set is ASCII in its first 128 bytes: text of
  // those converts as that character set reads it, and a byte above them
  // does not read back as itself in 20127, so a caller that checks its
  // texts refuses what the stand-in cannot convert.
  return 20127;
}

}  // namespace

namespace standin {

UINT AnsiCodePage() {
  // A test's code page (OverrideAnsiCodePage) stands in for the locale's.
  if (std::optional<UINT> scripted = support::ScriptedAnsiCodePage()) return *scripted;
  static const UINT codePage = CodePageOfCharacterSet(EnvironmentCharacterSet());
  return codePage;
}

}  // namespace standin

extern "C" UINT WINAPI GetACP(void) { return standin::AnsiCodePage(); }
