# Runs the outside-include check on the fixture tree: it must fail and name
# every offending include, and none in the rooms that may hold them.
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE status ERROR_VARIABLE output OUTPUT_VARIABLE ignored)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with outside includes")
endif()
foreach(expected
    "recording/Bad.cpp: #include <xcb/xcb.h>"
    "settings/Sound.h: #  include \"pulse/pulseaudio.h\""
    "library/Threads.cpp: #include <omp.h>"
    "library/Threads.cpp: #include <QtDBus/QDBusConnection>"
    "capture/Keys.cpp: #include <X11/keysym.h>"
    "capture/Keys.cpp: #include<xkbcommon/xkbcommon.h>"
    "capture/Keys.cpp: #include <QDBusMessage>"
    "studio/Blur.cpp: #include <opencv2/imgproc.hpp>"
    "studio/Blur.cpp: #include <dlib/image_processing.h>"
    "studio/Blur.cpp: #include <libswscale/swscale.h>"
    "media/Reader.cpp: #include <libavformat/avformat.h>"
    "capture/Keys.cpp: #include <linux/videodev2.h>"
    "library/Threads.cpp: #include <archive.h>"
    "library/Threads.cpp: #include <tesseract/baseapi.h>"
    "settings/Sound.h: #include <unicode/coll.h>"
    "recording/Bad.cpp: #include <sodium.h>")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not named: ${expected}\n--- output:\n${output}")
  endif()
endforeach()
foreach(allowed "Quiet.cpp" "platform/Fine.cpp" "app/Root.cpp" "imageops/Ops.cpp" "media/libav/Codec.cpp"
    "tools/Helper.cpp")
  string(FIND "${output}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "named although allowed: ${allowed}\n--- output:\n${output}")
  endif()
endforeach()
