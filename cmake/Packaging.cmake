# The release package of the Windows build: `cmake --build --preset windows
# --target package` writes into the build folder
#   launchsvc-<version>-win64.zip        component "release": the stripped
#       bin/launchsvc.exe and bin/Lumbrix.dll, README.txt, and the release
#       check (check/check-release.cmd with the demo application it runs);
#   launchsvc-<version>-win64-debug.zip  component "debug": the debug
#       information of both binaries, bin/<binary>.debug;
#   SHA256SUMS                           the SHA-256 sums of both archives.
# Only these two components go in, so nothing else the tree installs can
# reach a package. The binaries in the build folder, the ones the tests run,
# keep their debug information; the package gets stripped copies, signed at
# package time when a certificate is configured (cmake/PackagingSign.cmake).

set(LAUNCHSVC_PACKAGE_COMPONENT release)
set(LAUNCHSVC_DEBUG_COMPONENT debug)
set(LAUNCHSVC_PACKAGE_STAGE ${CMAKE_BINARY_DIR}/packaging/stripped)
set(LAUNCHSVC_DEBUG_STAGE ${CMAKE_BINARY_DIR}/packaging/debug)

if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "The release package needs objcopy of the toolchain (CMAKE_OBJCOPY)")
endif()

# launchsvc_split_debug_info(<target> <file name>)
# After each build of <target>: its debug information (DWARF and symbols)
# into packaging/debug/<file name>.debug, and a copy without it, carrying a
# .gnu_debuglink to that file (its name and CRC-32, which gdb checks before
# it reads the file), into packaging/stripped/<file name>. The copies are
# what the packages install; the target's own file stays as it is.
function(launchsvc_split_debug_info target file_name)
  set(debug_file ${LAUNCHSVC_DEBUG_STAGE}/${file_name}.debug)
  set(stripped_file ${LAUNCHSVC_PACKAGE_STAGE}/${file_name})
  add_custom_command(OUTPUT ${stripped_file} ${debug_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LAUNCHSVC_DEBUG_STAGE} ${LAUNCHSVC_PACKAGE_STAGE}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug_file}
      $<TARGET_FILE:${target}> ${stripped_file}
    DEPENDS ${target}
    COMMENT "Splitting the debug information off ${file_name}"
    VERBATIM)
  add_custom_target(${target}_split_debug_info ALL DEPENDS ${stripped_file} ${debug_file})
  install(PROGRAMS ${stripped_file} DESTINATION bin COMPONENT ${LAUNCHSVC_PACKAGE_COMPONENT})
  install(FILES ${debug_file} DESTINATION bin COMPONENT ${LAUNCHSVC_DEBUG_COMPONENT})
endfunction()

launchsvc_split_debug_info(launchsvc launchsvc.exe)
launchsvc_split_debug_info(Lumbrix Lumbrix.dll)

# The package's README and the release check with the version filled in and
# Windows line ends (cmd.exe mis-parses labels in a batch file without them).
foreach(text IN ITEMS README.txt check-release.cmd)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${text}.in
    ${CMAKE_BINARY_DIR}/packaging/${text} @ONLY NEWLINE_STYLE CRLF)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt
  DESTINATION . COMPONENT ${LAUNCHSVC_PACKAGE_COMPONENT})
install(FILES ${CMAKE_BINARY_DIR}/packaging/check-release.cmd
    ${CMAKE_SOURCE_DIR}/packaging/check-console.ps1
  DESTINATION check COMPONENT ${LAUNCHSVC_PACKAGE_COMPONENT})
# The application the release check hosts: the demo service (java/service),
# copied by the check into its installation as jars\vorda-common.jar.
install(FILES $<TARGET_PROPERTY:demo_service,JAR_FILE>
  DESTINATION check RENAME demo-service.jar COMPONENT ${LAUNCHSVC_PACKAGE_COMPONENT})

# Signing settings, read when the package is made (cmake/PackagingSign.cmake);
# an environment variable of the same name, set then, takes precedence.
set(LAUNCHSVC_SIGN_PKCS12 "" CACHE FILEPATH
  "PKCS#12 file (certificate and key) that signs the package's binaries; empty: no signing")
set(LAUNCHSVC_SIGN_PASSWORD_FILE "" CACHE FILEPATH
  "File whose first line is the password of LAUNCHSVC_SIGN_PKCS12")
set(LAUNCHSVC_SIGN_TIMESTAMP_URL "" CACHE STRING
  "RFC 3161 time-stamp server for the signatures; empty: no time stamp")
find_program(LAUNCHSVC_OSSLSIGNCODE osslsigncode)
# CPack sees only CPACK_* variables of this run.
set(CPACK_LAUNCHSVC_SIGN_PKCS12 "${LAUNCHSVC_SIGN_PKCS12}")
set(CPACK_LAUNCHSVC_SIGN_PASSWORD_FILE "${LAUNCHSVC_SIGN_PASSWORD_FILE}")
set(CPACK_LAUNCHSVC_SIGN_TIMESTAMP_URL "${LAUNCHSVC_SIGN_TIMESTAMP_URL}")
set(CPACK_LAUNCHSVC_OSSLSIGNCODE "${LAUNCHSVC_OSSLSIGNCODE}")
set(CPACK_LAUNCHSVC_SIGN_DESCRIPTION "Talvik Viewer Launch Service")

# Values reach CPackConfig.cmake as they are written here (the regular
# expressions of CPACK_SOURCE_IGNORE_FILES included).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME launchsvc)
set(CPACK_PACKAGE_VENDOR "${LAUNCHSVC_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}")
# One archive per component, named here rather than after the component.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${LAUNCHSVC_PACKAGE_COMPONENT} ${LAUNCHSVC_DEBUG_COMPONENT})
set(CPACK_ARCHIVE_RELEASE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}")
set(CPACK_ARCHIVE_DEBUG_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-debug")
# The entries sit at the top of the archives: each unpacks into the
# installation's root.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Build folder; project name; component (all: CPACK_COMPONENTS_ALL picks);
# folder inside the package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
# Signing between staging and archiving, the sums once the archives exist;
# PackagingRun.cmake drops both for the source package.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackagingSign.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackagingSums.cmake)
# Target package_source: the tree without its build folders and git data.
set(CPACK_SOURCE_GENERATOR ZIP)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-source")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git(/|$)" "/build/" "/build-[^/]*/")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingRun.cmake)
include(CPack)
