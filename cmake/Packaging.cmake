# The release package of the Windows build: `cmake --build --preset windows
# --target package` writes launchsvc-<version>-win64.zip into the build
# folder, holding bin/launchsvc.exe, bin/Lumbrix.dll and README.txt. Only the
# component "release" goes in, so nothing else the tree installs (test
# programs, import libraries) can reach the package.

set(LAUNCHSVC_PACKAGE_COMPONENT release)

install(TARGETS launchsvc Lumbrix
  RUNTIME DESTINATION bin COMPONENT ${LAUNCHSVC_PACKAGE_COMPONENT})

# The package's README with the version filled in and Windows line ends.
configure_file(${CMAKE_SOURCE_DIR}/packaging/README.txt.in
  ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt
  DESTINATION . COMPONENT ${LAUNCHSVC_PACKAGE_COMPONENT})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME launchsvc)
set(CPACK_PACKAGE_VENDOR "${LAUNCHSVC_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}")
# The entries sit at the top of the archive: it unpacks into the
# installation's root.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Build folder; project name; component; folder inside the package.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};${LAUNCHSVC_PACKAGE_COMPONENT};/")
# Target package_source: the tree without its build folders and git data.
set(CPACK_SOURCE_GENERATOR ZIP)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-source")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git(/|$)" "/build/" "/build-[^/]*/")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingRun.cmake)
include(CPack)
