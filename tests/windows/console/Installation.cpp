#include "Installation.h"

#include <fstream>
#include <vector>

#include "DoubleFiles.h"
#include "InstallationBuilder.h"
#include "ProcessRunner.h"

namespace consoletest {

namespace fs = std::filesystem;

namespace {

// The Wine console runs' installation: the built launchsvc.exe, no jar (the
// double reads none), and the jvm.dll double (or a jvm.dll that is none).
class ConsoleBuilder : public testsupport::InstallationBuilder {
 public:
  explicit ConsoleBuilder(const Installation& theInstallation) : itsInstallation(theInstallation) {}

 protected:
  std::vector<File> ProgramFiles() const override {
    return {{testsupport::PathBesideThisExecutable(LAUNCHSVC_FILE_NAME), "launchsvc.exe"}};
  }
  std::vector<File> Jars() const override { return {}; }
  std::string Properties(const fs::path&) const override {
    return "# written by the console run tests\n";
  }
  void LayOutPrivateJre(const fs::path& theRoot, const PrivateJreContent& theJre) const override;

 private:
  const Installation& itsInstallation;
};

void ConsoleBuilder::LayOutPrivateJre(const fs::path& theRoot,
                                      const PrivateJreContent& theJre) const {
  fs::create_directories(theRoot / "privatejre" / "bin" / "server");
  fs::path jvm = theRoot / "privatejre" / "bin" / "server" / "jvm.dll";
  switch (theJre.jre) {
    case PrivateJre::kNone: break;
    case PrivateJre::kScenario: fs::copy_file(windowstest::PlainDoublePath(), jvm); break;
    case PrivateJre::kWithRuntime:
      fs::copy_file(windowstest::DoubleRuntimePath(), itsInstallation.RuntimeDll());
      fs::copy_file(windowstest::DoubleWithRuntimePath(), jvm);
      break;
    case PrivateJre::kRuntimeMissing:
      fs::copy_file(windowstest::DoubleWithRuntimePath(), jvm);
      break;
    case PrivateJre::kWithoutCreate: fs::copy_file(windowstest::WithoutCreatePath(), jvm); break;
    case PrivateJre::k32Bit: fs::copy_file(windowstest::ThirtyTwoBitPath(), jvm); break;
    case PrivateJre::kNotALibrary:
      std::ofstream(jvm, std::ios::binary) << "A Java runtime belongs here.\r\n";
      break;
    case PrivateJre::kEmpty: std::ofstream(jvm, std::ios::binary).flush(); break;
    case PrivateJre::kCut:
      fs::copy_file(windowstest::PlainDoublePath(), jvm);
      fs::resize_file(jvm, theJre.length);
      break;
    case PrivateJre::kOnlyBesideProgram:
      fs::copy_file(windowstest::PlainDoublePath(), theRoot / "bin" / "jvm.dll");
      break;
    case PrivateJre::kOnlyOnPath:
      fs::copy_file(windowstest::PlainDoublePath(), itsInstallation.StrayFolder() / "jvm.dll");
      break;
    default: testsupport::RefusePrivateJre("Wine (console)", theJre.jre);
  }
}

}  // namespace

Installation::Installation(PrivateJreContent theJre, const fs::path& theStem)
    : itsJre(theJre.jre), itsFolder(theStem), itsStrayFolder("launchsvc-console-outside") {
  ConsoleBuilder(*this).LayOut(Root(), theJre);
}

fs::path Installation::Executable() const { return Root() / "bin" / "launchsvc.exe"; }

fs::path Installation::RecordFile() const { return StrayFolder() / "double-record.txt"; }

// In bin, one folder above jvm.dll, so a loader that looks just in the folder of jvm.dll does not
// find it.
fs::path Installation::RuntimeDll() const {
  return Root() / "privatejre" / "bin" / "jvmdouble_runtime.dll";
}

std::string Installation::ExecutableText() const { return windowstest::AnsiPath(Executable()); }

// With the root C:\t this gives C:\t\bin\launchsvc.exe\..\..\privatejre\bin\server\jvm.dll: the
// first ".." cancels launchsvc.exe, the second bin.
std::string Installation::JvmLibraryText() const {
  return ExecutableText() + "\\..\\..\\privatejre\\bin\\server\\jvm.dll";
}

std::string Installation::DefaultPropertiesPath() const {
  return ExecutableText() + "\\..\\..\\config\\TalvikViewerLaunchService.properties";
}

// Taken straight from the path and not from ExecutableText, so characters that the ANSI code page
// lacks survive.
std::wstring Installation::DefaultPropertiesPathWide() const {
  return Executable().wstring() + L"\\..\\..\\config\\TalvikViewerLaunchService.properties";
}

std::string Installation::ClassPathOption() const {
  std::string jars = ExecutableText() + "\\..\\..\\jars\\";
  return "-Djava.class.path=" + jars + "vorda-common.jar;" + jars + "log4j-1.2.17.jar";
}

}  // namespace consoletest
