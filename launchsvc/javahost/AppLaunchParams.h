// What the Java application thread needs: the main class and its arguments.
#ifndef LAUNCHSVC_JAVAHOST_APPLAUNCHPARAMS_H
#define LAUNCHSVC_JAVAHOST_APPLAUNCHPARAMS_H

#include <cstdint>

class JvmServices;

// Owns private copies of the class name and of every argument, kept in the
// order they were added.
class AppLaunchParams {
 public:
  AppLaunchParams() = default;
  ~AppLaunchParams();

  AppLaunchParams(const AppLaunchParams&) = delete;
  AppLaunchParams& operator=(const AppLaunchParams&) = delete;

  void SetClassName(const char* theClassName);
  void AddArgument(const char* theArgument);
  void SetJvmServices(JvmServices* theJvmServices) { itsJvmServices = theJvmServices; }

  std::int32_t GetArgumentCount() const { return itsArgumentCount; }
  char** GetArguments() const { return itsArguments; }
  const char* GetClassName() const { return itsClassName; }
  JvmServices* GetJvmServices() const { return itsJvmServices; }

 private:
  std::int32_t itsArgumentCount = 0;
  char** itsArguments = nullptr;
  char* itsClassName = nullptr;
  std::int32_t itsCapacity = 0;
  JvmServices* itsJvmServices = nullptr;
};

#endif
