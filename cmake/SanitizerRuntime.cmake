# The sanitizer runtime an uninstrumented program (the java launcher) must
# preload to load our instrumented libraries: LAUNCHSVC_SANITIZER_PRELOAD,
# the compiler's libasan or libtsan when the flags ask for one, else empty.
set(LAUNCHSVC_SANITIZER_PRELOAD "")
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
  set(sanitizer_runtime libasan.so)
elseif(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*thread")
  set(sanitizer_runtime libtsan.so)
endif()
if(sanitizer_runtime)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${sanitizer_runtime}
    OUTPUT_VARIABLE LAUNCHSVC_SANITIZER_PRELOAD OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${LAUNCHSVC_SANITIZER_PRELOAD}" OR NOT EXISTS "${LAUNCHSVC_SANITIZER_PRELOAD}")
    message(FATAL_ERROR "The compiler does not know where ${sanitizer_runtime} is")
  endif()
endif()
