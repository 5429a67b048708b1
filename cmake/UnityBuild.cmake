# Unity builds: each target compiles its sources in batches, one compiler run per batch, which
# takes about a third of the CPU time. Included before the targets are made. Sources that define
# the same file-local helper name as another source of their target cannot share a batch; they
# are named in zr3_sources_apart() once the targets are made, and compiled one by one.
option(ZR3_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(CMAKE_UNITY_BUILD ${ZR3_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

# zr3_sources_apart(TARGET [FILE_NAME...]): the target's sources with these file names (wherever
# they lie) are compiled one by one; with no file name, all of the target's sources are.
function(zr3_sources_apart target)
  if(NOT TARGET ${target})
    return()
  endif()
  if(ARGC EQUAL 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(directory ${target} SOURCE_DIR)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME)
    if(name IN_LIST ARGN)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${directory})
      set_source_files_properties(${path} DIRECTORY ${directory} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
