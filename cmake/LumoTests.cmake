# lumo_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>] [QUICK] [GL | X11]
#               [SCENE] [SANITIZED_TIMEOUT <seconds>])
# One QtTest executable per area, registered with CTest and run headless. Every program has 300 s;
# SANITIZED_TIMEOUT gives a program that drives many scenes its own limit in the sanitized build,
# where each scene costs several times as much (the other builds keep 300 s). GL: on an X server of its
# own (xvfb-run) with OpenGL, for what the offscreen platform's software scene graph cannot draw.
# X11: on an X server of its own too, for what only a real window system does (the window frame),
# drawn by Qt Quick's software renderer so that no graphics driver loads and every check stays.
# SCENE: the scenes run in the client's main window (tests/support/scene_harness.h), offscreen on a
# screen of 2560x2400, so a window of any size the tests give it (a tall one that shows a whole list
# at once too) fits on the screen as on a desktop.
# Every test trusts the fake back end's authority and nothing else extra; certificate checks stay on.
set(LUMO_TEST_SETTINGS ${CMAKE_BINARY_DIR}/test-settings.ini)
file(WRITE ${LUMO_TEST_SETTINGS} "[network]\nextra_ca_file=${LUMO_TEST_CERT_DIR}/test-ca.pem\n")

# Under LUMO_SANITIZE every test runs with the sanitizers' settings: stop at the first fault with a
# stack, and leave the leaks of the system's libraries to the suppression file. The system's Qt has
# no frame pointers, so allocation stacks are unwound the slow way; otherwise they stop inside Qt
# and the suppressions cannot tell whose memory it is.
set(LUMO_SANITIZER_ENV "")
set(LUMO_ASAN_OPTIONS
    "detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1")
# For the few programs the leak check cannot follow (each says why); the other checks stay.
set(LUMO_ASAN_OPTIONS_NO_LEAK_CHECK
    "detect_leaks=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1")
if(LUMO_SANITIZE)
    set(LUMO_SANITIZER_ENV
        "ASAN_OPTIONS=${LUMO_ASAN_OPTIONS}"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/sanitize/lsan.supp:print_suppressions=0"
        "LUMO_TEST_SETTLE_MS=300")
endif()

# No compile line holds a folder of this checkout or build: two clones of the same commit would
# compile every such file differently and none could share the compiler cache. The programs find
# the checkout's files at run time (tests/support/source_folder.h, QUICK_TEST_SOURCE_DIR). Run at
# the end of the test's folder, once its CMakeLists.txt has added its definitions.
function(lumo_check_path_definitions target)
    get_target_property(defs ${target} COMPILE_DEFINITIONS)
    get_target_property(sources ${target} SOURCES)
    foreach(src IN LISTS sources)
        get_source_file_property(src_defs ${src} COMPILE_DEFINITIONS)
        if(src_defs)
            list(APPEND defs ${src_defs})
        endif()
    endforeach()
    foreach(def IN LISTS defs)
        string(FIND "${def}" "${CMAKE_SOURCE_DIR}" in_source)
        string(FIND "${def}" "${CMAKE_BINARY_DIR}" in_build)
        if(NOT in_source EQUAL -1 OR NOT in_build EQUAL -1)
            message(FATAL_ERROR "${target}: the definition ${def} holds a folder of the checkout or the "
                "build; hand it over at run time (tests/support/source_folder.h) instead")
        endif()
    endforeach()
endfunction()

# QtTest puts the program's source and build folders in every compile line, for QFINDTESTDATA, which
# no test here uses: they would tie every test object to the clone's folder.
get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")

# A test program's own code runs for milliseconds: optimising it costs more compile time than it
# saves. The library it tests keeps its optimisation; Debug and RelWithDebInfo are left as they are.
set(LUMO_TEST_COMPILE_OPTIONS $<$<CONFIG:Release>:-O0>)

function(lumo_add_test name)
    cmake_parse_arguments(T "QUICK;GL;X11;SCENE" "SANITIZED_TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    qt_add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE App lumo_test_support Qt6::Test ${T_LIBS})
    target_compile_options(${name} PRIVATE ${LUMO_TEST_COMPILE_OPTIONS})
    cmake_language(EVAL CODE "cmake_language(DEFER CALL lumo_check_path_definitions ${name})")
    # App loads the browser engine's module at run time (the first web-view window); not linked.
    add_dependencies(${name} AppWebplugin AppMedia)
    if(T_QUICK)
        target_link_libraries(${name} PRIVATE Qt6::QuickTest)
    endif()
    if(T_SCENE)
        target_link_libraries(${name} PRIVATE lumo_scene_harness)
        if(NOT T_GL AND NOT T_X11)
            list(APPEND T_ENV "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/support/scene_screen.json")
        endif()
    endif()
    # The test fails on an undeclared warning of the client's own logging categories
    # (tests/support/test_main.cpp).
    target_link_libraries(${name} PRIVATE lumo_test_main)
    if(T_GL OR T_X11)
        add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" $<TARGET_FILE:${name}>)
        list(APPEND T_ENV "QT_QPA_PLATFORM=xcb")
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    if(T_X11)
        list(APPEND T_ENV "QT_QUICK_BACKEND=software" "QT_XCB_GL_INTEGRATION=none")
    elseif(T_GL)
        # The OpenGL driver keeps memory from its compiled shader code, whose frames name no library
        # the suppressions could match, and the slow unwinder on each of its allocations outlasts
        # the test's time: no leak check (so the fast unwinder) for these programs; the other
        # checks stay.
        if(LUMO_SANITIZE)
            list(APPEND T_ENV "ASAN_OPTIONS=${LUMO_ASAN_OPTIONS_NO_LEAK_CHECK}")
        endif()
    endif()
    set(runtime_dir ${CMAKE_BINARY_DIR}/test-runtime)
    file(MAKE_DIRECTORY ${runtime_dir})
    file(CHMOD ${runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(timeout 300)
    if(LUMO_SANITIZE AND T_SANITIZED_TIMEOUT)
        set(timeout ${T_SANITIZED_TIMEOUT})
    endif()
    set(sandbox ${CMAKE_BINARY_DIR}/test-home/${name})
    # Each test gets its own XDG folders, so no test sees the user's (or another test's) files.
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${timeout}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Basic;XDG_RUNTIME_DIR=${runtime_dir};XDG_CONFIG_HOME=${sandbox}/config;XDG_DATA_HOME=${sandbox}/data;XDG_CACHE_HOME=${sandbox}/cache;HOME=${sandbox}/home;LUMO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/${name};QTWEBENGINE_DISABLE_SANDBOX=1;QML_IMPORT_PATH=${CMAKE_BINARY_DIR}/qml;LUMO_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR};LUMO_SOURCE_DIR=${CMAKE_SOURCE_DIR};LUMO_SETTINGS=${LUMO_TEST_SETTINGS};${LUMO_SANITIZER_ENV};${T_ENV}")
endfunction()
