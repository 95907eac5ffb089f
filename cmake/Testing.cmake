# GoogleTest for both builds and the helper that registers a test binary.
# Host: the installed GTest package. Windows: built here from the source tree
# that Debian's googletest package installs.
if(WIN32)
  set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # The source tree defines the GTest:: aliases itself.
else()
  find_package(GTest REQUIRED)
endif()

# Tests under Wine share one prefix whose server the fixture "wine" starts
# and stops.
set(WINE_TEST_FIXTURE wine)

# launchsvc_add_gtest(<name> SOURCES ... [LIBS ...] [ENVIRONMENT ...])
# One test binary, registered as one ctest test. Under the windows preset
# ctest runs it through CMAKE_CROSSCOMPILING_EMULATOR.
function(launchsvc_add_gtest name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT WIN32)
    # Host tests never touch the real home: the stand-in's known folders
    # live below $HOME.
    list(APPEND arg_ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/test-home")
  endif()
  if(arg_ENVIRONMENT)
    set_property(TEST ${name} PROPERTY ENVIRONMENT ${arg_ENVIRONMENT})
  endif()
  if(arg_LABELS)
    set_property(TEST ${name} PROPERTY LABELS ${arg_LABELS})
  endif()
  if(WIN32)
    set_property(TEST ${name} PROPERTY FIXTURES_REQUIRED ${WINE_TEST_FIXTURE})
  endif()
endfunction()
