#include "ServiceRun.h"

namespace servicetest {

const std::string kServiceName = "TalvikViewerLaunchServiceJ";
const std::string kShownService = "Service \"Talvik Viewer Launch Service\" (" + kServiceName + ")";
const std::string kStartingLine = "Starting " + kShownService + "...";
const std::string kStartedLine = kShownService + " is started.";
const std::string kStoppingLine = "Stopping " + kShownService + "...";
const std::string kStoppedLine = kShownService + " is stopped.";

namespace {

std::filesystem::path ManagerRecordFile(const Installation& theInstallation) {
  return theInstallation.Root() / "manager-record.txt";
}

Environment ManagerEnvironment(const Installation& theInstallation, const std::string& theScript,
                               const Environment& theEnvironment, bool theStartedByManager) {
  Environment environment = theEnvironment;
  environment.emplace_back("STANDIN_SCM_RECORD", ManagerRecordFile(theInstallation).string());
  if (theStartedByManager) {
    environment.emplace_back(
        "STANDIN_SCM_SCRIPT",
        "dispatch; await-file=" + theInstallation.RecordFile().string() + "; " + theScript);
  }
  return environment;
}

}  // namespace

std::string ControlOnceWaiting(unsigned theControl, const std::string& theTrigger) {
  return ControlOnceRecorded(theControl, theTrigger, "main-waiting");
}

std::string ControlOnceRecorded(unsigned theControl, const std::string& theTrigger,
                                const std::string& theLine) {
  return "control=" + std::to_string(theControl) + "@" + theTrigger + "@" + theLine + ";";
}

ServiceRun::ServiceRun(const Installation& theInstallation, const std::string& theScript,
                       const Environment& theEnvironment, bool theStartedByManager,
                       const scenarios::ProfileSetup& theSetup)
    : itsManagerRecord(ManagerRecordFile(theInstallation)),
      itsRun(theInstallation, {},
             ManagerEnvironment(theInstallation, theScript, theEnvironment, theStartedByManager),
             theSetup) {}

std::string ServiceRun::Transcript() const {
  return itsRun.Transcript() + Manager().Text() + testsupport::Show(Log());
}

}  // namespace servicetest
