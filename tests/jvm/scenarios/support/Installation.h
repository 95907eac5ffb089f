// A launchsvc installation of its own in a fresh temporary folder (or in a
// folder of a given name inside it), removed with the object:
//   bin/launchsvc, bin/libwinstandin.so   copies of the built ones (the
//                                         program finds its root through its
//                                         own path, so no symbolic link)
//   config/TalvikViewerLaunchService.properties
//   jars/vorda-common.jar                 the scenario's jar
//   privatejre                            the JVM (see PrivateJreContent)
// and the file the scenario classes record to.
#ifndef LAUNCHSVC_TESTS_JVM_SCENARIOS_INSTALLATION_H
#define LAUNCHSVC_TESTS_JVM_SCENARIOS_INSTALLATION_H

#include <filesystem>
#include <string>

#include "BuildOutputs.h"
#include "PrivateJre.h"

namespace scenarios {

// What the installation's privatejre is (PrivateJre.h), laid out as:
//   kScenario         a symbolic link to the build's JDK
//   kNone             missing: no JVM to run
//   kWithoutCreate, kCreateFails, kRuntimeMissing, kUndefinedSymbol
//                     privatejre/lib/server/libjvm.so is a fake JVM library
//   kNotALibrary      libjvm.so is no library at all, so it cannot be loaded;
//                     being found first, it is the only one tried
//   kEmpty            libjvm.so is an empty file
//   k32Bit            libjvm.so is the header of a 32-bit ELF shared library:
//                     what the header says is all that is read of it
//   kCut              libjvm.so holds the first `length` bytes of the JDK's
//   kPatched          libjvm.so is the JDK's with the 16-bit field at `at`
//                     set to `value` (little-endian, as x86-64's)
//   kProgram          libjvm.so is the JDK's java program
// Any other value is refused.
using testsupport::PrivateJre;
using testsupport::PrivateJreContent;

class Installation {
 public:
  // theFolderName, when not empty, is the root's own name (bytes as the
  // file system keeps them), in a fresh temporary folder.
  explicit Installation(Jar theJar, PrivateJreContent theJre = PrivateJre::kScenario,
                        const std::string& theFolderName = {});
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // The root, with every symbolic link resolved: the program sees its own
  // path so.
  const std::filesystem::path& Root() const { return itsRoot; }
  std::filesystem::path Program() const { return itsRoot / "bin" / "launchsvc"; }
  std::filesystem::path DefaultPropertiesFile() const {
    return itsRoot / "config" / "TalvikViewerLaunchService.properties";
  }
  // The full path of the JVM library the program loads.
  std::filesystem::path JvmLibrary() const {
    return itsRoot / "privatejre" / "lib" / "server" / "libjvm.so";
  }
  // The class path the program builds from its root.
  std::string ClassPath() const;
  // Where the scenario classes record what they did.
  std::filesystem::path RecordFile() const { return itsRoot / "scenario-record.txt"; }

 private:
  std::filesystem::path itsTemporaryFolder;
  std::filesystem::path itsRoot;
};

// Writes theText to a new or emptied file.
void WriteFile(const std::filesystem::path& thePath, const std::string& theText);
// The whole file; empty when it does not exist.
std::string ReadFile(const std::filesystem::path& thePath);

}  // namespace scenarios

#endif
