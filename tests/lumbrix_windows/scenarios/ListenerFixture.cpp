/*
 * Turns the text record of the JVM double into values that tests can compare, and prepares and
 * checks the shared doubles around each test. A test takes a mark, acts, and reads the lines since
 * that mark through the counters or HandleCalls. The doubles outlive a single test, so SetUp and
 * TearDown both reset the jawt double, and TearDown checks it for misuse first.
 */
#include "ListenerFixture.h"

#include <cstdio>

namespace lumbrixtest {
namespace {

std::string Word(const std::string& theLine, const std::string& theName) {
  std::string key = " " + theName + "=";
  std::size_t start = theLine.find(key);
  if (start == std::string::npos) return "";
  start += key.size();
  // For the last word of a line find gives npos; the huge length that results is cut by substr to
  // the end of the line.
  return theLine.substr(start, theLine.find(' ', start) - start);
}

}  // namespace

std::vector<HandleCall> HandleCalls(const windowstest::RecordLines& theLines) {
  std::vector<HandleCall> calls;
  for (const std::string& line : windowstest::LinesStartingWith(theLines, "handle ")) {
    HandleCall call;
    call.tag = line.substr(7, line.find(' ', 7) - 7);
    call.thread = Word(line, "thread");
    // Keeps a null string apart from an empty one, whose units are empty.
    call.units = Word(line, "text") == "null" ? "null" : Word(line, "units");
    calls.push_back(call);
  }
  return calls;
}

std::string UnitsOfLatin1(const std::string& theBytes) {
  std::string units;
  for (char c : theBytes) {
    char hex[8];
    // The cast through unsigned char stops sign extension: byte E9 gives "00e9", not "ffffffe9".
    std::snprintf(hex, sizeof hex, "%s%04x", units.empty() ? "" : ",",
                  static_cast<unsigned>(static_cast<unsigned char>(c)));
    units += hex;
  }
  return units;
}

ListenerFixture::ListenerFixture()
    : jvm(JvmSession::The()),
      env(jvm.Env()),
      natives(LumbrixLibrary::The().Natives()),
      jawt(JawtDoubleLibrary::The()) {}

void ListenerFixture::SetUp() { jawt.Reset(); }

void ListenerFixture::TearDown() {
  EXPECT_EQ(jawt.Counts().misuses, 0) << jawt.FirstMisuse();
  EXPECT_FALSE(env->ExceptionCheck());
  // Clears what the check above reported, so that the next test on this env does not inherit it.
  env->ExceptionClear();
  jawt.Reset();
}

jobject ListenerFixture::ListenerOn(HWND theWindow, const char* theClass,
                                    const std::string& theTag) {
  jobject canvas = NewCanvas(env);
  jawt.Bind(canvas, theWindow);
  return NewListener(env, theClass, canvas, theTag);
}

std::size_t ListenerFixture::Count(std::size_t theMark, const std::string& theLine) const {
  return windowstest::CountLines(jvm.Since(theMark), theLine);
}

std::size_t ListenerFixture::NewGlobalRefs(std::size_t theMark, const char* theClass,
                                           const std::string& theTag) const {
  return Count(theMark, "NewGlobalRef " + Described(theClass, theTag));
}

std::size_t ListenerFixture::DeleteGlobalRefs(std::size_t theMark, const char* theClass,
                                              const std::string& theTag) const {
  return Count(theMark, "DeleteGlobalRef " + Described(theClass, theTag));
}

}  // namespace lumbrixtest
