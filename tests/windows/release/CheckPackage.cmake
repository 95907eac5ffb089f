# Makes the release packages with the build tree's CPack configuration into
# a folder of its own and checks them: their names and entries; that the
# release archive's binaries are the built programs without debug
# information (no .debug_* section, no symbols, the same code); that each
# carries a .gnu_debuglink naming its .debug file in the debug archive with
# that file's CRC-32, and that gdb finds the program's source lines through
# it; that SHA256SUMS lists both archives with sums that verify. Builds
# nothing, so it races with no build.
#
#   cmake -DCPACK=<cpack> -DCONFIG=<CPackConfig.cmake> -DWORK=<folder>
#         -DVERSION=<x.y.z> -DLAUNCHSVC=<exe> -DLUMBRIX=<dll> -DREADME=<README.txt>
#         -DCHECK_SCRIPT=<check-release.cmd> -DOBJCOPY=<objcopy> -DOBJDUMP=<objdump>
#         -DGDB=<gdb> -P CheckPackage.cmake

cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS CPACK CONFIG WORK VERSION LAUNCHSVC LUMBRIX README CHECK_SCRIPT
        OBJCOPY OBJDUMP GDB)
  if(NOT ${variable})
    message(FATAL_ERROR "CheckPackage.cmake: -D${variable}=... is missing")
  endif()
endforeach()

