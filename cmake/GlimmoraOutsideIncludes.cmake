# Outside libraries of the window system, the sound server, threading and the
# session bus are called from src/platform, src/media and src/tools only, and
# composed in src/app; OpenCV and dlib from the image module (src/imageops)
# only. Every other folder reaches them through those.
#
# glimmora_check_outside_includes(<source root> <result variable>)
# Sets the variable to the offending "file: include" lines under the root.
# Run as a script (cmake -DSOURCE_ROOT=<dir> -P this file), it fails naming them.

set(GLIMMORA_OUTSIDE_INCLUDE_PATTERN
  "^[ \t]*#[ \t]*include[ \t]*[<\"](xcb/|X11/|xkbcommon/|pulse/|omp\\.h|QDBus|QtDBus/|dbus/|opencv2/|dlib/)")
set(GLIMMORA_OUTSIDE_INCLUDE_ROOMS "^(platform|media|tools|app|imageops)/")

function(glimmora_check_outside_includes root result)
  file(GLOB_RECURSE files RELATIVE ${root} ${root}/*.cpp ${root}/*.h ${root}/*.hpp ${root}/*.cc)
  list(SORT files)
  set(offences)
  foreach(file IN LISTS files)
    if(file MATCHES "${GLIMMORA_OUTSIDE_INCLUDE_ROOMS}")
      continue()
    endif()
    file(STRINGS ${root}/${file} lines REGEX "${GLIMMORA_OUTSIDE_INCLUDE_PATTERN}")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      list(APPEND offences "${file}: ${line}")
    endforeach()
  endforeach()
  set(${result} ${offences} PARENT_SCOPE)
endfunction()

function(glimmora_require_no_outside_includes root)
  glimmora_check_outside_includes(${root} offences)
  if(offences)
    list(JOIN offences "\n  " listed)
    message(FATAL_ERROR "Outside libraries included beside platform/, media/, tools/, app/ and imageops/:\n  ${listed}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  glimmora_require_no_outside_includes(${SOURCE_ROOT})
endif()
