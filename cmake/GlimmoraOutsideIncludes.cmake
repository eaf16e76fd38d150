# Outside libraries of the window system, the sound server, threading and the
# session bus are called from src/platform, src/media and src/tools only, and
# composed in src/app; OpenCV and dlib from the image module (src/imageops)
# only. FFmpeg, Tesseract, V4L2, libsodium, libarchive and ICU are called from
# src/platform and src/media/libav only, and from the helper tools, which link
# none of our libraries (the root helper links libsodium alone). Every other
# folder reaches them through those.
#
# glimmora_check_outside_includes(<source root> <result variable>)
# Sets the variable to the offending "file: include" lines under the root.
# Run as a script (cmake -DSOURCE_ROOT=<dir> -P this file), it fails naming them.

set(GLIMMORA_OUTSIDE_INCLUDE_PATTERN
  "^[ \t]*#[ \t]*include[ \t]*[<\"](xcb/|X11/|xkbcommon/|pulse/|omp\\.h|QDBus|QtDBus/|dbus/|opencv2/|dlib/)")
set(GLIMMORA_OUTSIDE_INCLUDE_ROOMS "^(platform|media|tools|app|imageops)/")
set(GLIMMORA_SEALED_INCLUDE_PATTERN
  "^[ \t]*#[ \t]*include[ \t]*[<\"](libavcodec/|libavformat/|libavutil/|libavfilter/|libavdevice/|libswscale/|libswresample/|libpostproc/|tesseract/|leptonica/|linux/videodev2\\.h|sodium\\.h|sodium/|archive\\.h|archive_entry\\.h|unicode/)")
set(GLIMMORA_SEALED_INCLUDE_ROOMS "^(platform|media/libav|tools)/")

function(glimmora_check_outside_includes root result)
  file(GLOB_RECURSE files RELATIVE ${root} ${root}/*.cpp ${root}/*.h ${root}/*.hpp ${root}/*.cc)
  list(SORT files)
  set(offences)
  foreach(file IN LISTS files)
    set(lines)
    if(NOT file MATCHES "${GLIMMORA_OUTSIDE_INCLUDE_ROOMS}")
      file(STRINGS ${root}/${file} lines REGEX "${GLIMMORA_OUTSIDE_INCLUDE_PATTERN}")
    endif()
    if(NOT file MATCHES "${GLIMMORA_SEALED_INCLUDE_ROOMS}")
      file(STRINGS ${root}/${file} sealed REGEX "${GLIMMORA_SEALED_INCLUDE_PATTERN}")
      list(APPEND lines ${sealed})
    endif()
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
    message(FATAL_ERROR "Outside libraries included beside the rooms that may call them:\n  ${listed}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  glimmora_require_no_outside_includes(${SOURCE_ROOT})
endif()
