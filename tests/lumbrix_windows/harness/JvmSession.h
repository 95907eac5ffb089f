// The JVM double's one VM in a test process: the plain jvm.dll double
// loaded from its folder below the test program, its record in a
// temporary folder, the VM created on first use and kept until the
// process ends (a VM of the double cannot be made twice, and Lumbrix keeps
// the JavaVM of every listener it registers).
#ifndef LUMBRIX_TESTS_HARNESS_JVMSESSION_H
#define LUMBRIX_TESTS_HARNESS_JVMSESSION_H

#include <windows.h>

#include <jni.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "DoubleRecord.h"
#include "TemporaryFolder.h"

namespace lumbrixtest {

class JvmSession {
 public:
  // The process's session; the first call, which creates the VM, makes
  // the calling thread the VM's main thread. Throws std::runtime_error
  // when the double cannot be loaded or refuses the VM.
  static JvmSession& The();

  JavaVM* Vm() const { return itsVm; }
  // The main thread's env.
  JNIEnv* Env() const { return itsEnv; }

  // Record lines written so far, and those after a count of lines taken
  // before.
  windowstest::RecordLines Record() const;
  std::size_t Mark() const { return Record().size(); }
  windowstest::RecordLines Since(std::size_t theMark) const;

 private:
  JvmSession();

  windowstest::TemporaryFolder itsFolder{"lumbrix-jvm"};
  std::filesystem::path itsRecordPath;
  HMODULE itsLibrary = nullptr;
  JavaVM* itsVm = nullptr;
  JNIEnv* itsEnv = nullptr;
};

}  // namespace lumbrixtest

#endif
