// The layout every rig's launchsvc installation shares under its root, in
// the order it is made:
//   bin/                                         the program and what it loads beside it
//   config/TalvikViewerLaunchService.properties
//   jars/                                        the application's jars
//   privatejre                                   the JVM (PrivateJre.h)
// A rig's builder says what goes into each: the host's lays out the built
// program with the real JDK, the Wine rig's the built launchsvc.exe with the
// jvm.dll double.
#ifndef LAUNCHSVC_TESTS_SUPPORT_INSTALLATIONBUILDER_H
#define LAUNCHSVC_TESTS_SUPPORT_INSTALLATIONBUILDER_H

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "PrivateJre.h"

namespace testsupport {

class InstallationBuilder {
 public:
  virtual ~InstallationBuilder() = default;

  void LayOut(const std::filesystem::path& theRoot, const PrivateJreContent& theJre) const {
    namespace fs = std::filesystem;
    fs::create_directories(theRoot / "bin");
    fs::create_directories(theRoot / "config");
    fs::create_directories(theRoot / "jars");
    for (const File& file : ProgramFiles()) fs::copy_file(file.from, theRoot / "bin" / file.name);
    for (const File& file : Jars()) fs::copy_file(file.from, theRoot / "jars" / file.name);
    fs::path properties = theRoot / "config" / "TalvikViewerLaunchService.properties";
    std::ofstream out(properties, std::ios::trunc);
    out << Properties(theRoot);
    out.close();
    if (!out.good()) throw std::runtime_error("cannot write " + properties.string());
    LayOutPrivateJre(theRoot, theJre);
  }

 protected:
  // A built file and the name it has in the installation.
  struct File {
    std::filesystem::path from;
    std::filesystem::path name;
  };
  virtual std::vector<File> ProgramFiles() const = 0;
  virtual std::vector<File> Jars() const = 0;
  // The properties file's text, written in text mode (CR LF line ends on
  // Windows).
  virtual std::string Properties(const std::filesystem::path& theRoot) const = 0;
  // Lays out privatejre (and anything the run finds instead of it) or refuses
  // theJre with RefusePrivateJre.
  virtual void LayOutPrivateJre(const std::filesystem::path& theRoot,
                                const PrivateJreContent& theJre) const = 0;
};

}  // namespace testsupport

#endif
