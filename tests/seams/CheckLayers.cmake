# Configures the fixture project of a tree that breaks the layer order: it must
# fail, name every offence with both libraries or the file and its include, and
# none of the allowed links and includes.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK} -DGLIMMORA_CMAKE_DIR=${CMAKE_DIR}
  RESULT_VARIABLE status ERROR_VARIABLE output OUTPUT_VARIABLE ignored)
file(REMOVE_RECURSE ${WORK})
string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that links above its layers")
endif()
foreach(expected
    "glimmora_mid (mid/) links glimmora_top_widgets (top/)"
    "glimmora_mid (mid/) links glimmora_side (side/)"
    "glimmora_stray: its folder stray/ has no place"
    "mid/Mid.cpp (mid/) includes top/Top.h (top/)"
    "mid/Mid.cpp (mid/) includes top/deep/Deep.h (top/deep/)"
    "mid/Mid.cpp (mid/) includes side/Side.h (side/)"
    "top/Top.h (top/) includes top/deep/Deep.h (top/deep/)")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not named: ${expected}\n--- output:\n${output}")
  endif()
endforeach()
foreach(allowed "glimmora_base (base/) links" "glimmora_side (side/) links" "glimmora_top (top/) links"
    "glimmora_top_widgets (top/) links" "glimmora_deep (top/deep/) links" "links glimmora_base" "Outside::Thing"
    "includes base/Base.h" "includes top/inner/Inner.h" "Deep.h (top/deep/) includes top/Top.h" "Deep.h (top/deep/) includes mid/Mid.h" "Made.h")
  string(FIND "${output}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "named although allowed: ${allowed}\n--- output:\n${output}")
  endif()
endforeach()
