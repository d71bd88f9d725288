# Runs one scenario: the script, copied into its own work folder (so its
# outputs and a failure dump stay in the build tree), played headless by the
# real game, then its end-of-run dump checked against the expected values.
#   -DATOLL=... -DCHECK=... -DFIXTURE=... -DSCRIPT=<name>.script -DEXPECT=<name>.expect.json -DWORK=<folder>
#   [-DVARIANT_ARGS="..."]
# A sibling <name>.args holds more arguments for the game, if the scenario
# needs them (--developer, --sign-in anonymous, ...). The checks may name the
# dumps the script wrote on its way (`dump step.json`), which land in <folder>
# beside the end dump (see DumpCheck.hpp).
set(extra)
string(REGEX REPLACE "\\.script$" ".args" args_file "${SCRIPT}")
if(EXISTS "${args_file}")
  file(READ "${args_file}" args_text)
  string(STRIP "${args_text}" args_text)
  separate_arguments(extra UNIX_COMMAND "${args_text}")
endif()
# A variant's own arguments (RunScenario is run once per line of a
# <name>.variants file) come after them.
if(DEFINED VARIANT_ARGS AND NOT VARIANT_ARGS STREQUAL "")
  separate_arguments(variant_extra UNIX_COMMAND "${VARIANT_ARGS}")
  list(APPEND extra ${variant_extra})
endif()
# Frames of 0.05 s unless the scenario names its own.
set(frame_time --dt 0.05)
list(FIND extra "--dt" named_frame_time)
if(NOT named_frame_time EQUAL -1)
  set(frame_time)
endif()
# A sibling <name>.env holds environment settings for the game, one
# NAME=VALUE a line (LC_ALL=ja_JP.UTF-8: a Japanese device).
set(env_settings)
string(REGEX REPLACE "\\.script$" ".env" env_file "${SCRIPT}")
if(EXISTS "${env_file}")
  file(STRINGS "${env_file}" env_settings REGEX "=")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(name "${SCRIPT}" NAME)
file(COPY "${SCRIPT}" DESTINATION "${WORK}")
# A sibling <name>.setup.script is played first on the same data folder: a
# first run (it signs in, so the player exists; it may bind a wallet the
# scenario then finds after the restart). A sibling <name>.store.json then
# changes the stored player before the scenario plays (a tile at the highest
# level, a full quota, a mailbox of messages): atoll_store_fixture applies the
# changes between the two runs, and the scenario signs in again as the same
# player. The setup's own dumps land in <folder> too.
string(REGEX REPLACE "\\.script$" ".store.json" store_file "${SCRIPT}")
string(REGEX REPLACE "\\.script$" ".setup.script" setup_file "${SCRIPT}")
if(EXISTS "${store_file}" AND NOT EXISTS "${setup_file}")
  message(FATAL_ERROR "${store_file} needs ${setup_file} to sign in first")
endif()
if(EXISTS "${setup_file}")
  get_filename_component(setup_name "${setup_file}" NAME)
  file(COPY "${setup_file}" DESTINATION "${WORK}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy
            ${env_settings} "${ATOLL}" --headless --fast ${frame_time} --data-dir "${WORK}/data" --script "${setup_name}"
            ${extra}
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "atoll exited with ${rc} in ${setup_name}:\n${out}\n${err}")
  endif()
endif()
if(EXISTS "${store_file}")
  execute_process(COMMAND "${FIXTURE}" "${WORK}/data" "${store_file}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "atoll_store_fixture exited with ${rc}:\n${out}\n${err}")
  endif()
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy
          ${env_settings} "${ATOLL}" --headless --fast ${frame_time} --data-dir "${WORK}/data" --script "${name}"
          --dump-state "${WORK}/dump.json" ${extra}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "atoll exited with ${rc}:\n${out}\n${err}")
endif()
execute_process(COMMAND "${CHECK}" "${WORK}/dump.json" "${EXPECT}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE checked)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the dump does not hold what ${EXPECT} expects:\n${checked}\n(the game's log)\n${err}")
endif()
message(STATUS "${out}")
