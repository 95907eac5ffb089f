// Runs the built launchsvc as a child process, and what it is expected to
// print and write.
#ifndef LAUNCHSVC_TESTS_PROCESS_LAUNCHSVC_H
#define LAUNCHSVC_TESTS_PROCESS_LAUNCHSVC_H

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProfile.h"
#include "ProcessRunner.h"

namespace launchsvctest {

using Arguments = std::vector<std::string>;

// Runs launchsvc in the profile with the arguments after argv[0].
testsupport::ProcessResult RunLaunchsvc(const testsupport::ChildProfile& theProfile,
                                        const Arguments& theArguments,
                                        const std::string& theFirstArgument = "launchsvc");

// The usage text for a program started as theName, in native line ends.
std::string ExpectedUsage(const std::string& theName);

// Where the program keeps its folders and log under the profile.
std::filesystem::path OrbentFolder(const testsupport::ChildProfile& theProfile);
std::filesystem::path LogFolder(const testsupport::ChildProfile& theProfile);
std::filesystem::path LogFile(const testsupport::ChildProfile& theProfile);

// The arguments as a readable list, for failure messages.
std::string Describe(const Arguments& theArguments);

}  // namespace launchsvctest

#endif
