#include "ServiceRun.h"

#include "ExpectedTexts.h"
#include "JniCheck.h"

namespace servicetest {

const std::string kServiceName = expected::kServiceName;
const std::string kShownService = expected::kShownService;
const std::string kStartingLine = expected::kStartingLine;
const std::string kStartedLine = expected::kStartedLogLine;
const std::string kStoppingLine = expected::kStoppingLine;
const std::string kStoppedLine = expected::kStoppedLogLine;

namespace {

// Both the environment and the constructor take the path from here, so the file written is the
// file read.
std::filesystem::path ManagerRecordFile(const Installation& theInstallation) {
  return theInstallation.Root() / "manager-record.txt";
}

Environment ManagerEnvironment(const Installation& theInstallation, const std::string& theScript,
                               const Environment& theEnvironment, bool theStartedByManager) {
  Environment environment = theEnvironment;
  environment.emplace_back("STANDIN_SCM_RECORD", ManagerRecordFile(theInstallation).string());
  // The record is asked for in either case; without a script only the record variable is added.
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
  // ControlOnceWaiting(1) comes out as "control=1@running@main-waiting;". The closing semicolon
  // lets items be joined directly.
  return "control=" + std::to_string(theControl) + "@" + theTrigger + "@" + theLine + ";";
}

ServiceRun::ServiceRun(const Installation& theInstallation, const std::string& theScript,
                       const Environment& theEnvironment, bool theStartedByManager,
                       const scenarios::ProfileSetup& theSetup)
    : itsManagerRecord(ManagerRecordFile(theInstallation)),
      itsJvmCreatedLine(expected::JvmCreatedLine(theInstallation.JvmLibrary().string())),
      itsRun(theInstallation, {},
             ManagerEnvironment(theInstallation, theScript, theEnvironment, theStartedByManager),
             theSetup) {}

expected::OutputParts ServiceRun::Output(const std::string& theEarlier) const {
  std::string text = OutputLog();
  // Text that doesn't begin with theEarlier stays whole; the default empty theEarlier matches and
  // removes nothing.
  if (text.compare(0, theEarlier.size(), theEarlier) == 0) text.erase(0, theEarlier.size());
  return expected::SplitOutput(scenarios::WithoutSignalHandlerReport(
      scenarios::WithoutPickedUpOptions(scenarios::WithoutJvmWarnings(text))));
}

std::string ServiceRun::Transcript() const {
  // Manager() reads its file anew, so a transcript of an unfinished run shows the reports so far.
  return itsRun.Transcript() + Manager().Text() + testsupport::Show(Log());
}

}  // namespace servicetest
