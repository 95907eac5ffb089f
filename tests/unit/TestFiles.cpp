/*
 * Creates and removes scratch directories for tests, and reads and writes whole files in binary
 * mode so that no line end is translated.
 */
#include "TestFiles.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace testfiles {

ScratchDirectory::ScratchDirectory() {
  // Unique across processes too: two test programs may run at once.
  static std::atomic<int> counter{0};
  static const unsigned int processTag = std::random_device{}();
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::ostringstream name;
  // The counter separates directories made within one clock tick; the random tag separates
  // processes.
  name << "launchsvc-test-" << std::hex << processTag << "-" << stamp << "-" << counter++;
  itsPath = std::filesystem::temp_directory_path() / name.str();
  std::filesystem::create_directories(itsPath);
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code, a failed removal does not throw out of the destructor, which would end the
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(itsPath, ignored);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace testfiles
