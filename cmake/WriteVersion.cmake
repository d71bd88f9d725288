# cmake -DSOURCE_DIR=... -DOUTPUT=... -DATOLL_VERSION=... -P WriteVersion.cmake
#
# Writes the version header of the programs. Run at every build, so a commit
# shows in the version without configuring again; the header is rewritten
# only when its text changes, so an unchanged version rebuilds nothing.
set(ATOLL_GIT_DESCRIPTION "")
find_program(GIT git)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND ${GIT} -C "${SOURCE_DIR}" describe --tags --always --dirty
                  OUTPUT_VARIABLE description OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0)
    # Only what a tag name and a hash are made of goes into the string literal.
    string(REGEX REPLACE "[^A-Za-z0-9._+-]" "" ATOLL_GIT_DESCRIPTION "${description}")
  endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildVersion.hpp.in ${OUTPUT} @ONLY)
