// An installation of launchsvc laid out in a fresh temporary folder:
//   bin\launchsvc.exe                              a copy of the built one
//   config\TalvikViewerLaunchService.properties
//   jars\                                          empty: the double reads no jar
//   privatejre\bin\server\jvm.dll                  the JVM double (or a library
//                                                  without its entry point), if any
//   privatejre\bin\jvmdouble_runtime.dll           with the with-runtime double
// and what launchsvc derives from the path of its executable there.
#ifndef LAUNCHSVC_TESTS_WINDOWS_CONSOLE_INSTALLATION_H
#define LAUNCHSVC_TESTS_WINDOWS_CONSOLE_INSTALLATION_H

#include <filesystem>
#include <string>

#include "TemporaryFolder.h"

namespace consoletest {

enum class JvmLibrary {
  kNone,                // no jvm.dll at all
  kPlain,               // the double
  kWithRuntime,         // the double that imports jvmdouble_runtime.dll
  kWithRuntimeMissing,  // that double without its runtime DLL
  kWithoutCreate,       // a jvm.dll without JNI_CreateJavaVM
};

class Installation {
 public:
  // theStem names the root folder and may hold blanks.
  Installation(JvmLibrary theLibrary, const std::string& theStem);

  const std::filesystem::path& Root() const { return itsFolder.Path(); }
  std::filesystem::path Executable() const;
  // Where the test has the double write its record (outside the layout).
  std::filesystem::path RecordFile() const;
  std::filesystem::path RuntimeDll() const;

  // In the ANSI code page, as launchsvc sees them. Windows keeps the ".."
  // steps after the executable's file name: launchsvc does not fold them.
  std::string ExecutableText() const;
  std::string DefaultPropertiesPath() const;
  std::string ClassPathOption() const;

 private:
  windowstest::TemporaryFolder itsFolder;
};

}  // namespace consoletest

#endif
