# The bot plays the game headless for a long stretch, then the run is judged:
#   cmake -DGAME=<nightfarm> -DDATA_DIR=<dir> -DMINUTES=<n> [-DRSS_FROM=<minute>] -P Soak.cmake
# No error line in the run's log; with RSS_FROM, the memory the process holds at its last minute is
# within 5 % of what it held at minute RSS_FROM; the save file verifies; and a new start of the game on
# that save resumes at the level and the lesson the long run stopped at.
file(REMOVE_RECURSE "${DATA_DIR}")
math(EXPR seconds "${MINUTES} * 60")
set(log_file "${DATA_DIR}/nightfarm.log")

function(run_game what)
  execute_process(COMMAND "${GAME}" --headless --autoplay --seed 11 --data-dir "${DATA_DIR}" ${ARGN}
                  RESULT_VARIABLE exit_code OUTPUT_QUIET ERROR_VARIABLE err)
  file(READ "${log_file}" log)
  if(NOT exit_code EQUAL 0)
    string(REGEX MATCHALL "\\[error\\][^\n]*" errors "${log}")
    message(FATAL_ERROR "the ${what} ended with exit code ${exit_code}: ${errors}")
  endif()
  set(log "${log}" PARENT_SCOPE)
endfunction()

# Level and lessons of a "bot: <what> at level L, lessons done S of T, ..." line.
function(bot_position log what out)
  string(REGEX MATCH "bot: ${what} at level ([0-9]+), lessons done ([0-9]+)" found "${log}")
  if(NOT found)
    message(FATAL_ERROR "no \"bot: ${what}\" line in the log")
  endif()
  set(${out} "level ${CMAKE_MATCH_1}, lessons ${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

function(rss_at log minute out)
  string(REGEX MATCH "bot: minute ${minute} [^\n]* rss ([0-9]+) kB" found "${log}")
  if(NOT found)
    message(FATAL_ERROR "no memory figure for minute ${minute} in the log")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

run_game("long run" --seconds ${seconds})
string(REGEX MATCHALL "\\[error\\][^\n]*" errors "${log}")
if(errors)
  message(FATAL_ERROR "the long run logged errors: ${errors}")
endif()
bot_position("${log}" "stopped" stopped)
if(DEFINED RSS_FROM)
  rss_at("${log}" ${RSS_FROM} early)
  rss_at("${log}" ${MINUTES} late)
  math(EXPR growth "(${late} - ${early}) * 1000 / ${early}")
  message(STATUS "memory at minute ${RSS_FROM}: ${early} kB, at minute ${MINUTES}: ${late} kB")
  if(growth GREATER 50 OR growth LESS -50)
    message(FATAL_ERROR "the memory held went from ${early} kB at minute ${RSS_FROM} to ${late} kB at minute "
                        "${MINUTES}, more than 5 %")
  endif()
endif()

execute_process(COMMAND "${GAME}" save verify --data-dir "${DATA_DIR}" RESULT_VARIABLE verify_exit
                OUTPUT_VARIABLE verdict)
if(NOT verify_exit EQUAL 0)
  message(FATAL_ERROR "the save file does not verify: ${verdict}")
endif()

run_game("restart" --seconds 3)
bot_position("${log}" "playing" resumed)
if(NOT resumed STREQUAL stopped)
  message(FATAL_ERROR "the long run stopped at ${stopped}, the restart resumed at ${resumed}")
endif()
message(STATUS "stopped and resumed at ${stopped}")
