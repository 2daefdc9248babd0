# parlino_add_test(<name> SOURCES <files...> LIBS <targets...>
#                  [RESOURCE_LOCK <locks...>] [TIMEOUT <seconds>] [LABELS <labels...>])
#
# One Qt Test executable registered with CTest. Every test runs headless
# (offscreen platform) in its own scratch working folder, so settings and logs
# that a program writes beside itself never touch the source tree.
function(parlino_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;RESOURCE_LOCK;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(workdir ${CMAKE_BINARY_DIR}/tests/work/${name})
    file(MAKE_DIRECTORY ${workdir})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${workdir})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PARLINO_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QT_LOGGING_RULES=qt.qpa.*=false")
    if(ARG_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
    endif()
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()
