# Shared build helpers: one static library per folder, executables that carry the
# resources, and tests registered with CTest under a label.

set(FERRA_EMPTY_SOURCE ${CMAKE_BINARY_DIR}/ferra_empty.cpp)
if(NOT EXISTS ${FERRA_EMPTY_SOURCE})
    file(WRITE ${FERRA_EMPTY_SOURCE} "// A library folder that has no sources yet still builds.\n")
endif()

# ferra_add_library(<target> DIRS <dir>... [EXCLUDE <file>...] LIBS <lib>...)
# Sources are every .cpp/.h/.ui in the listed folders (not recursive), so adding a
# class means adding its files, nothing more.
function(ferra_add_library target)
    cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;LIBS" ${ARGN})
    set(sources)
    foreach(dir ${ARG_DIRS})
        file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui)
        list(APPEND sources ${found})
    endforeach()
    foreach(ex ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources ${ex})
    endforeach()
    set(has_cpp FALSE)
    foreach(s ${sources})
        if(s MATCHES "\\.cpp$")
            set(has_cpp TRUE)
        endif()
    endforeach()
    if(NOT has_cpp)
        list(APPEND sources ${FERRA_EMPTY_SOURCE})
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# ferra_add_executable(<target> SOURCES <src>... LIBS <lib>...)
function(ferra_add_executable target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ferra_resources ${ARG_LIBS})
endfunction()

# ferra_add_test(<name> SOURCES <src>... LIBS <lib>... LABEL unit|gui|e2e|slow
#                [TSAN] [TIMEOUT s] [ENV VAR=value...])
# TSAN adds the test to the ThreadSanitizer run of ./test.sh (label "tsan").
function(ferra_add_test name)
    cmake_parse_arguments(ARG "TSAN" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ferra_resources ferra_test_support Qt5::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set(labels ${ARG_LABEL})
    if(ARG_TSAN)
        list(APPEND labels tsan)
        set_property(GLOBAL APPEND PROPERTY FERRA_TSAN_TESTS ${name})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(env
        QT_QPA_PLATFORM=offscreen
        # A safety net: a test that forgets to name its loopback tile server
        # gets a refused connection here, never traffic to a real tile service.
        FERRA_TILE_SERVER=http://127.0.0.1:9
        FERRA_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
        LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/ubsan.supp
        TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/tsan.supp
        ${ARG_ENV})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
endfunction()

# A target that builds only the tests marked TSAN, for the small ThreadSanitizer build.
function(ferra_finish_tsan_target)
    get_property(tsan_tests GLOBAL PROPERTY FERRA_TSAN_TESTS)
    add_custom_target(ferra_tsan_tests)
    if(tsan_tests)
        add_dependencies(ferra_tsan_tests ${tsan_tests})
    endif()
endfunction()
