# rz_start_first(<tests...>)
# A clean build has no record of how long each test took, so CTest starts the tests in the order
# they were added, and a long one added late runs on alone after the others have ended. The
# longest tests of a folder are named with this to start first.
function(rz_start_first)
  set_tests_properties(${ARGN} PROPERTIES COST 1000)
endfunction()

# rz_test_moc(<target> <files...>)
# Runs moc on a test's own sources (a .cpp gives the <name>.moc it includes, a header a compiled
# moc_<name>.cpp), reading only the project's headers: the Qt and system headers tell moc nothing
# about a test's classes (its output is the same without them), and reading them through every
# include path cost two seconds per test, more than compiling most tests.
function(rz_test_moc target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  set(includes $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  # Not its own output folder: with the build inside the source tree moc would find the .moc
  # it writes and name it as its own dependency, a cycle that stops every later build.
  set(own_includes "$<FILTER:$<FILTER:${includes},INCLUDE,^${PROJECT_SOURCE_DIR}/>,EXCLUDE,^${dir}$>")
  # Ninja makes an output's folder itself; the Makefile generators do not.
  file(MAKE_DIRECTORY ${dir})
  foreach(file ${ARGN})
    get_filename_component(path ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME_WE)
    get_filename_component(ext ${file} LAST_EXT)
    if(ext STREQUAL ".cpp")
      set(out ${dir}/${name}.moc)
    else()
      set(out ${dir}/moc_${name}.cpp)
    endif()
    add_custom_command(OUTPUT ${out}
      COMMAND Qt6::moc "$<$<BOOL:${own_includes}>:-I$<JOIN:${own_includes},;-I>>"
        ${path} -o ${out} --output-dep-file --dep-file-path ${out}.d
      DEPENDS ${path} Qt6::moc
      DEPFILE ${out}.d
      COMMAND_EXPAND_LISTS
      COMMENT "moc ${name}${ext}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

# rz_seal_test(<test> <home> [<VAR=value>...])
# Gives a test the offscreen platform and a home folder of its own, so `ctest -j` never shares
# files between tests, and keeps every configuration of the machine's from it (an installed
# service.ini or QtProject/qtlogging.ini under the XDG configuration folders, the user's session
# bus); the variables given follow. Every test that starts one of the project's programs is
# sealed by this.
function(rz_seal_test test home)
  file(MAKE_DIRECTORY ${home} ${home}/etc-xdg ${home}/run)
  # Qt and the bus want the runtime folder private.
  file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(env
    "QT_QPA_PLATFORM=offscreen"
    "HOME=${home}"
    "XDG_DATA_HOME=${home}/.local/share"
    "XDG_CONFIG_HOME=${home}/.config"
    "XDG_CACHE_HOME=${home}/.cache"
    # XDG_DATA_DIRS stays: Qt's MIME database is read from there.
    "XDG_CONFIG_DIRS=${home}/etc-xdg"
    "XDG_RUNTIME_DIR=${home}/run"
    "REZMO_SERVICE_CONFIG="
    ${ARGN})
  # No session bus but the one a test starts itself (the runtime folder above has none).
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}"
    ENVIRONMENT_MODIFICATION "DBUS_SESSION_BUS_ADDRESS=unset:")
endfunction()

# rz_add_test(<source.cpp> LIBS <libs...>)
# One Qt Test executable per source file, registered with CTest (rz_add_test_run). A test that
# checked nothing (its initTestCase skipped, or every other case did) exits 77, which CTest
# reports as skipped.
function(rz_add_test source)
  cmake_parse_arguments(RZT "" "" "LIBS" ${ARGN})
  rz_add_test_program(${source} LIBS ${RZT_LIBS})
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(group ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  rz_add_test_run(${group}_${name} ${group}_${name})
endfunction()

# rz_add_test_program(<source.cpp> LIBS <libs...>)
# The Qt Test executable <folder>_<name> of a source file, not registered: its runs are named
# with rz_add_test_run.
function(rz_add_test_program source)
  cmake_parse_arguments(RZT "" "" "LIBS" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(group ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(target ${group}_${name})
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ${RZT_LIBS} rezmo_testsupport Qt6::Test)
  # A test's own code runs little; building it goes to the headers and the templates of its
  # checks, so it is not optimised. The code under test keeps the build's optimisation.
  target_compile_options(${target} PRIVATE -O0)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/bin
    AUTOMOC OFF AUTOUIC OFF)
  rz_test_moc(${target} ${source})
endfunction()

# rz_add_test_run(<target> <name> [<args...>])
# A CTest entry <name> that runs the test executable with the arguments (a Qt Test function or
# "function:row"), for the cases that must run alone in their process (they end the
# application). Every run is sealed (rz_seal_test) in a home folder of its own, so `ctest -j`
# never shares files between runs.
function(rz_add_test_run target name)
  add_test(NAME ${name} COMMAND ${target} ${ARGN})
  set(env
    "REZMO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "REZMO_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    # intercept_tls_get_addr=0: GCC 12's leak checker, on Debian 12's C library, reads a bogus
    # dynamic TLS range of the main thread at exit and its tracer dies (no leak report, a failed
    # test); without the hook it does not track dynamic TLS, which can only add reports.
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:ignore_noninstrumented_modules=1:second_deadlock_stack=1:history_size=4")
  if(REZMO_SANITIZE OR REZMO_TSAN)
    list(APPEND env "REZMO_SANITIZED=1")
  endif()
  rz_seal_test(${name} ${PROJECT_BINARY_DIR}/tests/home/${name} ${env})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endfunction()

# rz_add_tests_in_dir(LIBS <libs...> [PCH <headers...>])
# Every tests/<dir>/test_*.cpp becomes one test linked with the given libraries. The headers
# given are precompiled once for the folder, with its tests' flags and definitions, and used by
# all its tests: parsing the Qt headers is most of a small test's build.
function(rz_add_tests_in_dir)
  cmake_parse_arguments(RZT "" "" "LIBS;PCH" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  get_filename_component(group ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(RZT_PCH)
    set(pch rz_pch_${group})
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${pch}.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "// The folder's precompiled header is built with this.\n")
    add_library(${pch} OBJECT ${empty})
    target_link_libraries(${pch} PRIVATE ${RZT_LIBS} rezmo_testsupport Qt6::Test)
    target_compile_options(${pch} PRIVATE -O0)
    set_target_properties(${pch} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    target_precompile_headers(${pch} PRIVATE ${RZT_PCH})
  endif()
  foreach(src ${sources})
    rz_add_test(${src} LIBS ${RZT_LIBS})
    get_filename_component(name ${src} NAME_WE)
    if(RZT_PCH)
      target_precompile_headers(${group}_${name} REUSE_FROM ${pch})
    endif()
  endforeach()
endfunction()
