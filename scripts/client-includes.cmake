# What the include checks share: the client's folders, where each of its headers lives and what
# a file of it includes. Included by check-layers.cmake and check-include-circles.cmake.

if(NOT REZMO_SOURCE_DIR)
  get_filename_component(REZMO_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# The folders from the bottom up; folders on one line are side by side and include neither
# each other nor anything above them.
set(layers
  "service"
  "transfer"
  "widgets"
  "taskpanel;dialogs"
  "browser"
  "shell"
  "app")

# Sets rank_<folder> for each folder and the list `folders`, bottom up.
set(folders)
set(rank 0)
foreach(line IN LISTS layers)
  string(REPLACE ";" " " line "${line}")
  separate_arguments(names UNIX_COMMAND "${line}")
  foreach(folder IN LISTS names)
    set(rank_${folder} ${rank})
    list(APPEND folders ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# Includes name headers without their folder, so a header's name must be unique to one folder:
# home_<header> is its folder; `problems` lists the names found in two.
set(problems)
foreach(folder IN LISTS folders)
  file(GLOB headers RELATIVE "${REZMO_SOURCE_DIR}/${folder}" "${REZMO_SOURCE_DIR}/${folder}/*.h")
  foreach(header IN LISTS headers)
    if(DEFINED home_${header})
      list(APPEND problems "${header} is in both ${home_${header}}/ and ${folder}/")
    endif()
    set(home_${header} ${folder})
  endforeach()
endforeach()

# The client's headers that `source` includes, each as <folder>/<header>. Generated headers
# (ui_*.h, *.moc) and those from outside the client are left out, but a form's generated header
# stands for the headers of the form's own widgets, which it includes.
function(rz_client_includes source out)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(include IN LISTS includes)
    if(include MATCHES "\"ui_([^\"]+)\\.h\"")
      set(form "${REZMO_SOURCE_DIR}/forms/${CMAKE_MATCH_1}.ui")
      if(EXISTS "${form}")
        file(STRINGS "${form}" widgets REGEX "<header>")
        foreach(widget IN LISTS widgets)
          string(REGEX REPLACE "^.*<header>([^<]+)</header>.*$" "#include \"\\1\"" widget "${widget}")
          list(APPEND includes "${widget}")
        endforeach()
      endif()
    endif()
  endforeach()
  set(found)
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${include}")
    get_filename_component(header "${header}" NAME)
    if(DEFINED home_${header})
      list(APPEND found "${home_${header}}/${header}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
