# Include folders, one per target.
#
# Every header is included by its path from the repository root
# ("engine/core/GameObject.hpp"), but no target has the root on its include
# path. Each target gets a folder of its own in the build tree,
# include/<target>/, holding only its own headers under their root paths, and
# that folder goes on its PUBLIC include path. A target therefore sees another
# target's headers only by linking it: an include that reaches a layer the
# target does not link fails to compile, and a missing link shows up as a
# missing header rather than as an undefined symbol later.
#
# The folders hold forwarding headers, each one include of the real file by
# its absolute path, not symlinks: the compiler then names the header's real
# source path in its errors (a symlinked folder would name the build tree's).

# atoll_headers(<target> [PRIVATE] [HEADERS <files>...])
#
# Gives <target> its include folder, with every header of the current source
# folder, or only HEADERS (relative to the current source folder, or
# absolute) where several targets share a folder. The folder is PUBLIC for a
# library, INTERFACE for a header-only one, and PRIVATE for a program or with
# PRIVATE: a program's own headers are nobody else's. Every header of the tree
# must belong to exactly one target (atoll_check_headers).
function(atoll_headers target)
  cmake_parse_arguments(ARG "PRIVATE" "" "HEADERS" ${ARGN})
  if(ARG_HEADERS)
    set(headers)
    foreach(header ${ARG_HEADERS})
      get_filename_component(header ${header} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      if(NOT EXISTS ${header})
        message(FATAL_ERROR "atoll_headers(${target}): no header ${header}")
      endif()
      list(APPEND headers ${header})
    endforeach()
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()

  set(folder ${CMAKE_BINARY_DIR}/include/${target})
  set(forwarders)
  foreach(header ${headers})
    file(RELATIVE_PATH path ${ATOLL_ROOT} ${header})
    if(path MATCHES "^\\.\\./" OR header MATCHES "[\"\\\\]")
      message(FATAL_ERROR "atoll_headers(${target}): ${header} is not a header of the tree")
    endif()
    # Written only when the text changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${folder}/${path} CONTENT
      "// ${target}'s ${path} (made by cmake/AtollModule.cmake)\n#pragma once\n#include \"${header}\"\n")
    list(APPEND forwarders ${folder}/${path})
    get_property(owner GLOBAL PROPERTY ATOLL_HEADER_OWNER:${path})
    if(owner)
      message(FATAL_ERROR "atoll_headers(${target}): ${path} is already ${owner}'s header")
    endif()
    set_property(GLOBAL PROPERTY ATOLL_HEADER_OWNER:${path} ${target})
  endforeach()
  # A header removed from the source folder leaves no forwarder behind.
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${folder}/*)
  foreach(file ${present})
    if(NOT file IN_LIST forwarders)
      file(REMOVE ${file})
    endif()
  endforeach()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(ARG_PRIVATE OR type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${folder})
endfunction()

# atoll_check_headers(<folders>...)
#
# Fails the configure when a header under one of the folders (relative to the
# root) belongs to no target: nothing could include it, and where it belongs
# in the layers would be nobody's decision.
function(atoll_check_headers)
  set(problems)
  foreach(top ${ARGN})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${ATOLL_ROOT}
      ${ATOLL_ROOT}/${top}/*.hpp ${ATOLL_ROOT}/${top}/*.h)
    foreach(path ${headers})
      get_property(owner GLOBAL PROPERTY ATOLL_HEADER_OWNER:${path})
      if(NOT owner)
        string(APPEND problems "  ${path}\n")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "These headers belong to no target; name each in an atoll_headers() of its "
      "folder's CMakeLists.txt (cmake/AtollModule.cmake):\n${problems}")
  endif()
endfunction()

# atoll_module(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
#
# Declares the library target of the current folder: atoll_<name> built from
# every .cpp in the folder (an interface target when there is none yet), with
# the folder's headers in its include folder (atoll_headers).
function(atoll_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target atoll_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${target} PRIVATE ${ATOLL_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  atoll_headers(${target})
endfunction()

# atoll_test(<name> DEPS <targets>...)
#
# One test program per source folder: tests/<folder>/*.cpp linked with
# GoogleTest's main, registered with ctest test by test. Test programs see the
# tests' own headers (atoll_test_headers: fixtures shared between folders,
# named "tests/game/flow/FlowFixture.hpp") and, like any target, the headers
# of what they link.
function(atoll_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target atoll_${name}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} atoll_test_headers GTest::gmock GTest::gtest_main)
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
