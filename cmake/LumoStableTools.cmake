# Three of Qt's code generators can write different text for the same input from one run to the
# next, and a generated file whose text changed misses the compiler cache: every clone compiled the
# QML cache, the resources and the shaders again. So the build runs them through wrappers that make
# their output depend on the input files alone:
# - qmlcachegen declares a compiled function's locals in the order of a hash of pointers, which
#   follows the heap's addresses: cmake/qmlcachegen_sorted.sh sorts them;
# - rcc stamps every resource with its file's modification time, and a fresh clone's files carry
#   the time of the checkout (a generated qmldir, that of the configure run): it gets the commit's
#   time as every resource's date instead;
# - qsb writes a shader's variants in the order of a hash that Qt seeds at random in every process:
#   it runs with a fixed seed.
# The wrappers are written into the build folder (stable-tools/) and replace the tools' imported
# locations, so every rule that runs a tool runs its wrapper. No compile line names them.

# Writes <build>/stable-tools/<name>, a script that runs <target>'s program after <prefix> (a
# command that takes the program and its arguments), and makes <target> run the script.
function(_lumo_wrap_qt_tool target name prefix)
    if(NOT TARGET ${target})
        return()
    endif()
    get_target_property(program ${target} IMPORTED_LOCATION)
    if(NOT program)
        get_target_property(program ${target} IMPORTED_LOCATION_RELEASE)
    endif()
    if(NOT program)
        message(WARNING "${target} has no location; its output may change from run to run")
        return()
    endif()
    set(wrapper "${CMAKE_BINARY_DIR}/stable-tools/${name}")
    # Written only when its text changes: a newer date reruns rcc alone, and a reconfigure at the
    # same commit reruns nothing.
    file(CONFIGURE OUTPUT "${wrapper}"
        CONTENT "#!/bin/sh\n# Written by cmake/LumoStableTools.cmake.\nexec ${prefix} \"${program}\" \"$@\"\n"
        @ONLY)
    file(CHMOD "${wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${wrapper}")
    get_target_property(configs ${target} IMPORTED_CONFIGURATIONS)
    foreach(config IN LISTS configs)
        set_target_properties(${target} PROPERTIES IMPORTED_LOCATION_${config} "${wrapper}")
    endforeach()
endfunction()

if(CMAKE_HOST_UNIX)
    # The resources' date: SOURCE_DATE_EPOCH if the caller sets one, else the commit's time. The
    # same date for every build would let the QML engine's disk cache, which goes by the date, hand
    # a file that changed since the last build its old compiled form.
    set(source_date "$ENV{SOURCE_DATE_EPOCH}")
    if(NOT source_date)
        find_package(Git QUIET)
        if(GIT_FOUND)
            execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${CMAKE_SOURCE_DIR}" log -1 --format=%ct
                OUTPUT_VARIABLE source_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
    endif()
    if(source_date MATCHES "^[0-9]+$")
        _lumo_wrap_qt_tool(Qt6::rcc rcc "env SOURCE_DATE_EPOCH=${source_date}")
    endif()
    _lumo_wrap_qt_tool(Qt6::qmlcachegen qmlcachegen "\"${CMAKE_SOURCE_DIR}/cmake/qmlcachegen_sorted.sh\"")
    _lumo_wrap_qt_tool(Qt6::qsb qsb "env QT_HASH_SEED=0")
endif()
