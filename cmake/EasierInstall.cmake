# Installation (cmake --install) and the Debian package (cpack):
#
#   bin/langtool
#   lib/libeasier_<layer>.so.*             the layers (see src/CMakeLists.txt)
#   include/vcl/..., include/language/...  their public headers (not *_p.h)
#   lib/cmake/Easier/                      the CMake package: find_package(Easier)
#   lib/pkgconfig/easier.pc, easier-qt.pc  the same for pkg-config
include(CMakePackageConfigHelpers)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Easier)
get_property(libraries GLOBAL PROPERTY EASIER_INSTALLED_LIBRARIES)
install(TARGETS ${libraries} langtool EXPORT EasierTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT EasierTargets NAMESPACE Easier:: DESTINATION ${config_dir})

configure_package_config_file(cmake/EasierConfig.cmake.in ${PROJECT_BINARY_DIR}/EasierConfig.cmake
  INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/EasierConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/EasierConfig.cmake ${PROJECT_BINARY_DIR}/EasierConfigVersion.cmake
  cmake/Embed.cmake cmake/EmbedRun.cmake DESTINATION ${config_dir})

# pkg-config: easier (the framework and the translation layer) and
# easier-qt (with the Qt widget set). The files find their prefix from
# where they lie, so the tree can be moved.
file(RELATIVE_PATH EASIER_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" EASIER_PC_TO_PREFIX "${EASIER_PC_TO_PREFIX}")
function(easier_pkg_config file)
  cmake_parse_arguments(PC "" "NAME;DESCRIPTION" "REQUIRES;REQUIRES_PRIVATE;LIBRARIES;LIBS_PRIVATE" ${ARGN})
  set(EASIER_PC_NAME ${PC_NAME})
  set(EASIER_PC_DESCRIPTION ${PC_DESCRIPTION})
  string(JOIN ", " EASIER_PC_REQUIRES ${PC_REQUIRES})
  string(JOIN ", " EASIER_PC_REQUIRES_PRIVATE ${PC_REQUIRES_PRIVATE})
  list(TRANSFORM PC_LIBRARIES PREPEND -leasier_)
  string(JOIN " " EASIER_PC_LIBS ${PC_LIBRARIES})
  string(JOIN " " EASIER_PC_LIBS_PRIVATE ${PC_LIBS_PRIVATE})
  configure_file(cmake/easier.pc.in ${PROJECT_BINARY_DIR}/${file} @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
# Shared layers carry their client libraries themselves; static ones
# name them.
if(BUILD_SHARED_LIBS)
  set(framework_private)
  set(qt_private)
else()
  set(framework_private sqlite3 libpq)
  set(qt_private Qt6Widgets)
  if(EASIER_QT)
    list(APPEND framework_private Qt6Core)
  endif()
endif()
# easier.pc: every layer but the Qt widget set, most dependent first, as a
# static link wants them (the layers are made bottom up). The headers need
# C++20.
set(pc_libraries ${libraries})
list(REMOVE_ITEM pc_libraries vcl_qt)
list(REVERSE pc_libraries)
easier_pkg_config(easier.pc NAME Easier DESCRIPTION "${PROJECT_DESCRIPTION} (C++20)"
  LIBRARIES ${pc_libraries} REQUIRES_PRIVATE ${framework_private})
if(EASIER_QT)
  easier_pkg_config(easier-qt.pc NAME "Easier Qt" DESCRIPTION "The Qt 6 widget set of Easier (C++20)"
    REQUIRES "easier = ${PROJECT_VERSION}" REQUIRES_PRIVATE ${qt_private} LIBRARIES vcl_qt)
endif()

# The Debian package: everything above in one package, `easier`, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME easier)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "TLanguageDialog relabels a form's texts at run time from a translation
table; the package holds it with the form framework it stands on (shared
libraries, headers, a CMake package and pkg-config files), the Qt 6 widget
set and langtool, which creates, fills and reads translation tables.")
set(CPACK_PACKAGE_CONTACT "Easier developers <easier-devel@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
