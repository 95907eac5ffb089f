// An installation of launchsvc for runs under Wine's service control
// manager, laid out in a fresh temporary folder:
//   bin\launchsvc.exe                           a copy of the built one
//   config\TalvikViewerLaunchService.properties
//   privatejre\bin\server\jvm.dll               the JVM double (see suites::ServiceJvm)
//   privatejre\bin\server\jvm_double.scenario   its settings: a service does
//                                               not inherit the test's
//                                               environment
// and the double's record beside them.
#ifndef LAUNCHSVC_TESTS_SERVICE_WINDOWS_SERVICEINSTALLATION_H
#define LAUNCHSVC_TESTS_SERVICE_WINDOWS_SERVICEINSTALLATION_H

#include <filesystem>
#include <string>
#include <vector>

#include "DoubleRecord.h"
#include "ProcessRunner.h"
#include "ServiceJvm.h"
#include "TemporaryFolder.h"

namespace servicewin {

// What privatejre\bin\server\jvm.dll is: the JVM double for kScenario and
// kCreateFails (whose scenario, create-fails, makes its JNI_CreateJavaVM
// fail), none for kNone, a jvm.dll without JNI_CreateJavaVM for
// kWithoutCreate; any other value is refused.
using suites::ServiceJvm;

class ServiceInstallation {
 public:
  // theScenario is the double's (JVM_DOUBLE_SCENARIO); its main gives up
  // waiting after theWaitMilliseconds.
  explicit ServiceInstallation(const std::string& theScenario, unsigned theWaitMilliseconds = 20000,
                               ServiceJvm theJvm = ServiceJvm::kScenario);

  const std::filesystem::path& Root() const { return itsFolder.Path(); }
  // In the ANSI code page, as launchsvc sees its own path.
  std::string Executable() const;
  std::string PropertiesPath() const;
  // The full path launchsvc looks at its JVM library by.
  std::string JvmLibrary() const;
  windowstest::RecordLines DoubleRecord() const;

  // Runs "launchsvc.exe <theArguments>" and waits for it (30 s at most).
  testsupport::ProcessResult Run(const std::vector<std::string>& theArguments) const;

 private:
  windowstest::TemporaryFolder itsFolder;
};

}  // namespace servicewin

#endif
