# Libraries of the project, one per layer (see src/CMakeLists.txt).
#
#   easier_library(NAME DIRS dir... [DEPS lib...] [PRIVATE_DEPS lib...]
#                  [EXPORT_NAME name] [INTERNAL] [EXCLUDE file...])
#
# Builds NAME from every *.cpp of its folders (relative to the calling
# CMakeLists.txt); the *.h that do not end in _p.h are its public headers,
# installed as <dir>/File.h. DEPS are the layers (and packages) its public
# headers stand on, PRIVATE_DEPS what only its sources use (a client
# library such as SQLite::SQLite3). A layer is shared unless
# BUILD_SHARED_LIBS is off; shared ones link with -z defs, so a call into a
# layer that is not among its dependencies fails to link. INTERNAL
# libraries (a program's own code) are static and not installed; EXCLUDE
# leaves files out (a program's main.cpp).
#
# Every library also checks its own includes when it builds: a header of
# the project that is not in its folders or in the folders of the layers it
# depends on (directly or through them) fails the build, with the file and
# line. Installed layers are available in the tree as Easier::<EXPORT_NAME>.

set(EASIER_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
define_property(TARGET PROPERTY EASIER_LAYER_DIRS
  BRIEF_DOCS "Source folders a library and the layers it depends on may include from")

function(easier_library name)
  cmake_parse_arguments(ARG "INTERNAL" "EXPORT_NAME" "DIRS;DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  set(sources)
  set(headers)
  set(checked)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB found_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    foreach(excluded IN LISTS ARG_EXCLUDE)
      list(REMOVE_ITEM found ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    list(APPEND sources ${found})
    list(APPEND checked ${found} ${found_headers})
    list(FILTER found_headers EXCLUDE REGEX "_p\\.h$")
    list(APPEND headers ${found_headers})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "easier_library(${name}): no source files in ${ARG_DIRS}")
  endif()

  if(ARG_INTERNAL)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    add_library(${name} ${sources})
    target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${CMAKE_CURRENT_SOURCE_DIR} FILES ${headers})
    target_include_directories(${name} PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    if(NOT ARG_EXPORT_NAME)
      set(ARG_EXPORT_NAME ${name})
    endif()
    set_target_properties(${name} PROPERTIES
      OUTPUT_NAME easier_${name}
      EXPORT_NAME ${ARG_EXPORT_NAME}
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR})
    add_library(Easier::${ARG_EXPORT_NAME} ALIAS ${name})
    set_property(GLOBAL APPEND PROPERTY EASIER_INSTALLED_LIBRARIES ${name})
    get_target_property(type ${name} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" AND NOT EASIER_SANITIZE AND NOT EASIER_FUZZ)
      # The sanitizers' run-times are linked into programs only, so their
      # libraries keep undefined symbols.
      target_link_options(${name} PRIVATE LINKER:-z,defs)
    endif()
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_features(${name} PUBLIC cxx_std_20)

  # The folders this library may include from: its own and its layers'.
  set(allowed ${ARG_DIRS})
  foreach(dep IN LISTS ARG_DEPS ARG_PRIVATE_DEPS)
    if(TARGET ${dep})
      get_target_property(dep_dirs ${dep} EASIER_LAYER_DIRS)
      if(dep_dirs)
        list(APPEND allowed ${dep_dirs})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_target_properties(${name} PROPERTIES EASIER_LAYER_DIRS "${allowed}")

  file(GLOB top_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers/${name}.stamp)
  string(REPLACE ";" "|" allowed_arg "${allowed}")
  string(REPLACE ";" "|" top_arg "${top_dirs}")
  string(REPLACE ";" "|" files_arg "${checked}")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${name} -DALLOWED=${allowed_arg}
            -DPROJECT_DIRS=${top_arg} -DFILES=${files_arg} -DSTAMP=${stamp} -P ${EASIER_CMAKE_DIR}/LayerCheck.cmake
    DEPENDS ${checked} ${EASIER_CMAKE_DIR}/LayerCheck.cmake
    COMMENT "Checking that ${name} includes only its own layers"
    VERBATIM)
  add_custom_target(${name}_layers DEPENDS ${stamp})
  add_dependencies(${name} ${name}_layers)
endfunction()
