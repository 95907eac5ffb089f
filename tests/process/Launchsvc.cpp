/*
 * Builds the request for one launchsvc run and the values its tests compare with. The path
 * functions build on one another, from the profile's LocalAppDataLow down to the log file. The
 * child gets its environment from the same profile, so a test must pass one profile to the run and
 * to the path functions.
 */
#include "Launchsvc.h"

#include "ExpectedTexts.h"

namespace launchsvctest {

testsupport::ProcessResult RunLaunchsvc(const testsupport::ChildProfile& theProfile,
                                        const Arguments& theArguments,
                                        const std::string& theFirstArgument) {
  testsupport::ProcessRequest request;
  request.program = testsupport::PathBesideThisExecutable(LAUNCHSVC_FILE_NAME);
  request.firstArgument = theFirstArgument;
  request.arguments = theArguments;
  request.environment = theProfile.Environment();
  // RunProcess throws for a child still running after this time, so a hang fails one test instead
  // of blocking the rest.
  request.timeout = std::chrono::seconds(30);
  return testsupport::RunProcess(request);
}

std::string ExpectedUsage(const std::string& theName) {
  return expected::UsageText(theName, testsupport::NativeLineEnd());
}

std::filesystem::path OrbentFolder(const testsupport::ChildProfile& theProfile) {
  return theProfile.LocalAppDataLow() / "ORBENT";
}

std::filesystem::path LogFolder(const testsupport::ChildProfile& theProfile) {
  return OrbentFolder(theProfile) / "log";
}

std::filesystem::path LogFile(const testsupport::ChildProfile& theProfile) {
  return LogFolder(theProfile) / "TalvikViewerLaunchServiceShell.log";
}

std::string Describe(const Arguments& theArguments) {
  std::string text = "{";
  for (std::size_t i = 0; i < theArguments.size(); ++i) {
    if (i != 0) text += ", ";
    text += '"' + theArguments[i] + '"';
  }
  return text + "}";
}

}  // namespace launchsvctest
