# Jumbo builds. Nine lines in ten of every translation unit are headers it shares with its neighbours
# (the standard library, the JSON library, glm, the test frameworks), and every inline function and
# template those headers instantiate is compiled again in each unit that uses it. So a target's sources
# are compiled in a few large translation units: its folders, in path order, are cut into GROUPS runs
# of about equal file count (all of one folder always in one run), each run one translation unit.
# The rule this sets: a name local to a .cpp file (in an anonymous namespace, or `static`) is unique
# within its target, and a using-directive at file scope reaches the files after it in its run.
# A file that instantiates a single-header library's implementation is marked
# SKIP_UNITY_BUILD_INCLUSION and builds alone. -DNIGHTFARM_UNITY=OFF builds file by file.
#   nightfarm_unity_by_folder(target [GROUPS n])   n defaults to 1
function(nightfarm_unity_by_folder target)
  if(NOT NIGHTFARM_UNITY)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 unity "" "GROUPS" "")
  if(NOT unity_GROUPS)
    set(unity_GROUPS 1)
  endif()
  get_target_property(sources ${target} SOURCES)
  set(folders "")
  foreach(source IN LISTS sources)
    cmake_path(GET source PARENT_PATH folder)
    list(APPEND folders "${folder}")
  endforeach()
  list(LENGTH sources total)
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  # A folder goes to the run in which its first file falls when the files are laid end to end.
  set(before 0)
  foreach(folder IN LISTS folders)
    math(EXPR run "${before} * ${unity_GROUPS} / ${total}")
    foreach(source IN LISTS sources)
      cmake_path(GET source PARENT_PATH source_folder)
      if(source_folder STREQUAL folder)
        set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${target}_${run})
        math(EXPR before "${before} + 1")
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
