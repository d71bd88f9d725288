# Included by RunScenario.cmake after the end-of-run check: the dumps a
# scenario writes on its way (`dump STEP.json` in its script) are checked the
# same way. Every sibling <name>.<STEP>.expect.json is checked against
# <WORK>/<STEP>.json or, when the script wrote a series instead
# (`dump STEP-1.json`, `dump STEP-2.json`, ...), against each of them: one
# expectation for many moments of a long run. An expectation whose dump the
# script never wrote fails the scenario.
string(REGEX REPLACE "\\.script$" "" step_stem "${SCRIPT}")
get_filename_component(step_scenario "${step_stem}" NAME)
file(GLOB step_expects "${step_stem}.*.expect.json")
list(SORT step_expects)
foreach(step_expect ${step_expects})
  get_filename_component(step_expect_name "${step_expect}" NAME)
  string(LENGTH "${step_scenario}." step_prefix)
  string(LENGTH "${step_expect_name}" step_length)
  math(EXPR step_name_length "${step_length} - ${step_prefix} - 12") # ".expect.json"
  string(SUBSTRING "${step_expect_name}" ${step_prefix} ${step_name_length} step)
  if(EXISTS "${WORK}/${step}.json")
    set(step_dumps "${WORK}/${step}.json")
  else()
    file(GLOB step_dumps "${WORK}/${step}-*.json")
    list(SORT step_dumps)
  endif()
  if(NOT step_dumps)
    message(FATAL_ERROR "${step_expect_name}: the script wrote no ${step}.json (nor ${step}-*.json)\n(the game's log)\n${err}")
  endif()
  foreach(step_dump ${step_dumps})
    execute_process(COMMAND "${CHECK}" "${step_dump}" "${step_expect}"
      RESULT_VARIABLE step_rc OUTPUT_VARIABLE step_out ERROR_VARIABLE step_checked)
    get_filename_component(step_dump_name "${step_dump}" NAME)
    if(NOT step_rc EQUAL 0)
      message(FATAL_ERROR "${step_dump_name} does not hold what ${step_expect_name} expects:\n${step_checked}\n(the game's log)\n${err}")
    endif()
    message(STATUS "${step_dump_name}: ${step_out}")
  endforeach()
endforeach()
