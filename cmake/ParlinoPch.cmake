# Precompiled headers, built once per kind of target and reused by every
# target of that kind (REUSE_FROM): the Qt headers are parsed once for the
# product's libraries without a window, once for those with one, and once
# each for the tests of both kinds, instead of once per source file.
#
# A precompiled header is only used by a compilation whose macros and code
# options match the one that built it, and -Winvalid-pch with -Werror turns
# a mismatch into an error. So there is one host per set of flags: the
# product's code and the tests' (-O0, string literals allowed), each with
# and without the widgets (QT_WIDGETS_LIB and QT_GUI_LIB change what QtTest
# declares). The host of a target is chosen from what it links.
option(PARLINO_PCH "Precompile the Qt headers once per kind of target" ON)

set(PARLINO_PCH_CORE <QtCore/QtCore> <QtNetwork/QtNetwork>)
set(PARLINO_PCH_WIDGETS ${PARLINO_PCH_CORE} <QtWidgets/QtWidgets>)
set(PARLINO_PCH_TEST <QtTest/QtTest>)

# Qt Test defines the test's build and source folders for QFINDTESTDATA, and
# its headers look at both; per folder they would differ between the tests
# and their precompiled header. No test looks for data that way, so every
# test is told the tests' top folders: the build folder through the target
# property Qt Test reads for it, the source folder through one it is taught
# to read here in the same way.
function(parlino_pch_uniform_testcase_folders)
    get_target_property(defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    string(REPLACE "QT_TESTCASE_SOURCEDIR=\"$<TARGET_PROPERTY:SOURCE_DIR>\""
           "QT_TESTCASE_SOURCEDIR=\"$<IF:$<BOOL:$<TARGET_PROPERTY:QT_TESTCASE_SOURCEDIR>>,$<TARGET_PROPERTY:QT_TESTCASE_SOURCEDIR>,$<TARGET_PROPERTY:SOURCE_DIR>>\""
           defs "${defs}")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${defs}")
endfunction()

function(parlino_pch_testcase_folders target)
    set_target_properties(${target} PROPERTIES QT_TESTCASE_BUILDDIR ${PROJECT_BINARY_DIR}/tests
                                               QT_TESTCASE_SOURCEDIR ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# parlino_pch_host(<name> HEADERS <headers...> LIBS <Qt targets...>)
# A library of one empty source that builds the precompiled header for the
# targets of one kind; it is made in the folder whose flags they share.
function(parlino_pch_host name)
    if(NOT PARLINO_PCH)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own compilation.\n")
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    parlino_pch_testcase_folders(${name})
endfunction()

# Whether <target> reaches Qt6::Widgets through what it links.
function(parlino_links_widgets target out)
    get_property(known GLOBAL PROPERTY PARLINO_WIDGETS_${target} SET)
    if(known)
        get_property(answer GLOBAL PROPERTY PARLINO_WIDGETS_${target})
        set(${out} ${answer} PARENT_SCOPE)
        return()
    endif()
    set(answer FALSE)
    if(target STREQUAL "Qt6::Widgets")
        set(answer TRUE)
    elseif(TARGET ${target})
        get_target_property(imported ${target} IMPORTED)
        if(NOT imported)
            get_target_property(links ${target} LINK_LIBRARIES)
            get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
            foreach(link IN LISTS links interface)
                if(link AND TARGET ${link})
                    parlino_links_widgets(${link} linked)
                    if(linked)
                        set(answer TRUE)
                        break()
                    endif()
                endif()
            endforeach()
        endif()
    endif()
    set_property(GLOBAL PROPERTY PARLINO_WIDGETS_${target} ${answer})
    set(${out} ${answer} PARENT_SCOPE)
endfunction()

# parlino_reuse_pch(<folder> <core host> <widgets host>)
# Every library and program made in <folder> and below reuses the host of
# its kind; a target that set precompiled headers of its own keeps them.
function(parlino_reuse_pch folder core_host widgets_host)
    if(NOT PARLINO_PCH)
        return()
    endif()
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target STREQUAL core_host
           OR target STREQUAL widgets_host)
            continue()
        endif()
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(own OR reused)
            continue()
        endif()
        parlino_pch_testcase_folders(${target})
        parlino_links_widgets(${target} widgets)
        if(widgets)
            target_precompile_headers(${target} REUSE_FROM ${widgets_host})
        else()
            target_precompile_headers(${target} REUSE_FROM ${core_host})
        endif()
    endforeach()
    get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS folders)
        parlino_reuse_pch(${sub} ${core_host} ${widgets_host})
    endforeach()
endfunction()
