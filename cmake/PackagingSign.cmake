# Run by cpack between staging and archiving (CPACK_PRE_BUILD_SCRIPTS):
# signs the staged binaries of the release component with Authenticode
# (osslsigncode) when a certificate is configured, and says once that
# nothing is signed when none is.
#
# Settings (cmake/Packaging.cmake; an environment variable of the same name
# takes precedence over the cache variable):
#   LAUNCHSVC_SIGN_PKCS12         PKCS#12 file with the certificate and its key
#   LAUNCHSVC_SIGN_PASSWORD_FILE  file whose first line is its password
#   LAUNCHSVC_SIGN_TIMESTAMP_URL  RFC 3161 time-stamp server; none: no time stamp
#
# The password reaches osslsigncode only as the name of its file
# (-readpass): it is on no command line, and nothing here reads or prints it.
# The binaries already carry their .gnu_debuglink (a section, which the
# signature does not touch; its CRC-32 is of the .debug file), and the
# archives' sums are taken after this, of the signed files.

# <name>'s value: the environment's when set there, else the configured one.
function(launchsvc_sign_setting name out)
  if(DEFINED ENV{${name}})
    set(${out} "$ENV{${name}}" PARENT_SCOPE)
  else()
    set(${out} "${CPACK_${name}}" PARENT_SCOPE)
  endif()
endfunction()

launchsvc_sign_setting(LAUNCHSVC_SIGN_PKCS12 pkcs12)
launchsvc_sign_setting(LAUNCHSVC_SIGN_PASSWORD_FILE password_file)
launchsvc_sign_setting(LAUNCHSVC_SIGN_TIMESTAMP_URL timestamp_url)

if(pkcs12 STREQUAL "")
  message(STATUS "launchsvc: no signing certificate configured (LAUNCHSVC_SIGN_PKCS12): the binaries are not signed")
  return()
endif()

if(NOT EXISTS "${pkcs12}" OR IS_DIRECTORY "${pkcs12}")
  message(FATAL_ERROR "launchsvc: LAUNCHSVC_SIGN_PKCS12 names no file: ${pkcs12}")
endif()
if(password_file STREQUAL "" OR NOT EXISTS "${password_file}" OR IS_DIRECTORY "${password_file}")
  message(FATAL_ERROR "launchsvc: LAUNCHSVC_SIGN_PASSWORD_FILE names no file (\"${password_file}\"); it holds the password of ${pkcs12}")
endif()

set(osslsigncode "${CPACK_LAUNCHSVC_OSSLSIGNCODE}")
if(NOT osslsigncode)
  find_program(osslsigncode osslsigncode)
endif()
if(NOT osslsigncode)
  message(FATAL_ERROR "launchsvc: signing needs osslsigncode (scripts/bootstrap installs it)")
endif()

set(timestamp_options "")
if(NOT timestamp_url STREQUAL "")
  set(timestamp_options -ts "${timestamp_url}")
endif()

set(staged_bin "${CPACK_TEMPORARY_DIRECTORY}/release/bin")
foreach(binary IN ITEMS launchsvc.exe Lumbrix.dll)
  set(file "${staged_bin}/${binary}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "launchsvc: ${binary} is not staged in ${staged_bin}")
  endif()
  file(REMOVE "${file}.signed")
  execute_process(
    COMMAND "${osslsigncode}" sign -pkcs12 "${pkcs12}" -readpass "${password_file}"
      -h sha256 -n "${CPACK_LAUNCHSVC_SIGN_DESCRIPTION}" ${timestamp_options}
      -in "${file}" -out "${file}.signed"
    # A time-stamp server that takes the connection and never answers
    # must not hold the package up for ever.
    TIMEOUT 120
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    file(REMOVE "${file}.signed")
    message(FATAL_ERROR "launchsvc: osslsigncode could not sign ${binary} (${result}):\n${output}")
  endif()
  file(RENAME "${file}.signed" "${file}")
  if(timestamp_url STREQUAL "")
    message(STATUS "launchsvc: signed ${binary} with ${pkcs12}, without a time stamp")
  else()
    message(STATUS "launchsvc: signed ${binary} with ${pkcs12}, time-stamped by ${timestamp_url}")
  endif()
endforeach()
