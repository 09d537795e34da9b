# lumo_add_qml_layer(<target> URI <uri> [SOURCE_DIRS <dirs...>] [EXCLUDE_DIRS <dirs...>]
#                    [LINKS <lower layer targets...>] [DEPENDENCIES <QML modules...>]
#                    [QMLCACHE_GROUPS <1..16>])
# One layer of the App library: a static library (position-independent, so that App links it whole)
# backing the QML module <uri>, with the C++ and QML of the calling folder and of SOURCE_DIRS, less
# EXCLUDE_DIRS. The module's URI follows its folder (App.feature is app/feature), so its files keep
# their resource paths, qrc:/qt/qml/App/<path under app/>. DEPENDENCIES are the modules its types
# build on (QtQuick, the lower layers): qmlcachegen and qmllint resolve the C++ types' bases
# through them, and a layer names only the modules below it. QMLCACHE_GROUPS (16 unless given): how
# many files the QML files' generated C++ is compiled in, a dozen or so QML files to a group.
function(lumo_add_qml_layer target)
    cmake_parse_arguments(L "" "URI;QMLCACHE_GROUPS" "SOURCE_DIRS;EXCLUDE_DIRS;LINKS;DEPENDENCIES" ${ARGN})
    set(dirs ${CMAKE_CURRENT_SOURCE_DIR} ${L_SOURCE_DIRS})
    set(cpp "")
    set(qml_abs "")
    foreach(dir IN LISTS dirs)
        file(GLOB_RECURSE dir_cpp CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
        file(GLOB_RECURSE dir_qml CONFIGURE_DEPENDS ${dir}/*.qml ${dir}/*.js)
        list(APPEND cpp ${dir_cpp})
        list(APPEND qml_abs ${dir_qml})
    endforeach()
    foreach(dir IN LISTS L_EXCLUDE_DIRS)
        list(FILTER cpp EXCLUDE REGEX "^${dir}/")
        list(FILTER qml_abs EXCLUDE REGEX "^${dir}/")
    endforeach()

    set(qml "")
    foreach(f IN LISTS qml_abs)
        file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${f})
        # A QML file that declares "pragma Singleton" is registered as a singleton type.
        if(rel MATCHES "\\.qml$")
            file(STRINGS ${f} singleton_line REGEX "^pragma Singleton")
            if(singleton_line)
                set_source_files_properties(${rel} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
            endif()
        endif()
        list(APPEND qml ${rel})
    endforeach()

    qt_add_library(${target} STATIC ${cpp})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN ON)
    if(LUMO_SKIP_QML_CACHEGEN AND qml)
        set_source_files_properties(${qml} PROPERTIES QT_QML_SKIP_CACHEGEN TRUE)
    endif()
    string(REPLACE "." "/" uri_path "${L_URI}")
    set(qml_files_arg "")
    if(qml)
        set(qml_files_arg QML_FILES ${qml})
    endif()
    qt_add_qml_module(${target}
        URI ${L_URI}
        VERSION 1.0
        RESOURCE_PREFIX /qt/qml
        OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
        ${qml_files_arg}
        DEPENDENCIES ${L_DEPENDENCIES}
        NO_PLUGIN
    )
    target_include_directories(${target} PUBLIC ${LUMO_APP_BINARY_DIR} ${LUMO_APP_SOURCE_DIR})
    # App links every layer whole, so the layers name each other the same way (a library linked both
    # whole and not is an error).
    foreach(lower IN LISTS L_LINKS)
        target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lower}>")
    endforeach()
    target_link_libraries(${target} PUBLIC ${LUMO_APP_LINK_LIBRARIES})
    if(NOT L_QMLCACHE_GROUPS)
        set(L_QMLCACHE_GROUPS 16)
    endif()
    lumo_app_compile_setup(${target} "${cpp}" ${L_QMLCACHE_GROUPS})
endfunction()

# What every compiled part of the App library shares: the generated type registration's include
# path, the precompiled header and the qmlcache C++ in <groups> files. <sources> are the target's own.
function(lumo_app_compile_setup target sources groups)
    get_target_property(binary_dir ${target} BINARY_DIR)
    string(TOLOWER ${target} target_lower)
    # The generated QML type registrations include each registered header by its bare file name, so
    # the folders of headers that declare QML types are on that file's include path.
    set(header_dirs "")
    foreach(h IN LISTS sources)
        if(h MATCHES "\\.h$")
            file(STRINGS ${h} qml_macro
                REGEX "QML_(ELEMENT|NAMED_ELEMENT|SINGLETON|VALUE_TYPE|ANONYMOUS|UNCREATABLE)")
            if(qml_macro)
                get_filename_component(dir ${h} DIRECTORY)
                list(APPEND header_dirs ${dir})
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES header_dirs)
    # Only the generated registration file needs them: on the whole target, every new feature folder
    # would change every compile command and rebuild the layer without a single compiler-cache hit.
    set_source_files_properties(${binary_dir}/${target_lower}_qmltyperegistrations.cpp
        TARGET_DIRECTORY ${target} PROPERTIES INCLUDE_DIRECTORIES "${header_dirs}")

    # Most of the library's compile time is spent parsing the same Qt and QCoro headers; parse them
    # once, for every layer (the layers share their compile flags, so one header serves them all).
    # Only what most files include belongs here: every file loads the whole header (at 230 MB with
    # the JSON library, Qt Quick and debug information, loading it cost more than a small file's own
    # compile). nlohmann/json.hpp (a third of the files), Qt Quick (one in ten) and QQmlEngine stay
    # out.
    get_property(pch_target GLOBAL PROPERTY LUMO_APP_PCH_TARGET)
    if(pch_target)
        target_precompile_headers(${target} REUSE_FROM ${pch_target})
    else()
        set_property(GLOBAL PROPERTY LUMO_APP_PCH_TARGET ${target})
        target_precompile_headers(${target} PRIVATE
            <QtCore/QObject> <QtCore/QString> <QtCore/QVariant> <QtCore/QPointer> <QtCore/QList>
            <QtCore/QLoggingCategory> <QtQml/qqmlregistration.h> <optional> <functional> <qcorotask.h>)
    endif()
    # The compiler cache can look a file up by its preprocessed text only when the header is marked
    # in it.
    if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
        target_compile_options(${target} PRIVATE -fpch-preprocess)
    endif()

    # Each source file pays again for the Qt, QCoro and JSON templates it instantiates and the
    # headers beyond the precompiled one: the files of one folder, which include much the same, are
    # compiled LUMO_UNITY_SIZE at a time (LUMO_UNITY_SIZE=1 compiles each alone, for a developer
    # editing one file over and over). Like the qmlcache groups below, the group files include their
    # sources by a path under app/, never an absolute one, so another clone's groups hit the
    # compiler cache. A folder's files are grouped in name order; a new file regroups its folder
    # only. Files that cannot share a unit with others are listed in LUMO_UNITY_ALONE.
    if(LUMO_UNITY_SIZE GREATER 1)
        # GCC warns when a coroutine's frame holds a value of an anonymous namespace's type and the
        # coroutine is in an included file rather than the main one: in a group, every source is an
        # included file, and the warning says nothing more.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
        set(unity_dir "${binary_dir}/unity_groups")
        set(unity_folders "")
        foreach(src IN LISTS sources)
            if(NOT src MATCHES "\\.cpp$")
                continue()
            endif()
            file(RELATIVE_PATH rel ${LUMO_APP_SOURCE_DIR} ${src})
            if(rel IN_LIST LUMO_UNITY_ALONE OR rel MATCHES "^\\.\\.")
                continue()
            endif()
            get_filename_component(folder ${rel} DIRECTORY)
            string(MAKE_C_IDENTIFIER "${folder}" folder_key)
            list(APPEND unity_folders ${folder_key})
            list(APPEND unity_files_${folder_key} ${rel})
            set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        endforeach()
        list(REMOVE_DUPLICATES unity_folders)
        foreach(folder_key IN LISTS unity_folders)
            list(SORT unity_files_${folder_key})
            set(index 0)
            set(group 0)
            set(content "")
            foreach(rel IN LISTS unity_files_${folder_key})
                string(APPEND content "#include \"${rel}\"\n")
                math(EXPR index "${index} + 1")
                if(index EQUAL LUMO_UNITY_SIZE)
                    file(GENERATE OUTPUT "${unity_dir}/${folder_key}_${group}.cpp" CONTENT "${content}")
                    target_sources(${target} PRIVATE "${unity_dir}/${folder_key}_${group}.cpp")
                    set(index 0)
                    set(content "")
                    math(EXPR group "${group} + 1")
                endif()
            endforeach()
            if(NOT content STREQUAL "")
                file(GENERATE OUTPUT "${unity_dir}/${folder_key}_${group}.cpp" CONTENT "${content}")
                target_sources(${target} PRIVATE "${unity_dir}/${folder_key}_${group}.cpp")
            endif()
        endforeach()
    endif()

    # The C++ that qmlcachegen writes for each QML file parses the same QML engine headers for a few
    # hundred lines of its own: compiled a dozen or so at a time they cost a tenth. Each file keeps
    # to a namespace named after its QML file, so they do not collide. A file's group follows from
    # its name alone, so adding a QML file recompiles one group, not every group after it. The group
    # files are written here rather than by CMake's unity build, which includes each file by its
    # absolute path: that path would make the groups of a clone in another folder miss the compiler
    # cache.
    get_target_property(target_sources ${target} SOURCES)
    set(qmlcache_dir "${binary_dir}/qmlcache_groups")
    set(qmlcache_groups "")
    foreach(src IN LISTS target_sources)
        if(src MATCHES "/\\.rcc/qmlcache/(.*_qml\\.cpp)$")
            string(MD5 qmlcache_hash "${CMAKE_MATCH_1}")
            string(SUBSTRING "${qmlcache_hash}" 0 1 qmlcache_digit)
            math(EXPR qmlcache_group "0x${qmlcache_digit} % ${groups}")
            list(APPEND qmlcache_groups ${qmlcache_group})
            file(RELATIVE_PATH qmlcache_include "${qmlcache_dir}" "${src}")
            string(APPEND qmlcache_group_${qmlcache_group} "#include \"${qmlcache_include}\"\n")
            set_source_files_properties(${src} TARGET_DIRECTORY ${target}
                PROPERTIES HEADER_FILE_ONLY ON)
        endif()
    endforeach()
    list(REMOVE_DUPLICATES qmlcache_groups)
    foreach(qmlcache_group IN LISTS qmlcache_groups)
        set(qmlcache_file "${qmlcache_dir}/qmlcache_${qmlcache_group}.cpp")
        file(GENERATE OUTPUT "${qmlcache_file}" CONTENT "${qmlcache_group_${qmlcache_group}}")
        target_sources(${target} PRIVATE "${qmlcache_file}")
    endforeach()
endfunction()
