# Checks that no circle of includes passes through the files listed below, a header and its
# source counted as one file (service/RZHttpMgr stands for RZHttpMgr.h and RZHttpMgr.cpp).
# Such a circle means the file cannot be read, built or tested apart from the files in it.
# Run: cmake -DREZMO_SOURCE_DIR=<source folder> -P scripts/check-include-circles.cmake
cmake_minimum_required(VERSION 3.25)

set(kept_out_of_circles
  "service/RZHttpMgr"
  "browser/RZFileView")

# Headers that, inside their own folder, only their own files (RZFileView*.cpp for the pane) may
# include: the rest of the folder knows the pane by the interface it implements, RZBrowserPane.
set(private_in_folder
  "browser/RZFileView")

include("${CMAKE_CURRENT_LIST_DIR}/client-includes.cmake")

# The arrows: arrows_<file> lists the files it includes, via_<from>..<to> the source that does.
set(arrows 0)
foreach(folder IN LISTS folders)
  file(GLOB sources "${REZMO_SOURCE_DIR}/${folder}/*.h" "${REZMO_SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WLE)
    get_filename_component(shown "${source}" NAME)
    set(from "${folder}/${name}")
    set(is_${from} TRUE)
    rz_client_includes("${source}" includes)
    foreach(include IN LISTS includes)
      get_filename_component(folder_to "${include}" DIRECTORY)
      get_filename_component(name_to "${include}" NAME_WLE)
      set(to "${folder_to}/${name_to}")
      if(to STREQUAL from OR DEFINED "via_${from}..${to}")
        continue()
      endif()
      if(to IN_LIST private_in_folder AND folder_to STREQUAL folder AND NOT name MATCHES "^${name_to}")
        list(APPEND problems "${folder}/${shown} includes ${include}, which only its own files may")
      endif()
      set("via_${from}..${to}" "${folder}/${shown} includes ${include}")
      list(APPEND "arrows_${from}" "${to}")
      math(EXPR arrows "${arrows} + 1")
    endforeach()
  endforeach()
endforeach()

# The shortest circle through `start`, as the arrows in order; empty when there is none.
function(rz_circle_through start out)
  set(queue ${arrows_${start}})
  foreach(next IN LISTS queue)
    set("reached_${next}" "${start}")
  endforeach()
  while(queue AND NOT DEFINED "reached_${start}")
    list(POP_FRONT queue file)
    foreach(next IN LISTS "arrows_${file}")
      if(NOT DEFINED "reached_${next}")
        set("reached_${next}" "${file}")
        list(APPEND queue "${next}")
      endif()
    endforeach()
  endwhile()
  set(circle)
  if(DEFINED "reached_${start}")
    set(to "${start}")
    while(TRUE)
      set(from "${reached_${to}}")
      list(PREPEND circle "${via_${from}..${to}}")
      if(from STREQUAL start)
        break()
      endif()
      set(to "${from}")
    endwhile()
  endif()
  set(${out} "${circle}" PARENT_SCOPE)
endfunction()

foreach(kept IN LISTS kept_out_of_circles)
  if(NOT is_${kept})
    list(APPEND problems "${kept}: no such file (.h or .cpp) in the client")
    continue()
  endif()
  rz_circle_through("${kept}" circle)
  if(circle)
    set(files "${kept}")
    foreach(arrow IN LISTS circle)
      string(REGEX REPLACE "^.* includes (.*)\\.h$" "\\1" to "${arrow}")
      string(APPEND files " -> ${to}")
    endforeach()
    list(JOIN circle "\n      " steps)
    list(APPEND problems "${files}\n      ${steps}")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that make a circle through files that must stay out of one, or reach a "
    "header private to its files:\n  ${text}")
endif()
list(JOIN kept_out_of_circles ", " text)
message(STATUS "include circles: ${arrows} arrows between the client's files, no circle through ${text}")
