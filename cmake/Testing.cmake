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
  target_link_libraries(${name} PRIVATE ${arg_LIBS} case_name GTest::gtest GTest::gtest_main)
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

# launchsvc_add_suite_test(<name> BINARY <test binary> SUITES <suite>...)
# A behaviour suite written once (tests/suites) as a ctest test of its own,
# under the same name on every preset: it runs the rig's instantiations of
# the suites (<Rig>/<Suite>.*) in the binary, and the binary's own test
# leaves them out (GTEST_FILTER). Call it after the binary's test
# properties are set: the suite's test takes them over.
function(launchsvc_add_suite_test name)
  cmake_parse_arguments(arg "" "BINARY" "SUITES" ${ARGN})
  set(patterns "")
  foreach(suite IN LISTS arg_SUITES)
    list(APPEND patterns "*/${suite}.*")
  endforeach()
  list(JOIN patterns ":" filter)
  add_test(NAME ${name} COMMAND ${arg_BINARY} --gtest_filter=${filter})
  foreach(property ENVIRONMENT LABELS FIXTURES_REQUIRED TIMEOUT RESOURCE_LOCK)
    get_test_property(${arg_BINARY} ${property} value)
    if(value)
      set_property(TEST ${name} PROPERTY ${property} ${value})
    endif()
  endforeach()
  set_property(TEST ${arg_BINARY} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${filter}")
endfunction()