# run(<output variable> <command>...): the command's standard output; any
# failure ends the check.
function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " shown)
    message(FATAL_ERROR "${shown} failed (${result}):\n${output}${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# archive_entries(<output variable> <archive>): its entries, sorted.
function(archive_entries out archive)
  run(listing "${CMAKE_COMMAND}" -E tar tf "${archive}")
  string(REGEX REPLACE "\r?\n$" "" listing "${listing}")
  string(REGEX REPLACE "\r?\n" ";" entries "${listing}")
  list(SORT entries)
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

function(expect_entries archive)
  archive_entries(entries "${archive}")
  if(NOT entries STREQUAL ARGN)
    string(REPLACE ";" "\n  " shown "${entries}")
    string(REPLACE ";" "\n  " wanted "${ARGN}")
    message(FATAL_ERROR "${archive} holds\n  ${shown}\nexpected\n  ${wanted}")
  endif()
endfunction()

# section_names(<output variable> <binary>): the names of its sections.
function(section_names out binary)
  run(headers "${OBJDUMP}" -h "${binary}")
  string(REGEX MATCHALL "\n +[0-9]+ +[^ \n]+" rows "${headers}")
  set(names "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n +[0-9]+ +" "" name "${row}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# section_hex(<output variable> <binary> <section>): its contents in hex.
function(section_hex out binary section)
  get_filename_component(name "${binary}" NAME)
  set(dump "${WORK}/sections/${name}${section}")
  file(MAKE_DIRECTORY "${WORK}/sections")
  file(REMOVE "${dump}")
  run(ignored "${OBJCOPY}" --dump-section "${section}=${dump}" "${binary}" "${dump}.scratch")
  file(READ "${dump}" hex HEX)
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# crc32_hex(<output variable> <file>): the file's CRC-32 (the one of zlib and
# of .gnu_debuglink), as its four bytes little-endian in hex. gzip's trailer
# holds it in that form (RFC 1952), before the length.
function(crc32_hex out file)
  get_filename_component(name "${file}" NAME)
  set(compressed "${WORK}/sections/${name}.gz")
  execute_process(COMMAND gzip -c -n "${file}" OUTPUT_FILE "${compressed}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip -c ${file} failed (${result})")
  endif()
  file(SIZE "${compressed}" size)
  math(EXPR trailer "${size} - 8")
  file(READ "${compressed}" crc OFFSET ${trailer} LIMIT 4 HEX)
  set(${out} "${crc}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Unsigned, whatever the build tree's or the caller's signing settings: an
# empty environment variable takes precedence over the cache variable.
run(output "${CMAKE_COMMAND}" -E env LAUNCHSVC_SIGN_PKCS12=
  "${CPACK}" --config "${CONFIG}" -B "${WORK}")

# The two archives, named after the version, and SHA256SUMS beside them.
set(release_archive "launchsvc-${VERSION}-win64.zip")
set(debug_archive "launchsvc-${VERSION}-win64-debug.zip")
file(GLOB made RELATIVE "${WORK}" "${WORK}/*.zip" "${WORK}/SHA256SUMS")
list(SORT made)
set(expected_made SHA256SUMS ${debug_archive} ${release_archive})
if(NOT made STREQUAL expected_made)
  message(FATAL_ERROR "cpack made [${made}] in ${WORK}, expected [${expected_made}]")
endif()

expect_entries("${WORK}/${release_archive}" README.txt bin/ bin/Lumbrix.dll bin/launchsvc.exe
  check/ check/check-console.ps1 check/check-release.cmd check/demo-service.jar)
expect_entries("${WORK}/${debug_archive}" bin/ bin/Lumbrix.dll.debug bin/launchsvc.exe.debug)

# Both unpacked into one root, as an installation with its debug files.
set(unpacked "${WORK}/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
foreach(archive IN ITEMS ${release_archive} ${debug_archive})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${WORK}/${archive}"
    WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake -E tar xf ${archive} failed (${result}): ${errors}")
  endif()
endforeach()

foreach(pair IN ITEMS "README.txt|${README}" "check/check-release.cmd|${CHECK_SCRIPT}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 entry)
  list(GET pair 1 built)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${unpacked}/${entry}" "${built}"
    RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "${entry} in ${release_archive} is not ${built}")
  endif()
endforeach()

# Each binary: its name, the built file, and a function of ours with the
# source file gdb should find its lines in.
foreach(row IN ITEMS
    "launchsvc.exe|${LAUNCHSVC}|DispatchCommand|CommandLine.cpp"
    "Lumbrix.dll|${LUMBRIX}|Java_com_orbent_viewer_integration_terarecon_LumbrixNative_quit|LumbrixNative.cpp")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 built)
  list(GET row 2 function)
  list(GET row 3 source)
  set(shipped "${unpacked}/bin/${name}")
  set(debug_file "${unpacked}/bin/${name}.debug")

  # Stripped: no DWARF section and no symbol table, but a debug link.
  section_names(sections "${shipped}")
  list(FILTER sections INCLUDE REGEX "^\\.debug_")
  if(sections)
    message(FATAL_ERROR "${name} in ${release_archive} carries debug sections: ${sections}")
  endif()
  run(symbols "${OBJDUMP}" -t "${shipped}")
  if(symbols MATCHES "\\[ *[0-9]+\\]")
    message(FATAL_ERROR "${name} in ${release_archive} carries a symbol table")
  endif()
  # The built program's code, byte for byte: a stripped copy of this build.
  section_hex(built_text "${built}" .text)
  section_hex(shipped_text "${shipped}" .text)
  if(NOT built_text STREQUAL shipped_text OR built_text STREQUAL "")
    message(FATAL_ERROR "the code of ${name} in ${release_archive} is not that of ${built}")
  endif()

  # The debug file holds the DWARF sections the build made.
  section_names(debug_sections "${debug_file}")
  foreach(section IN ITEMS .debug_info .debug_line)
    if(NOT section IN_LIST debug_sections)
      message(FATAL_ERROR "${name}.debug in ${debug_archive} has no ${section}")
    endif()
  endforeach()

  # .gnu_debuglink: the file's name, a NUL, padding to four bytes, CRC-32.
  section_hex(link "${shipped}" .gnu_debuglink)
  string(HEX "${name}.debug" name_hex)
  string(LENGTH "${name}.debug" name_length)
  math(EXPR padded "(${name_length} + 4) / 4 * 4")
  math(EXPR padding "${padded} - ${name_length}")
  string(REPEAT "00" ${padding} padding_hex)
  crc32_hex(crc "${debug_file}")
  set(expected_link "${name_hex}${padding_hex}${crc}")
  if(NOT link STREQUAL expected_link)
    message(FATAL_ERROR "the .gnu_debuglink of ${name} is ${link}, expected ${expected_link} "
      "(the name ${name}.debug and the CRC-32 ${crc} of the debug file)")
  endif()

  # gdb, given the shipped binary with its .debug file beside it, finds the
  # source lines of our code through the link.
  run(lines "${GDB}" -nx -batch -ex "info line ${function}" "${shipped}")
  string(REPLACE "." "\\." source_pattern "${source}")
  if(NOT lines MATCHES "Line [0-9]+ of \"[^\"]*${source_pattern}\"")
    message(FATAL_ERROR "gdb found no source line of ${function} in ${name} "
      "through its debug link:\n${lines}")
  endif()
endforeach()

# SHA256SUMS: both archives, in sha256sum's form, with their sums.
file(STRINGS "${WORK}/SHA256SUMS" sums)
set(expected_sums "")
foreach(archive IN ITEMS ${debug_archive} ${release_archive})
  file(SHA256 "${WORK}/${archive}" sum)
  list(APPEND expected_sums "${sum}  ${archive}")
endforeach()
if(NOT sums STREQUAL expected_sums)
  string(REPLACE ";" "\n  " shown "${sums}")
  string(REPLACE ";" "\n  " wanted "${expected_sums}")
  message(FATAL_ERROR "SHA256SUMS holds\n  ${shown}\nexpected\n  ${wanted}")
endif()
# And sha256sum, as a user runs it, accepts them.
execute_process(COMMAND sha256sum --check --strict SHA256SUMS WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sha256sum --check SHA256SUMS failed (${result}):\n${output}")
endif()

file(REMOVE_RECURSE "${WORK}")
message(STATUS "${release_archive}, ${debug_archive} and SHA256SUMS: checked")
