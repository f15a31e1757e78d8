# rezmo_ui: subsystems 2 to 5 with their forms and the compiled-in images.
set(RZ_UI_DIRS shell browser transfer dialogs)
set(RZ_UI_SOURCES)
foreach(dir ${RZ_UI_DIRS})
  file(GLOB dir_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  list(APPEND RZ_UI_SOURCES ${dir_sources})
endforeach()
# Built into rezmo_service.
list(FILTER RZ_UI_SOURCES EXCLUDE REGEX "/transfer/CTaskDispModel\\.(cpp|h)$")
file(GLOB RZ_UI_FORMS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/forms/*.ui)

add_library(rezmo_ui STATIC ${RZ_UI_SOURCES} ${RZ_UI_FORMS})
target_include_directories(rezmo_ui PUBLIC
  ${CMAKE_SOURCE_DIR}/shell ${CMAKE_SOURCE_DIR}/browser
  ${CMAKE_SOURCE_DIR}/transfer ${CMAKE_SOURCE_DIR}/dialogs)
target_link_libraries(rezmo_ui PUBLIC rezmo_service Qt6::Widgets Qt6::Gui)

# The images are drawn at build time by our own generator and compiled in.
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/resources.cmake)
  include(${CMAKE_SOURCE_DIR}/resources/resources.cmake)
endif()

# The file-type icon map ships beside the program.
if(EXISTS ${CMAKE_SOURCE_DIR}/iconXml/FileExt.xml)
  configure_file(${CMAKE_SOURCE_DIR}/iconXml/FileExt.xml
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/iconXml/FileExt.xml COPYONLY)
endif()
