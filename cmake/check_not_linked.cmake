# cmake -DWITHOUT=<a|b|...> -DWITH=<binary> -DPATTERN=<regex> -DWHAT=<name> -P check_not_linked.cmake
# Fails when a binary of WITHOUT ("|"-separated) needs a library matching PATTERN, directly or
# through another library, or when WITH (the one meant to carry it) does not: that keeps the check
# from passing because the pattern went stale.
function(matching_libraries binary out)
    execute_process(COMMAND ldd ${binary} OUTPUT_VARIABLE deps ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "ldd ${binary}: ${err}")
    endif()
    string(REGEX MATCHALL "${PATTERN}" found "${deps}")
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" WITHOUT "${WITHOUT}")
foreach(binary IN LISTS WITHOUT)
    matching_libraries(${binary} found)
    if(found)
        message(FATAL_ERROR "${binary} links ${WHAT}: ${found}")
    endif()
    message(STATUS "${binary}: no ${WHAT} library")
endforeach()
matching_libraries(${WITH} found)
if(NOT found)
    message(FATAL_ERROR "${WITH} does not link ${WHAT}")
endif()
