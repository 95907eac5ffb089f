#include "ServiceInstallation.h"

#include <fstream>

#include "DoubleFiles.h"

namespace servicewin {

namespace fs = std::filesystem;

namespace {

fs::path RecordFile(const fs::path& theRoot) { return theRoot / "double-record.txt"; }

}  // namespace

ServiceInstallation::ServiceInstallation(const std::string& theScenario,
                                         unsigned theWaitMilliseconds, ServiceJvm theJvm)
    : itsFolder("launchsvc-service") {
  const fs::path& root = Root();
  fs::path server = root / "privatejre" / "bin" / "server";
  fs::create_directories(root / "bin");
  fs::create_directories(root / "config");
  fs::create_directories(root / "jars");
  fs::create_directories(server);
  fs::copy_file(testsupport::PathBesideThisExecutable(LAUNCHSVC_FILE_NAME),
                root / "bin" / "launchsvc.exe");
  std::ofstream(root / "config" / "TalvikViewerLaunchService.properties")
      << "# written by the service tests\n";
  switch (theJvm) {
    case ServiceJvm::kScenario:
    case ServiceJvm::kCreateFails:
      fs::copy_file(windowstest::PlainDoublePath(), server / "jvm.dll");
      break;
    case ServiceJvm::kNone: break;
    case ServiceJvm::kWithoutCreate:
      fs::copy_file(windowstest::WithoutCreatePath(), server / "jvm.dll");
      break;
    default: testsupport::RefusePrivateJre("Wine (service)", theJvm);
  }
  // The temporary folder's path is ASCII, so its ANSI text is UTF-8 too.
  std::ofstream(server / "jvm_double.scenario", std::ios::binary)
      << "JVM_DOUBLE_SCENARIO=" << theScenario << "\n"
      << "JVM_DOUBLE_RECORD=" << windowstest::AnsiPath(RecordFile(root)) << "\n"
      << "JVM_DOUBLE_WAIT_MS=" << theWaitMilliseconds << "\n";
}

std::string ServiceInstallation::Executable() const {
  return windowstest::AnsiPath(Root() / "bin" / "launchsvc.exe");
}

std::string ServiceInstallation::PropertiesPath() const {
  return Executable() + "\\..\\..\\config\\TalvikViewerLaunchService.properties";
}

std::string ServiceInstallation::JvmLibrary() const {
  return Executable() + "\\..\\..\\privatejre\\bin\\server\\jvm.dll";
}

windowstest::RecordLines ServiceInstallation::DoubleRecord() const {
  return windowstest::ReadRecord(RecordFile(Root()));
}

testsupport::ProcessResult ServiceInstallation::Run(
    const std::vector<std::string>& theArguments) const {
  testsupport::ProcessRequest request;
  request.program = Executable();
  request.firstArgument = "launchsvc.exe";
  request.arguments = theArguments;
  request.timeout = std::chrono::seconds(30);
  return testsupport::RunProcess(request);
}

}  // namespace servicewin
