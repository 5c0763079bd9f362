# Jumbo builds. Nine lines in ten of every translation unit are headers it shares with its neighbours
# (the standard library, the JSON library, glm), so a target's sources are compiled a folder at a
# time: all the .cpp files of one folder in one translation unit, each header parsed once per folder.
# The rule this sets: a name local to a .cpp file (in an anonymous namespace, or `static`) is unique
# within its folder, and a using-directive at file scope reaches the files after it in that folder.
# A file that instantiates a single-header library's implementation is marked
# SKIP_UNITY_BUILD_INCLUSION and builds alone. -DNIGHTFARM_UNITY=OFF builds file by file.
function(nightfarm_unity_by_folder target)
  if(NOT NIGHTFARM_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    cmake_path(GET source PARENT_PATH folder)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    string(REPLACE "/" "_" group "${folder}")
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
