// An installation of launchsvc laid out in a fresh temporary folder:
//   bin\launchsvc.exe                              a copy of the built one
//   config\TalvikViewerLaunchService.properties
//   jars\                                          empty: the double reads no jar
//   privatejre\bin\server\jvm.dll                  the JVM double (or a jvm.dll that
//                                                  is none, see below), if any
//   privatejre\bin\jvmdouble_runtime.dll           with the with-runtime double
// and what launchsvc derives from the path of its executable there. A
// double outside privatejre (beside launchsvc.exe, or in a folder that the
// run puts on PATH) is one that a search by name would find.
#ifndef LAUNCHSVC_TESTS_WINDOWS_CONSOLE_INSTALLATION_H
#define LAUNCHSVC_TESTS_WINDOWS_CONSOLE_INSTALLATION_H

#include <filesystem>
#include <string>

#include "PrivateJre.h"
#include "TemporaryFolder.h"

namespace consoletest {

// What privatejre holds (PrivateJre.h), laid out as:
//   kScenario          the double
//   kNone              no jvm.dll at all
//   kWithRuntime       the double that imports jvmdouble_runtime.dll, with it
//   kRuntimeMissing    that double without its runtime DLL
//   kWithoutCreate     a jvm.dll without JNI_CreateJavaVM
//   k32Bit             a 32-bit jvm.dll (PE32, i386) with JNI_CreateJavaVM
//   kNotALibrary       a text file named jvm.dll
//   kEmpty             an empty jvm.dll
//   kCut               the double's first `length` bytes
//   kOnlyBesideProgram none in privatejre; the double in bin beside launchsvc.exe
//   kOnlyOnPath        none in privatejre; the double in StrayFolder(), on the run's PATH
// Any other value is refused.
using testsupport::PrivateJre;
using testsupport::PrivateJreContent;

class Installation {
 public:
  // theStem names the root folder and may hold blanks and any character.
  Installation(PrivateJreContent theJre, const std::filesystem::path& theStem);

  PrivateJre Jre() const { return itsJre; }
  const std::filesystem::path& Root() const { return itsFolder.Path(); }
  // A folder outside the layout, its name in ASCII: it holds the double's
  // record, and the double of kOnlyOnPath.
  std::filesystem::path StrayFolder() const { return itsStrayFolder.Path(); }
  std::filesystem::path Executable() const;
  // Where the test has the double write its record (in StrayFolder()).
  std::filesystem::path RecordFile() const;
  std::filesystem::path RuntimeDll() const;

  // In the ANSI code page, as launchsvc sees them. Windows keeps the ".."
  // steps after the executable's file name: launchsvc does not fold them.
  std::string ExecutableText() const;
  // The full path launchsvc looks at its JVM library by.
  std::string JvmLibraryText() const;
  std::string DefaultPropertiesPath() const;
  std::string ClassPathOption() const;
  // In UTF-16, as the path reaches main.
  std::wstring DefaultPropertiesPathWide() const;

 private:
  PrivateJre itsJre;
  windowstest::TemporaryFolder itsFolder;
  windowstest::TemporaryFolder itsStrayFolder;
};

}  // namespace consoletest

#endif
