# Fails when one of PROGRAMS maps one of FFmpeg's libraries at its start:
# movies are read and written by modules loaded at their first use.
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE linked ERROR_VARIABLE problem RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd ${program} failed: ${problem}")
  endif()
  string(REGEX MATCHALL "lib(avformat|avcodec|avutil|avfilter|avdevice|swscale|swresample|postproc)[.][^ ]*" found "${linked}")
  list(REMOVE_DUPLICATES found)
  if(found)
    message(FATAL_ERROR "${program} maps ${found} at its start")
  endif()
endforeach()
