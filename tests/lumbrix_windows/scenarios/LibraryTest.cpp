// Lumbrix.dll as the JVM finds it: exactly the eleven native methods of
// the integration class in its export table, each bound by GetProcAddress,
// jawt.dll's JAWT_GetAWT among its imports, and no runtime DLL of the
// compiler (the library is linked statically).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "LumbrixLibrary.h"
#include "PeDirectory.h"

namespace lumbrixtest {
namespace {

using Names = std::vector<std::string>;

std::string Lower(std::string theText) {
  for (char& c : theText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return theText;
}

const Names& NativeNames() {
  static const Names names = {
      LUMBRIX_NATIVE_NAME("getHwnd"),        LUMBRIX_NATIVE_NAME("getTerareconHwnd"),
      LUMBRIX_NATIVE_NAME("listen"),         LUMBRIX_NATIVE_NAME("quit"),
      LUMBRIX_NATIVE_NAME("setContext"),     LUMBRIX_NATIVE_NAME("setInvert"),
      LUMBRIX_NATIVE_NAME("setMouseMode"),   LUMBRIX_NATIVE_NAME("setVisibility"),
      LUMBRIX_NATIVE_NAME("setWindowLevel"), LUMBRIX_NATIVE_NAME("unlisten"),
      LUMBRIX_NATIVE_NAME("update"),
  };
  return names;
}

TEST(LibraryTest, ExportsExactlyTheElevenNativeMethods) {
  HMODULE module = LumbrixLibrary::The().Module();
  Names exported = ExportedNames(module);
  Names sorted = NativeNames();
  std::sort(sorted.begin(), sorted.end());
  // The export directory keeps its names sorted, as the loader's binary
  // search needs them.
  EXPECT_EQ(exported, sorted);
  for (const std::string& name : NativeNames()) {
    EXPECT_NE(GetProcAddress(module, name.c_str()), nullptr) << name;
  }
}

TEST(LibraryTest, ImportsJawtGetAwtAndNoCompilerRuntime) {
  HMODULE module = LumbrixLibrary::The().Module();
  Names modules = ImportedModules(module);
  Names lower;
  for (const std::string& name : modules) lower.push_back(Lower(name));
  EXPECT_NE(std::find(lower.begin(), lower.end(), "jawt.dll"), lower.end());
  EXPECT_EQ(ImportedNames(module, "jawt.dll"), Names{"JAWT_GetAWT"});
  for (const std::string& name : lower) {
    // libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll.
    EXPECT_NE(name.compare(0, 3, "lib"), 0) << "imports " << name;
  }
  // Bound to the jawt double loaded before the library.
  HMODULE jawt = GetModuleHandleA("jawt.dll");
  ASSERT_NE(jawt, nullptr);
  EXPECT_EQ(ImportedAddress(module, "jawt.dll", "JAWT_GetAWT"),
            reinterpret_cast<void*>(GetProcAddress(jawt, "JAWT_GetAWT")));
}

}  // namespace
}  // namespace lumbrixtest
