/*
 * Creates the process's single VM from the JVM double and reads back the record it writes. The
 * environment variables come first, then the library load, then the VM creation, whose env belongs
 * to the creating thread. Tests take a mark before an action and ask for the lines added since.
 */
#include "JvmSession.h"

#include <stdexcept>

#include "DoubleFiles.h"

namespace lumbrixtest {

JvmSession& JvmSession::The() {
  // Never destroyed: threads and windows of the test may use the VM until
  // the process ends.
  static JvmSession* session = new JvmSession;
  return *session;
}

JvmSession::JvmSession() : itsRecordPath(itsFolder.Path() / "jvm-record.txt") {
  // The double names its record after this variable when first used.
  SetEnvironmentVariableW(L"JVM_DOUBLE_RECORD", itsRecordPath.c_str());
  SetEnvironmentVariableW(L"JVM_DOUBLE_SCENARIO", L"returns-at-once");
  std::string path = windowstest::PlainDoublePath();
  itsLibrary = LoadLibraryA(path.c_str());
  if (itsLibrary == nullptr) {
    throw std::runtime_error("LoadLibraryA " + path + " failed with error " +
                             std::to_string(GetLastError()));
  }
  auto create = reinterpret_cast<jint(JNICALL*)(JavaVM**, void**, void*)>(
      reinterpret_cast<void*>(GetProcAddress(itsLibrary, "JNI_CreateJavaVM")));
  if (create == nullptr) throw std::runtime_error("the JVM double exports no JNI_CreateJavaVM");
  JavaVMInitArgs arguments{JNI_VERSION_1_8, 0, nullptr, JNI_TRUE};
  void* env = nullptr;
  if (create(&itsVm, &env, &arguments) != JNI_OK) {
    throw std::runtime_error("the JVM double refused the VM");
  }
  itsEnv = static_cast<JNIEnv*>(env);
}

windowstest::RecordLines JvmSession::Record() const {
  return windowstest::ReadRecord(itsRecordPath);
}

windowstest::RecordLines JvmSession::Since(std::size_t theMark) const {
  windowstest::RecordLines lines = Record();
  // A mark at or past the end gives an empty result and keeps the iterator below within range;
  // with five lines, a mark of 3 gives the last two.
  if (theMark >= lines.size()) return {};
  return windowstest::RecordLines(lines.begin() + static_cast<std::ptrdiff_t>(theMark),
                                  lines.end());
}

}  // namespace lumbrixtest
