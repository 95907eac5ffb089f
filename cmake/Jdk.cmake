# Locates the installed JDK: its headers serve both builds, its libjvm the host.
if(NOT JDK_HOME)
  find_program(JAVAC_EXECUTABLE javac REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  get_filename_component(_javac_real "${JAVAC_EXECUTABLE}" REALPATH)
  get_filename_component(_jdk_bin "${_javac_real}" DIRECTORY)
  get_filename_component(JDK_HOME "${_jdk_bin}" DIRECTORY)
  set(JDK_HOME "${JDK_HOME}" CACHE PATH "JDK whose headers and runtime the build uses")
endif()

set(JDK_INCLUDE_DIR "${JDK_HOME}/include")
if(NOT EXISTS "${JDK_INCLUDE_DIR}/jni.h")
  message(FATAL_ERROR "No jni.h below ${JDK_HOME}; set JDK_HOME to a JDK")
endif()

set(Java_JAVAC_EXECUTABLE "${JDK_HOME}/bin/javac" CACHE FILEPATH "" FORCE)
set(Java_JAR_EXECUTABLE "${JDK_HOME}/bin/jar" CACHE FILEPATH "" FORCE)
set(Java_JAVA_EXECUTABLE "${JDK_HOME}/bin/java" CACHE FILEPATH "" FORCE)
