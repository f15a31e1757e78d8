# rezmo_ui: subsystems 2 to 5 with their forms and the compiled-in images. transfer/ hands over
# its sources in RZ_TRANSFER_UI_SOURCES (its CMakeLists builds the task display model apart).
set(RZ_UI_SOURCES ${RZ_TRANSFER_UI_SOURCES})
foreach(dir shell browser dialogs)
  file(GLOB dir_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  list(APPEND RZ_UI_SOURCES ${dir_sources})
endforeach()
file(GLOB RZ_UI_FORMS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/forms/*.ui)

add_library(rezmo_ui STATIC ${RZ_UI_SOURCES} ${RZ_UI_FORMS})
target_include_directories(rezmo_ui PUBLIC
  ${PROJECT_SOURCE_DIR}/shell ${PROJECT_SOURCE_DIR}/browser
  ${PROJECT_SOURCE_DIR}/transfer ${PROJECT_SOURCE_DIR}/dialogs)
target_link_libraries(rezmo_ui PUBLIC rezmo_service Qt6::Widgets Qt6::Gui)

# Without a compositing manager the shaped windows ask the X server for one through xcb.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(RZ_XCB QUIET IMPORTED_TARGET xcb)
endif()
if(RZ_XCB_FOUND)
  target_link_libraries(rezmo_ui PRIVATE PkgConfig::RZ_XCB)
  target_compile_definitions(rezmo_ui PRIVATE RZ_HAVE_XCB)
endif()

# The images are drawn at build time by our own generator and compiled in.
include(${PROJECT_SOURCE_DIR}/resources/resources.cmake)

# The file-type icon map ships beside the program.
configure_file(${PROJECT_SOURCE_DIR}/iconXml/FileExt.xml
  ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/iconXml/FileExt.xml COPYONLY)
