# Plays the game headless twice and checks that the second run is the first one again: the same world
# digest after every frame (--frame-hashes) and the same save file apart from its "_timestamp".
#   cmake -DNIGHTFARM=<exe> -DRUN_DIR=<dir> -DSECONDS=<s> -DSEED=<n> -DINPUT=<file> -P ExpectSameRun.cmake
#       both runs play the input file INPUT;
#   cmake ... -DFIRST_ARGS=<arguments> -P ExpectSameRun.cmake
#       the first run is played with FIRST_ARGS (a list) and records its input (--record); the second
#       plays that recording.
foreach(required NIGHTFARM RUN_DIR SECONDS SEED)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ExpectSameRun.cmake: ${required} is not given")
  endif()
endforeach()
file(REMOVE_RECURSE "${RUN_DIR}")
file(MAKE_DIRECTORY "${RUN_DIR}")
set(recording "${RUN_DIR}/recording.txt")

function(play name)
  execute_process(COMMAND "${NIGHTFARM}" --headless --seconds ${SECONDS} --seed ${SEED}
                          --data-dir "${RUN_DIR}/${name}" --frame-hashes "${RUN_DIR}/${name}.hashes" ${ARGN}
                  RESULT_VARIABLE exit_code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT exit_code STREQUAL "0")
    message(FATAL_ERROR "run ${name} ended with ${exit_code}: ${ARGN}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

# The save file as text, its "_timestamp" member cut out.
function(read_save name out_var)
  file(READ "${RUN_DIR}/${name}/SaveData" save)
  string(REGEX REPLACE "\"_timestamp\":\"[^\"]*\"" "" save "${save}")
  set(${out_var} "${save}" PARENT_SCOPE)
endfunction()

if(DEFINED INPUT)
  set(first_input "${INPUT}")
  play(first --input "${INPUT}")
else()
  set(first_input "${recording}")
  play(first ${FIRST_ARGS} --record "${recording}")
  file(STRINGS "${recording}" events REGEX "^[0-9]")
  list(LENGTH events event_count)
  if(event_count EQUAL 0)
    message(FATAL_ERROR "the first run recorded no input: ${recording}")
  endif()
endif()
play(second --input "${first_input}")

file(STRINGS "${RUN_DIR}/first.hashes" first_hashes)
file(STRINGS "${RUN_DIR}/second.hashes" second_hashes)
list(LENGTH first_hashes frames)
if(frames EQUAL 0)
  message(FATAL_ERROR "the first run wrote no frame digests")
endif()
foreach(line IN ZIP_LISTS first_hashes second_hashes)
  if(NOT line_0 STREQUAL line_1)
    message(FATAL_ERROR "the runs part at frame digest \"${line_0}\" against \"${line_1}\" (${RUN_DIR})")
  endif()
endforeach()
read_save(first first_save)
read_save(second second_save)
if(NOT first_save STREQUAL second_save)
  message(FATAL_ERROR "the save files differ:\n${first_save}\n${second_save}")
endif()
message(STATUS "${frames} frames the same, and the same save")
