// Builds a Windows command line that the C runtime of the child splits back
// into exactly the given arguments.
#ifndef LAUNCHSVC_TESTS_SUPPORT_WINDOWSCOMMANDLINE_H
#define LAUNCHSVC_TESTS_SUPPORT_WINDOWSCOMMANDLINE_H

#include <string>
#include <vector>

namespace testsupport {

// The first word follows the runtime's rule for the program name: quotes
// only group, backslashes are literal. A first argument holding a quote
// cannot be expressed and throws std::invalid_argument.
std::string BuildWindowsCommandLine(const std::string& theFirstArgument,
                                    const std::vector<std::string>& theArguments);

}  // namespace testsupport

#endif
