#include "Launchsvc.h"

namespace launchsvctest {

testsupport::ProcessResult RunLaunchsvc(const testsupport::ChildProfile& theProfile,
                                        const Arguments& theArguments,
                                        const std::string& theFirstArgument) {
  testsupport::ProcessRequest request;
  request.program = testsupport::PathBesideThisExecutable(LAUNCHSVC_FILE_NAME);
  request.firstArgument = theFirstArgument;
  request.arguments = theArguments;
  request.environment = theProfile.Environment();
  request.timeout = std::chrono::seconds(30);
  return testsupport::RunProcess(request);
}

std::string ExpectedUsage(const std::string& theName) {
  const std::string lines[] = {
      "Usage:",
      theName + " <options>",
      "Options:",
      "    -h                    Usage help",
      "    -i                    Install service. Options -a, -p, -t can be used.",
      "    -r                    Remove service.",
      "    -a <Logon Account>    The logon account name used to run service.",
      "    -p <Logon Password>   The password for the logon account.",
      "    -t <Start Type>       The startup type of service. It can be automatic, manual, and "
      "disabled.",
      "    -d, -debug            Debug the service from command line.",
      "Note: If you run the program without any parameter, it will not do anything. ",
      "      Running the program without parameters should be done by Windows Service Control "
      "Manager.",
  };
  std::string text;
  for (const std::string& line : lines) text += line + testsupport::NativeLineEnd();
  return text;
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
