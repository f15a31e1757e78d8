# Two builds of one commit give the same program, in whatever folder and at whatever time they run.

# The file time the resource compiler stores for each compiled-in image (resources/resources.cmake
# hands it over): the packager's SOURCE_DATE_EPOCH, else the commit's time, else a fixed date, as
# in a source tarball, which has no history.
set(RZ_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(NOT RZ_SOURCE_DATE_EPOCH STREQUAL "")
  if(NOT RZ_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${RZ_SOURCE_DATE_EPOCH}', not a number of seconds")
  endif()
else()
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      OUTPUT_VARIABLE RZ_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT RZ_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    set(RZ_SOURCE_DATE_EPOCH 1704067200)  # 2024-01-01 00:00 UTC
  endif()
endif()

# Neither folder's path goes into what is compiled (debug information, file names in messages).
# The build ID is a hash of the whole unstripped program, so it then comes out the same as well.
# The build folder's map comes last: it may lie inside the source folder, and the last match wins.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
