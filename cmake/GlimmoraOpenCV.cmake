# OpenCV's core and imgproc packages come without a CMake or pkg-config
# description, so they are found by hand, for the image module (src/imageops),
# which alone links Glimmora::OpenCV.
include_guard(GLOBAL)
find_path(GLIMMORA_OPENCV_INCLUDE_DIR opencv2/core.hpp PATHS /usr/include/opencv4 REQUIRED NO_DEFAULT_PATH)
find_library(GLIMMORA_OPENCV_CORE opencv_core REQUIRED)
find_library(GLIMMORA_OPENCV_IMGPROC opencv_imgproc REQUIRED)
add_library(Glimmora::OpenCV INTERFACE IMPORTED GLOBAL)
target_include_directories(Glimmora::OpenCV SYSTEM INTERFACE ${GLIMMORA_OPENCV_INCLUDE_DIR})
target_link_libraries(Glimmora::OpenCV INTERFACE ${GLIMMORA_OPENCV_IMGPROC} ${GLIMMORA_OPENCV_CORE})
