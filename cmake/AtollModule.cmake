# atoll_module(<name> [DEPS <targets>...])
#
# Declares the library target of the current folder: atoll_<name> built from
# every .cpp in the folder (an interface target when there is none yet), with
# the repository root on the include path so headers are included as
# "engine/core/GameObject.hpp".
function(atoll_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target atoll_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${ATOLL_ROOT})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${target} PRIVATE ${ATOLL_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${ATOLL_ROOT})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# atoll_test(<name> DEPS <targets>...)
#
# One test program per source folder: tests/<folder>/*.cpp linked with
# GoogleTest's main, registered with ctest test by test.
function(atoll_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target atoll_${name}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${ATOLL_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    ATOLL_SOURCE_DIR="${ATOLL_ROOT}" ATOLL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${name})
  # Further labels go on the folder: a list value does not survive the
  # discovery script's argument passing (only its first element would stick).
  if(ARG_LABELS)
    set_property(DIRECTORY APPEND PROPERTY LABELS ${ARG_LABELS})
  endif()
endfunction()
