/*
 * Builds a complete launchsvc installation on disk for one test and deletes it afterwards. The
 * Installation constructor makes a unique temporary folder, then has a HostBuilder supply the
 * program files, the jar, the properties and the requested kind of JVM. The faulty JVMs are made
 * by copying, cutting or patching files inside that folder, so the JDK itself is not changed.
 * WriteFile and ReadFile handle raw bytes, as both text and library images pass through them.
 */
#include "Installation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "InstallationBuilder.h"

namespace scenarios {
namespace fs = std::filesystem;
namespace {

fs::path MakeTemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "launchsvc-install-XXXXXX").string();
  // mkdtemp replaces the X characters in the string's own buffer, so afterwards pattern holds the
  // real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  return fs::canonical(pattern);
}

// The 52-byte header of a 32-bit little-endian ELF shared library for i386
// (ELFCLASS32, ELFDATA2LSB, ET_DYN, EM_386), with no tables after it.
std::string Elf32SharedLibraryHeader() {
  // Every byte not set below stays zero, including the offsets and counts of the tables. The
  // fields at 16, 18 and 40 are two bytes wide and little-endian, so setting the low byte is
  // enough for such small values.
  std::string header(52, '\0');
  const unsigned char identification[] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
  for (std::size_t i = 0; i < sizeof identification; ++i) {
    header[i] = static_cast<char>(identification[i]);
  }
  header[16] = 3;   // e_type ET_DYN
  header[18] = 3;   // e_machine EM_386
  header[20] = 1;   // e_version
  header[40] = 52;  // e_ehsize
  return header;
}

// The host's installation: the built program and stand-in library, the
// scenario's jar, and the build's JDK (or a fake in its place).
class HostBuilder : public testsupport::InstallationBuilder {
 public:
  explicit HostBuilder(Jar theJar) : itsJar(theJar) {}

 protected:
  std::vector<File> ProgramFiles() const override {
    return {{LaunchsvcProgram(), LaunchsvcProgram().filename()},
            {StandinLibrary(), StandinLibrary().filename()}};
  }
  // Whichever scenario is chosen, its jar is installed under the same name, so the class path does
  // not depend on theJar.
  std::vector<File> Jars() const override { return {{JarFile(itsJar), "vorda-common.jar"}}; }
  std::string Properties(const fs::path& theRoot) const override {
    return "scenario.installation=" + theRoot.string() + "\n";
  }
  void LayOutPrivateJre(const fs::path& theRoot, const PrivateJreContent& theJre) const override;

 private:
  Jar itsJar;
};

void HostBuilder::LayOutPrivateJre(const fs::path& theRoot, const PrivateJreContent& theJre) const {
  if (theJre.jre == PrivateJre::kNone) return;
  if (theJre.jre == PrivateJre::kScenario) {
    // The link makes the whole JDK reachable without a copy. theRoot must exist by now, as
    // creating a link does not create its parent folder.
    fs::create_directory_symlink(JdkHome(), theRoot / "privatejre");
    return;
  }
  fs::path server = theRoot / "privatejre" / "lib" / "server";
  fs::path library = server / "libjvm.so";
  switch (theJre.jre) {
    case PrivateJre::kWithoutCreate:
    case PrivateJre::kCreateFails:
    case PrivateJre::kRuntimeMissing:
    case PrivateJre::kUndefinedSymbol:
      fs::create_directories(server);
      fs::copy_file(FakeJvmFile(theJre.jre), library);
      break;
    case PrivateJre::kNotALibrary:
      fs::create_directories(server);
      WriteFile(library, "not a shared object\n");
      break;
    case PrivateJre::kEmpty:
      fs::create_directories(server);
      WriteFile(library, "");
      break;
    case PrivateJre::k32Bit:
      fs::create_directories(server);
      WriteFile(library, Elf32SharedLibraryHeader());
      break;
    case PrivateJre::kCut:
      fs::create_directories(server);
      fs::copy_file(JdkJvmLibrary(), library);
      // resize_file would pad with zeros if length exceeded the library's size, so a real cut
      // needs a smaller length.
      fs::resize_file(library, theJre.length);
      break;
    case PrivateJre::kPatched: {
      fs::create_directories(server);
      std::string bytes = ReadFile(JdkJvmLibrary());
      // The low byte goes first: a value of 0x1234 is stored as 0x34 at `at` and 0x12 after it.
      // at() throws std::out_of_range when either position lies beyond the library's end.
      bytes.at(theJre.at) = static_cast<char>(theJre.value & 0xFF);
      bytes.at(theJre.at + 1) = static_cast<char>(theJre.value >> 8);
      WriteFile(library, bytes);
      break;
    }
    case PrivateJre::kProgram:
      fs::create_directories(server);
      fs::copy_file(JdkJavaProgram(), library);
      break;
    // kNone and kScenario have returned above, so what arrives here is a kind this builder has no
    // layout for.
    default: testsupport::RefusePrivateJre("host", theJre.jre);
  }
}

}  // namespace

Installation::Installation(Jar theJar, PrivateJreContent theJre, const std::string& theFolderName)
    : itsTemporaryFolder(MakeTemporaryFolder()),
      itsRoot(theFolderName.empty() ? itsTemporaryFolder : itsTemporaryFolder / theFolderName) {
  try {
    HostBuilder(theJar).LayOut(itsRoot, theJre);
  } catch (...) {
    // A destructor does not run for an object whose constructor threw, so the partly filled folder
    // is removed here. The error_code keeps a failed removal from replacing the original
    // exception.
    std::error_code ignored;
    fs::remove_all(itsTemporaryFolder, ignored);
    throw;
  }
}

Installation::~Installation() {
  std::error_code ignored;
  // The temporary folder is removed rather than itsRoot, which may be a named folder inside it.
  // remove_all deletes symbolic links without following them, so a linked JDK stays intact.
  fs::remove_all(itsTemporaryFolder, ignored);
}

std::string Installation::ClassPath() const {
  fs::path jars = itsRoot / "jars";
  // For a root of /tmp/x this gives "/tmp/x/jars/vorda-common.jar:/tmp/x/jars/log4j-1.2.17.jar";
  // the order is part of the value.
  return (jars / "vorda-common.jar").string() + ":" + (jars / "log4j-1.2.17.jar").string();
}

// The parent folder must exist, since opening a stream creates no folders; the JVM layouts
// therefore call create_directories first.
void WriteFile(const fs::path& thePath, const std::string& theText) {
  std::ofstream out(thePath, std::ios::binary | std::ios::trunc);
  out << theText;
  if (!out.good()) throw std::runtime_error("cannot write " + thePath.string());
}

std::string ReadFile(const fs::path& thePath) {
  std::ifstream in(thePath, std::ios::binary);
  // Stream buffer iterators copy every byte, whitespace and NUL included. If the file could not be
  // opened they are at the end at once, so a caller cannot tell a missing file from an empty one.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace scenarios
