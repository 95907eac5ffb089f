# Coverage-guided fuzzing with libFuzzer (configure preset host-fuzz).
# Everything built in this tree carries AddressSanitizer, UndefinedBehavior-
# Sanitizer and libFuzzer's coverage and comparison instrumentation, so the
# fuzzer sees the edges of the product and of the stand-in; only the fuzz
# targets link libFuzzer itself.
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "LAUNCHSVC_FUZZ needs clang on the host build; use the host-fuzz preset")
endif()

set(LAUNCHSVC_SANITIZERS address,undefined)
# -O1 after the build type's flags: fast enough to fuzz, still readable
# stacks; any sanitizer report ends the process so the fuzzer sees it.
add_compile_options(-fsanitize=${LAUNCHSVC_SANITIZERS} -fsanitize=fuzzer-no-link
                    -fno-sanitize-recover=all -fno-omit-frame-pointer -O1 -g)
add_link_options(-fsanitize=${LAUNCHSVC_SANITIZERS})

# launchsvc_add_fuzzer(<name> SOURCES ... [LIBS ...])
# One libFuzzer program. Not a ctest test: scripts/fuzz runs it.
function(launchsvc_add_fuzzer name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  set_target_properties(${name} PROPERTIES BUILD_RPATH_USE_ORIGIN ON)
endfunction()
