# Makes the release package with the build tree's CPack configuration into a
# folder of its own and checks its name and entries, and that the entries
# are the files the build made. Builds nothing, so it races with no build.
#
#   cmake -DCPACK=<cpack> -DCONFIG=<CPackConfig.cmake> -DWORK=<folder>
#         -DVERSION=<x.y.z> -DLAUNCHSVC=<exe> -DLUMBRIX=<dll> -DREADME=<README.txt>
#         -P CheckPackage.cmake

foreach(variable IN ITEMS CPACK CONFIG WORK VERSION LAUNCHSVC LUMBRIX README)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CheckPackage.cmake: -D${variable}=... is missing")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(COMMAND "${CPACK}" --config "${CONFIG}" -B "${WORK}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack --config ${CONFIG} failed (${result}):\n${output}")
endif()

# Exactly one archive, named after the version.
set(expected_archive "launchsvc-${VERSION}-win64.zip")
file(GLOB archives RELATIVE "${WORK}" "${WORK}/*.zip")
if(NOT archives STREQUAL expected_archive)
  message(FATAL_ERROR "cpack made [${archives}] in ${WORK}, expected [${expected_archive}]")
endif()
set(archive "${WORK}/${expected_archive}")

# The entries, a folder entry for bin/ included, and nothing else.
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${archive}"
  RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake -E tar tf ${archive} failed (${result}): ${errors}")
endif()
string(REGEX REPLACE "\r?\n$" "" listing "${listing}")
string(REGEX REPLACE "\r?\n" ";" entries "${listing}")
list(SORT entries)
set(expected_entries README.txt bin/ bin/Lumbrix.dll bin/launchsvc.exe)
if(NOT entries STREQUAL expected_entries)
  string(REPLACE ";" "\n  " shown "${entries}")
  string(REPLACE ";" "\n  " wanted "${expected_entries}")
  message(FATAL_ERROR "${archive} holds\n  ${shown}\nexpected\n  ${wanted}")
endif()

# The entries are the built files, byte for byte.
set(unpacked "${WORK}/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${archive}"
  WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake -E tar xf ${archive} failed (${result}): ${errors}")
endif()
foreach(pair IN ITEMS "bin/launchsvc.exe|${LAUNCHSVC}" "bin/Lumbrix.dll|${LUMBRIX}" "README.txt|${README}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 entry)
  list(GET pair 1 built)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${unpacked}/${entry}" "${built}"
    RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "${entry} in ${archive} is not ${built}")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
message(STATUS "${expected_archive}: ${entries}")
