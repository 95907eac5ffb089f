// A child for AnsiCodePageStandinTest: what the stand-in's ANSI code page
// is in the locale this process was started in. Writes, one line each:
//   acp N          GetACP()
//   read U...      argv[1] read in CP_ACP, its UTF-16 units in hex
//   strict U...    the same with MB_ERR_INVALID_CHARS, or "error E"
//   write B... D   u"a\u00e9\u20ac" written in CP_THREAD_ACP with no
//                  look-alikes, its bytes in hex and 1 when the default
//                  character stood in for one
//   folder U...    the name of the folder this program lies in, as
//                  GetModuleFileNameW gives it, in hex units
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void PrintUnits(const char* theLabel, const WCHAR* theUnits, int theCount) {
  std::printf("%s", theLabel);
  for (int i = 0; i < theCount; ++i) std::printf(" %04x", static_cast<unsigned>(theUnits[i]));
  std::printf("\n");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) return 100;
  std::printf("acp %u\n", GetACP());

  WCHAR units[256];
  int bytes = static_cast<int>(std::strlen(argv[1]));
  PrintUnits("read", units, MultiByteToWideChar(CP_ACP, 0, argv[1], bytes, units, 256));
  int strict = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, argv[1], bytes, units, 256);
  if (strict == 0) {
    std::printf("strict error %lu\n", static_cast<unsigned long>(GetLastError()));
  } else {
    PrintUnits("strict", units, strict);
  }

  const WCHAR text[] = {u'a', 0x00E9, 0x20AC};
  const bool utf8 = GetACP() == CP_UTF8;
  char out[16];
  BOOL usedDefault = FALSE;
  int written = WideCharToMultiByte(CP_THREAD_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text, 3, out,
                                    sizeof out, nullptr, utf8 ? nullptr : &usedDefault);
  std::printf("write");
  for (int i = 0; i < written; ++i) std::printf(" %02x", static_cast<unsigned char>(out[i]));
  std::printf(" %d\n", usedDefault ? 1 : 0);

  WCHAR path[4096];
  DWORD length = GetModuleFileNameW(nullptr, path, 4096);
  std::u16string whole(path, path + length);
  std::size_t end = whole.rfind(u'/');
  std::size_t begin = end == std::u16string::npos ? end : whole.rfind(u'/', end - 1);
  if (begin == std::u16string::npos) return 101;
  PrintUnits("folder", path + begin + 1, static_cast<int>(end - begin - 1));
  return 0;
}
