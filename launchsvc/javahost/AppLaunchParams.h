// What the Java application thread needs: the main class and its arguments.
#ifndef LAUNCHSVC_JAVAHOST_APPLAUNCHPARAMS_H
#define LAUNCHSVC_JAVAHOST_APPLAUNCHPARAMS_H

#include <cstdint>
#include <optional>
#include <vector>

#include "javahost/WideText.h"

class JvmServices;
class Latch;

// Owns private copies of the class name and of every argument, kept in the
// order they were added; an argument may come with its UTF-16 form too.
class AppLaunchParams {
 public:
  AppLaunchParams() = default;
  ~AppLaunchParams();

  AppLaunchParams(const AppLaunchParams&) = delete;
  AppLaunchParams& operator=(const AppLaunchParams&) = delete;

  void SetClassName(const char* theClassName);
  // theWide, if given, is theArgument as it was typed, in UTF-16: the Java
  // application gets that form.
  void AddArgument(const char* theArgument, const WideText* theWide = nullptr);
  void SetJvmServices(JvmServices* theJvmServices) { itsJvmServices = theJvmServices; }
  // Opened once the application thread has run: the Java host's wait for
  // the application's end. Not owned.
  void SetEndLatch(Latch* theLatch) { itsEndLatch = theLatch; }

  std::int32_t GetArgumentCount() const { return itsArgumentCount; }
  char** GetArguments() const { return itsArguments; }
  // The UTF-16 form of argument theIndex; null when it came without one.
  const WideText* GetWideArgument(std::int32_t theIndex) const;
  const char* GetClassName() const { return itsClassName; }
  JvmServices* GetJvmServices() const { return itsJvmServices; }
  Latch* GetEndLatch() const { return itsEndLatch; }

 private:
  std::int32_t itsArgumentCount = 0;
  char** itsArguments = nullptr;
  char* itsClassName = nullptr;
  std::int32_t itsCapacity = 0;
  JvmServices* itsJvmServices = nullptr;
  Latch* itsEndLatch = nullptr;
  std::vector<std::optional<WideText>> itsWideArguments;
};

#endif
