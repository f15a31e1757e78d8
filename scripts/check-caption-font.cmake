# Checks that the image generator refuses to draw without its caption font: with the machine's
# fonts less that one family (as a packager's clean machine may have them), it fails and names
# the family and its package; with the machine's own fonts it draws.
# Run: cmake -DREZMO_IMAGEGEN=<generator> -DREZMO_WORK_DIR=<empty folder> -P scripts/check-caption-font.cmake
set(family "WenQuanYi Zen Hei")
file(REMOVE_RECURSE "${REZMO_WORK_DIR}")
file(MAKE_DIRECTORY "${REZMO_WORK_DIR}/cache")
file(WRITE "${REZMO_WORK_DIR}/fonts.conf" "<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">
<fontconfig>
  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><pattern>
    <patelt name=\"family\"><string>${family}</string></patelt>
  </pattern></rejectfont></selectfont>
  <cachedir>${REZMO_WORK_DIR}/cache</cachedir>
</fontconfig>
")
file(WRITE "${REZMO_WORK_DIR}/images.txt" "caption.png | 86x42 | tool clear normal 清空\n")

function(draw config result_var said_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${config} XDG_CACHE_HOME=${REZMO_WORK_DIR}/cache
            QT_QPA_PLATFORM=offscreen ${REZMO_IMAGEGEN} ${REZMO_WORK_DIR}/images.txt ${REZMO_WORK_DIR}/out
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${said_var} "${out}${err}" PARENT_SCOPE)
endfunction()

draw("FONTCONFIG_FILE=${REZMO_WORK_DIR}/fonts.conf" result said)
if(result EQUAL 0 OR EXISTS "${REZMO_WORK_DIR}/out/caption.png")
  message(FATAL_ERROR "drew without the font \"${family}\":\n${said}")
endif()
if(NOT said MATCHES "\"${family}\" is not installed.*fonts-wqy-zenhei")
  message(FATAL_ERROR "failed without naming the font and its package:\n${said}")
endif()

draw("--unset=FONTCONFIG_FILE" result said)
if(NOT result EQUAL 0 OR NOT EXISTS "${REZMO_WORK_DIR}/out/caption.png")
  message(FATAL_ERROR "did not draw with the machine's fonts:\n${said}")
endif()
message(STATUS "without \"${family}\" the generator stops and names it; with it, it draws")
