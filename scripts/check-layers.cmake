# Checks that no include of the client's code runs from a lower folder to a higher one.
# Run: cmake -DREZMO_SOURCE_DIR=<source folder> -P scripts/check-layers.cmake
# The folders and their order are in client-includes.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/client-includes.cmake")

set(checked 0)
foreach(folder IN LISTS folders)
  file(GLOB sources "${REZMO_SOURCE_DIR}/${folder}/*.h" "${REZMO_SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    rz_client_includes("${source}" includes)
    foreach(include IN LISTS includes)
      math(EXPR checked "${checked} + 1")
      get_filename_component(target "${include}" DIRECTORY)
      if(NOT target STREQUAL folder AND NOT rank_${target} LESS rank_${folder})
        file(RELATIVE_PATH shown "${REZMO_SOURCE_DIR}" "${source}")
        list(APPEND problems "${shown} includes ${include}, which is not below ${folder}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that run against the layers:\n  ${text}")
endif()
message(STATUS "layers: ${checked} includes between the client's folders, none upward")
