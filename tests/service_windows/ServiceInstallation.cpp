/*
 * Lays out a launchsvc installation in a temporary folder, with a JVM double in place of a real
 * one, then runs the program or reads what the double recorded. The constructor does all the
 * laying out through a builder that lives only for that statement; afterwards each path is worked
 * out from the folder's root. The settings file beside jvm.dll carries the scenario, the wait
 * limit and the record's path to the double. Writer and reader both get that path from
 * RecordFile(), so they cannot drift apart.
 */
#include "ServiceInstallation.h"

#include <fstream>
#include <vector>

#include "DoubleFiles.h"
#include "InstallationBuilder.h"

namespace servicewin {

namespace fs = std::filesystem;

namespace {

fs::path RecordFile(const fs::path& theRoot) { return theRoot / "double-record.txt"; }

// The Wine service runs' installation: the built launchsvc.exe, no jar, and
// the jvm.dll double with its settings beside it.
class ServiceBuilder : public testsupport::InstallationBuilder {
 public:
  ServiceBuilder(const std::string& theScenario, unsigned theWaitMilliseconds)
      : itsScenario(theScenario), itsWaitMilliseconds(theWaitMilliseconds) {}

 protected:
  std::vector<File> ProgramFiles() const override {
    return {{testsupport::PathBesideThisExecutable(LAUNCHSVC_FILE_NAME), "launchsvc.exe"}};
  }
  std::vector<File> Jars() const override { return {}; }
  std::string Properties(const fs::path&) const override {
    return "# written by the service tests\n";
  }
  void LayOutPrivateJre(const fs::path& theRoot,
                        const testsupport::PrivateJreContent& theJre) const override;

 private:
  std::string itsScenario;
  unsigned itsWaitMilliseconds;
};

void ServiceBuilder::LayOutPrivateJre(const fs::path& theRoot,
                                      const testsupport::PrivateJreContent& theJre) const {
  fs::path server = theRoot / "privatejre" / "bin" / "server";
  fs::create_directories(server);
  // Both first cases copy the same double, as only the scenario text tells them apart. kNone
  // leaves the server folder in place without a jvm.dll.
  switch (theJre.jre) {
    case ServiceJvm::kScenario:
    case ServiceJvm::kCreateFails:
      fs::copy_file(windowstest::PlainDoublePath(), server / "jvm.dll");
      break;
    case ServiceJvm::kNone: break;
    case ServiceJvm::kWithoutCreate:
      fs::copy_file(windowstest::WithoutCreatePath(), server / "jvm.dll");
      break;
    default: testsupport::RefusePrivateJre("Wine (service)", theJre.jre);
  }
  // The temporary folder's path is ASCII, so its ANSI text is UTF-8 too.
  std::ofstream(server / "jvm_double.scenario", std::ios::binary)
      << "JVM_DOUBLE_SCENARIO=" << itsScenario << "\n"
      << "JVM_DOUBLE_RECORD=" << windowstest::AnsiPath(RecordFile(theRoot)) << "\n"
      << "JVM_DOUBLE_WAIT_MS=" << itsWaitMilliseconds << "\n";
}

}  // namespace

ServiceInstallation::ServiceInstallation(const std::string& theScenario,
                                         unsigned theWaitMilliseconds, ServiceJvm theJvm)
    : itsFolder("launchsvc-service") {
  ServiceBuilder(theScenario, theWaitMilliseconds).LayOut(Root(), theJvm);
}

std::string ServiceInstallation::Executable() const {
  return windowstest::AnsiPath(Root() / "bin" / "launchsvc.exe");
}

// The path is left unresolved. The first ".." cancels launchsvc.exe and the second bin, so
// C:\t\bin\launchsvc.exe\..\..\config means C:\t\config. Comparisons with it are textual, so
// tidying it would change the result.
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
