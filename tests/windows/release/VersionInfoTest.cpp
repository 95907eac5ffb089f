// The version resources of the built Windows binaries, read back through the
// version API as a file's properties page reads them: the fixed information
// and the strings of its one translation, against the project's version.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CaseName.h"
#include "ProcessRunner.h"

namespace {

struct BinaryCase {
  const char* fileName;
  DWORD fileType;
  const char* description;
};

// GoogleTest prints a parameter with this operator when a case fails; without it the message would
// show the struct's raw bytes.
std::ostream& operator<<(std::ostream& theStream, const BinaryCase& theCase) {
  return theStream << theCase.fileName;
}

const BinaryCase kBinaries[] = {
    {LAUNCHSVC_FILE_NAME, VFT_APP, "Talvik Viewer launch service shell"},
    {LUMBRIX_FILE_NAME, VFT_DLL, "Talvik Viewer native integration with the 3D application"},
};

// Both binaries carry the same product and company name; only the description and the file names
// differ.
constexpr char kProductName[] = "Talvik Viewer Launch Service";
constexpr char kCompanyName[] = "ORBENT";

// A file's whole version resource, as GetFileVersionInfoA copies it.
class VersionResource {
 public:
  explicit VersionResource(const std::string& thePath) : itsPath(thePath) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(itsPath.c_str(), &ignored);
    if (size == 0) {
      itsError =
          "GetFileVersionInfoSizeA(" + itsPath + ") failed: " + std::to_string(GetLastError());
      return;
    }
    itsData.resize(size);
    if (!GetFileVersionInfoA(itsPath.c_str(), 0, size, itsData.data())) {
      itsError = "GetFileVersionInfoA(" + itsPath + ") failed: " + std::to_string(GetLastError());
      itsData.clear();
    }
  }

  // Empty when the resource was read.
  const std::string& Error() const { return itsError; }

  // The value at theBlock, or nullptr with its length 0 when there is none.
  const void* Query(const std::string& theBlock, UINT& theLength) const {
    // The value is not copied: the pointer leads into itsData and is valid only as long as this
    // object. The length is in characters for strings and in bytes for the other blocks.
    void* value = nullptr;
    theLength = 0;
    if (!VerQueryValueA(itsData.data(), theBlock.c_str(), &value, &theLength)) return nullptr;
    return value;
  }

 private:
  std::string itsPath;
  std::string itsError;
  std::vector<char> itsData;
};

// Pads to eight digits, so a mismatch shows both version words at a glance: 65538 gives
// 0x00010002.
std::string Hex(DWORD theValue) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(theValue));
  return text;
}

class VersionInfoTest : public ::testing::TestWithParam<BinaryCase> {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests may use itsResource
  // unchecked.
  void SetUp() override {
    itsPath = testsupport::PathBesideThisExecutable(GetParam().fileName);
    itsResource = std::make_unique<VersionResource>(itsPath);
    ASSERT_EQ(itsResource->Error(), "");
  }

  std::string itsPath;
  // Held by pointer because the path is known only in SetUp and the class has no default
  // constructor.
  std::unique_ptr<VersionResource> itsResource;
};

TEST_P(VersionInfoTest, FixedInformationCarriesTheProjectVersion) {
  UINT length = 0;
  // The block name is a single backslash, the root of the resource.
  auto fixed = static_cast<const VS_FIXEDFILEINFO*>(itsResource->Query("\\", length));
  ASSERT_NE(fixed, nullptr) << "no fixed version information in " << itsPath;
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(Hex(fixed->dwSignature), Hex(VS_FFI_SIGNATURE));

  // MAKELONG takes the low word first. Version 2.5 has major 2 in the high word and minor 5 in the
  // low one: 0x00020005.
  const DWORD versionHigh = MAKELONG(LAUNCHSVC_VERSION_MINOR, LAUNCHSVC_VERSION_MAJOR);
  const DWORD versionLow = MAKELONG(LAUNCHSVC_VERSION_TWEAK, LAUNCHSVC_VERSION_PATCH);
  EXPECT_EQ(Hex(fixed->dwFileVersionMS), Hex(versionHigh)) << "file version, " << itsPath;
  EXPECT_EQ(Hex(fixed->dwFileVersionLS), Hex(versionLow)) << "file version, " << itsPath;
  EXPECT_EQ(Hex(fixed->dwProductVersionMS), Hex(versionHigh)) << "product version, " << itsPath;
  EXPECT_EQ(Hex(fixed->dwProductVersionLS), Hex(versionLow)) << "product version, " << itsPath;
  EXPECT_EQ(fixed->dwFileType, GetParam().fileType) << itsPath;
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32)) << itsPath;
  // Only a debug build says it is one.
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask & VS_FF_DEBUG,
            LAUNCHSVC_DEBUG_BUILD ? static_cast<DWORD>(VS_FF_DEBUG) : 0u);
}

TEST_P(VersionInfoTest, StringsOfItsTranslationNameTheBinaryAndTheVersion) {
  // One translation, U.S. English in Unicode, and its string table.
  UINT length = 0;
  auto translations =
      static_cast<const WORD*>(itsResource->Query("\\VarFileInfo\\Translation", length));
  ASSERT_NE(translations, nullptr) << "no translation in " << itsPath;
  ASSERT_EQ(length, 2 * sizeof(WORD)) << "one translation, " << itsPath;
  EXPECT_EQ(translations[0], 0x0409);
  EXPECT_EQ(translations[1], 1200);

  const std::string fileName = GetParam().fileName;
  const std::string internalName = fileName.substr(0, fileName.rfind('.'));
  const struct {
    const char* name;
    std::string value;
  } kStrings[] = {
      {"FileVersion", LAUNCHSVC_VERSION},
      {"ProductVersion", LAUNCHSVC_VERSION},
      {"FileDescription", GetParam().description},
      {"ProductName", kProductName},
      {"CompanyName", kCompanyName},
      {"OriginalFilename", fileName},
      {"InternalName", internalName},
  };
  for (const auto& string : kStrings) {
    const std::string block = std::string("\\StringFileInfo\\040904b0\\") + string.name;
    auto value = static_cast<const char*>(itsResource->Query(block, length));
    if (value == nullptr) {
      ADD_FAILURE() << "no " << string.name << " in " << itsPath;
      continue;
    }
    // The length counts the terminating NUL.
    EXPECT_EQ(std::string(value, length > 0 ? length - 1 : 0), string.value)
        << string.name << " of " << itsPath;
  }
}

// Cases named after the file: launchsvc_exe, Lumbrix_dll.
INSTANTIATE_TEST_SUITE_P(BuiltBinaries, VersionInfoTest, ::testing::ValuesIn(kBinaries),
                         testsupport::CaseNameFrom<&BinaryCase::fileName>{});

}  // namespace
