# What `cmake --install` puts under the prefix: the shared library, the public
# headers, a CMake package (`find_package(kovadata)`, target kovadata::kovadata),
# a pkg-config file and the description of the stored formats, which the
# headers refer to. Every path is relative to the prefix, so the same
# build installs under any `--prefix`. The static module libraries are linked
# into the shared one and stay in the build tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KOVA_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kovadata)
set(KOVA_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS kovadata EXPORT kovadataTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kovadata DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/docs/formats.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT kovadataTargets NAMESPACE kovadata:: DESTINATION ${KOVA_CMAKE_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kovadataConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kovadataConfig.cmake INSTALL_DESTINATION ${KOVA_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kovadataConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kovadataConfig.cmake ${PROJECT_BINARY_DIR}/kovadataConfigVersion.cmake
  DESTINATION ${KOVA_CMAKE_PACKAGE_DIR})

# pkg-config finds the prefix from where the file lies, not from where it was
# configured.
file(RELATIVE_PATH KOVA_PKGCONFIG_TO_PREFIX /${KOVA_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" KOVA_PKGCONFIG_TO_PREFIX "${KOVA_PKGCONFIG_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/kovadata.pc.in ${PROJECT_BINARY_DIR}/kovadata.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kovadata.pc DESTINATION ${KOVA_PKGCONFIG_DIR})
