# Checks that no include of the client's code runs from a lower folder to a higher one.
# Run: cmake -DREZMO_SOURCE_DIR=<source folder> -P scripts/check-layers.cmake
#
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

if(NOT REZMO_SOURCE_DIR)
  get_filename_component(REZMO_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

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

# Includes name headers without their folder, so a header's name must be unique to one folder.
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

set(checked 0)
foreach(folder IN LISTS folders)
  file(GLOB sources "${REZMO_SOURCE_DIR}/${folder}/*.h" "${REZMO_SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    # A form's generated header includes the headers of the form's own widgets.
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
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${include}")
      get_filename_component(header "${header}" NAME)
      if(NOT DEFINED home_${header})
        continue()  # generated (ui_*.h, *.moc) or from outside the client
      endif()
      math(EXPR checked "${checked} + 1")
      set(target ${home_${header}})
      if(NOT target STREQUAL folder AND NOT rank_${target} LESS rank_${folder})
        file(RELATIVE_PATH shown "${REZMO_SOURCE_DIR}" "${source}")
        list(APPEND problems "${shown} includes ${target}/${header}, which is not below ${folder}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that run against the layers:\n  ${text}")
endif()
message(STATUS "layers: ${checked} includes between the client's folders, none upward")
