# The one version of every program: the project's version in the top
# CMakeLists.txt, with `git describe` when built from a checkout, written into
# one header (app/BuildVersion.hpp in the build tree) that only
# app/ProgramOptions.cpp includes.
set(ATOLL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(ATOLL_VERSION_HEADER ${ATOLL_GENERATED_DIR}/app/BuildVersion.hpp)
add_custom_target(atoll_version_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${ATOLL_VERSION_HEADER}
          -DATOLL_VERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/WriteVersion.cmake
  BYPRODUCTS ${ATOLL_VERSION_HEADER}
  VERBATIM)
