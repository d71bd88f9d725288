# Runs `atoll --headless --screenshot FILE --frames N` with no display at all
# and checks that a 1280x720 PNG came out: headless opens no window.
file(REMOVE "${OUT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy
          "${ATOLL}" --headless --fast --frames 5 --data-dir "${DATA}" --screenshot "${OUT}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "atoll exited with ${rc}:\n${out}\n${err}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "no screenshot at ${OUT}:\n${err}")
endif()
file(READ "${OUT}" head LIMIT 24 HEX)
string(SUBSTRING "${head}" 0 16 signature)
string(SUBSTRING "${head}" 32 16 size)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${OUT} is not a PNG (${signature})")
endif()
if(NOT size STREQUAL "00000500000002d0")
  message(FATAL_ERROR "${OUT} is not 1280x720 (${size})")
endif()
message(STATUS "1 passed, 0 failed")
