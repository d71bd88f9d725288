# Every third-party library comes from a Debian package (scripts/setup).
# Nothing is vendored and nothing is downloaded at build time.
set(ATOLL_ROOT ${CMAKE_SOURCE_DIR})
set(ATOLL_WARNINGS -Wall -Wextra)
if(ATOLL_WERROR)
  list(APPEND ATOLL_WARNINGS -Werror)
  # Boost.Asio's handler blocks use std::atomic_thread_fence, which
  # ThreadSanitizer does not follow; GCC warns of it in every file that
  # includes Asio. The fence is Boost's, not ours: it stays a warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=thread")
    list(APPEND ATOLL_WARNINGS -Wno-error=tsan)
  endif()
endif()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(simdjson CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(tomlplusplus CONFIG REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
# Boost.Beast and Asio are header-only: the headers package is enough.
find_package(Boost 1.74 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
# The version file of Debian's SDL2_image is broken: ask for no version.
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Thai word breaking for line wrapping (its dictionary comes with libthai-data).
pkg_check_modules(LIBTHAI REQUIRED IMPORTED_TARGET libthai)
# Debian ships cpp-httplib split into a compiled library; its defines matter for ABI.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
# The PostgreSQL client library of atoll-server's shared store (libpq-dev).
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
if(NOT TARGET Recast::Detour)
  add_library(Recast::Detour INTERFACE IMPORTED)
  target_include_directories(Recast::Detour INTERFACE ${RECAST_INCLUDE_DIR})
  target_link_libraries(Recast::Detour INTERFACE ${RECAST_LIBRARY} ${DETOUR_LIBRARY})
endif()

if(ATOLL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ATOLL_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
