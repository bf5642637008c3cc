cmake_minimum_required(VERSION 3.25)
# Script mode: fails when one of FILES includes a header of the project
# (a path whose first folder is one of PROJECT_DIRS) from a folder that is
# not in ALLOWED; otherwise touches STAMP. Lists are separated by '|'.
# Each fault is printed as file:line: message, as a compiler would.
string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" allowed "${ALLOWED}")
string(REPLACE "|" ";" project_dirs "${PROJECT_DIRS}")
string(REPLACE ";" ", " allowed_text "${allowed}")

set(faults 0)
foreach(file IN LISTS files)
  file(READ ${file} content)
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*[\"<][^\">\n]+[\">]" includes "${content}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^.*include[ \t]*[\"<]([^\">]+)[\">]$" "\\1" header "${include}")
    string(REGEX MATCH "^[^/]+" top "${header}")
    if(NOT top IN_LIST project_dirs)
      continue()
    endif()
    get_filename_component(folder ${header} DIRECTORY)
    if(folder IN_LIST allowed)
      continue()
    endif()
    # The line of the include, for the message.
    string(FIND "${content}" "${include}" at)
    string(SUBSTRING "${content}" 0 ${at} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines line)
    if(NOT include MATCHES "^\n")
      math(EXPR line "${line} + 1")
    else()
      math(EXPR line "${line} + 2")
    endif()
    message("${file}:${line}: error: ${LIBRARY} includes \"${header}\", but ${folder}/ is no layer it "
            "depends on (it may include from: ${allowed_text}); name the layer among its dependencies in "
            "src/CMakeLists.txt if it stands below, or move the code up")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${LIBRARY}: ${faults} include(s) against the layering")
endif()
file(WRITE ${STAMP} "")
