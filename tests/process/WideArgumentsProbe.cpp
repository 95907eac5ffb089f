// A child for WideArgumentsTest: splits its own command line in UTF-16 as
// launchsvc does (GetWideArguments), and checks it against the argv its C
// runtime gave main. Exit code 0: every argument matched, and each is
// written to standard output in UTF-8, argv[0] too, each ended by a NUL
// byte; 2: the counts differ; 3: an argument is not main's (its index on
// standard error).
#include <windows.h>

#include <cstdio>
#include <string>

#include "service/WideCommandLine.h"

int main(int argc, char* argv[]) {
  WideArguments wide = GetWideArguments();
  if (wide.size() != static_cast<std::size_t>(argc)) {
    std::fprintf(stderr, "%zu arguments, main got %d\n", wide.size(), argc);
    return 2;
  }
  std::string out;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && MatchingWideArgument(&wide, argc, argv, i) == nullptr) {
      std::fprintf(stderr, "argument %d is not main's %s\n", i, argv[i]);
      return 3;
    }
    const WideText& text = wide[static_cast<std::size_t>(i)];
    if (!text.empty()) {
      int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
      std::string bytes(static_cast<std::size_t>(size), '\0');
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          size, nullptr, nullptr);
      out += bytes;
    }
    out += '\0';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
