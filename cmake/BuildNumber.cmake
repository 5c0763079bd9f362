# Writes the build number asset: the number of commits reachable from HEAD of the sources.
#   cmake -DGIT=<git> -DSOURCE_DIR=<sources> -DOUTPUT=<file> -P BuildNumber.cmake
# The file is only rewritten when the number changed, so an unchanged build stays unchanged. Without
# a repository there is no number to give: the file is removed and the game says it has none.
if(NOT GIT)
  message(WARNING "BuildNumber.cmake: git was not found; the build has no build number")
  file(REMOVE "${OUTPUT}")
  return()
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-list --count HEAD
                RESULT_VARIABLE status OUTPUT_VARIABLE count ERROR_VARIABLE error
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT count MATCHES "^[0-9]+$")
  message(WARNING "BuildNumber.cmake: no commit count from ${SOURCE_DIR} (${error}); the build has no build number")
  file(REMOVE "${OUTPUT}")
  return()
endif()
set(content "{\n  \"kind\": \"asset\",\n  \"type\": \"BuildNumberContainer\",\n  \"fields\": {\n    \"_buildNumber\": ${count}\n  }\n}\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
