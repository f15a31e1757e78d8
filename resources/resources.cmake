# The images are drawn by tools/imagegen from resources/images.txt at build time and compiled
# into rezmo_ui under ":/RezmoDesk/image/". The list is read here, so the outputs are known when
# CMake configures.
set(RZ_IMAGE_LIST ${PROJECT_SOURCE_DIR}/resources/images.txt)
set(RZ_IMAGE_DIR ${PROJECT_BINARY_DIR}/resources/image)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RZ_IMAGE_LIST})

file(STRINGS ${RZ_IMAGE_LIST} rz_image_lines ENCODING UTF-8)
set(RZ_IMAGE_NAMES)
foreach(line IN LISTS rz_image_lines)
  if(line MATCHES "^[ \t]*#" OR NOT line MATCHES "\\|")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]*\\|.*$" "" name "${line}")
  string(STRIP "${name}" name)
  list(APPEND RZ_IMAGE_NAMES "${name}")
  # "| 2x" at the end: the generator also draws "name@2x.png", which Qt picks at ratio 2.
  if(line MATCHES "\\|[ \t]*2x[ \t]*$")
    string(REGEX REPLACE "\\.png$" "@2x.png" double "${name}")
    list(APPEND RZ_IMAGE_NAMES "${double}")
  endif()
endforeach()

set(RZ_IMAGE_FILES)
foreach(name IN LISTS RZ_IMAGE_NAMES)
  list(APPEND RZ_IMAGE_FILES "${RZ_IMAGE_DIR}/${name}")
endforeach()

add_custom_command(
  OUTPUT ${RZ_IMAGE_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:rezmo-imagegen> ${RZ_IMAGE_LIST} ${RZ_IMAGE_DIR}
  DEPENDS rezmo-imagegen ${RZ_IMAGE_LIST}
  COMMENT "Drawing the client's images"
  VERBATIM)
set_source_files_properties(${RZ_IMAGE_FILES} PROPERTIES GENERATED TRUE)

# The resource compiler stores each file's time, and takes a fixed one from SOURCE_DATE_EPOCH in
# its environment. A custom command gets an environment of its own only through a launcher; this
# folder's other commands (the drawing, moc) read no such variable.
set_property(DIRECTORY PROPERTY RULE_LAUNCH_CUSTOM
  "\"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=${RZ_SOURCE_DATE_EPOCH}")
qt_add_resources(rezmo_ui rezmo_images
  PREFIX "/RezmoDesk/image"
  BASE ${RZ_IMAGE_DIR}
  FILES ${RZ_IMAGE_FILES})
