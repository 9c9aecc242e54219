# What `cmake --install` puts into the prefix:
#   bin/tavik-host                          the command-line host
#   lib/libtavikhost.so.*                   the host library
#   lib/libtavikeuer2019.so                 the plug-in, beside the host library
#   include/tavikeuer2019/host/iface/*.h    the host's interfaces
#   include/tavikeuer2019/host/lib/*.h      the host library's classes
#   include/tavikeuer2019/host/print/PdfPrintEngine.h   its print engine
#   lib/cmake/tavikeuer2019/                the CMake package
# (bin and lib as GNUInstallDirs names them.) The package's imported targets
# are tavikeuer2019::tavikhost, tavikeuer2019::tavikeuer2019 (the plug-in,
# for its path) and tavikeuer2019::tavik-host.
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tavikeuer2019)
set(include_dir ${CMAKE_INSTALL_INCLUDEDIR}/tavikeuer2019)

# Installed, each finds the others relative to itself: tavik-host the host
# library in the library folder, the plug-in the host library beside it.
# tavik-host looks for the plug-in beside the host library it runs with.
# Where the build tree has the same layout (bin/ and lib/), they are built
# with these paths: a path that the install would rewrite in place is built
# padded with empty entries, and the loader takes an empty entry for the
# current folder.
file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(tavik-host PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
set_target_properties(tavikhost tavikeuer2019 PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
if(bin_to_lib STREQUAL "../lib")
  set_target_properties(tavik-host PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
endif()

install(TARGETS tavik-host EXPORT tavikeuer2019Targets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tavikhost tavikeuer2019 EXPORT tavikeuer2019Targets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/iface ${PROJECT_SOURCE_DIR}/host/lib
        DESTINATION ${include_dir}/host
        FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/host/print/PdfPrintEngine.h DESTINATION ${include_dir}/host/print)

install(EXPORT tavikeuer2019Targets NAMESPACE tavikeuer2019:: DESTINATION ${package_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tavikeuer2019Config.cmake.in
                              ${PROJECT_BINARY_DIR}/package/tavikeuer2019Config.cmake
                              INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/tavikeuer2019ConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/tavikeuer2019Config.cmake
              ${PROJECT_BINARY_DIR}/package/tavikeuer2019ConfigVersion.cmake
        DESTINATION ${package_dir})
