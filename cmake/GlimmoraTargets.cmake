# Shared helpers for the per-folder libraries and test binaries.

function(glimmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(GLIMMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# glimmora_library(<folder> [SOURCES ...] [LINK ...] [PRIVATE_LINK ...])
# Creates the static library glimmora_<folder> from every .cpp of the folder
# (plus SOURCES), with src/ as its include root.
function(glimmora_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;PRIVATE_LINK" ${ARGN})
  set(target glimmora_${folder})
  # Headers are listed too, so that moc always sees the Q_OBJECT classes.
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  target_precompile_headers(${target} PRIVATE
    <QString> <QList> <QObject> <QHash> <QJsonObject> <QJsonArray> <QJsonValue> <QDateTime> <QUrl>
    <functional> <memory> <optional> <vector> <string>)
  glimmora_warnings(${target})
endfunction()

# glimmora_test(<folder> [SOURCES ...] [LINK ...] [X11])
# One GoogleTest binary per folder, from its *_test.cpp files; with X11, a
# second binary from its *_x11test.cpp files, labelled <folder>_x11. Every test process
# gets a fresh HOME and XDG folders from the shared test main; X11 tests run
# on the display the test script provides, the others on Qt's offscreen platform.
function(glimmora_test folder)
  cmake_parse_arguments(ARG "X11" "" "SOURCES;LINK" ${ARGN})
  set(target ${folder}_test)
  if(ARG_X11)
    set(target ${folder}_x11_test)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_x11test.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  if(NOT sources AND NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${target} ${sources} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE glimmora_testsupport ${ARG_LINK} GTest::gmock)
  glimmora_warnings(${target})
  # One label per test: ctest's -L takes a regular expression, so "<folder>_x11"
  # answers both to -L <folder> and to -L x11.
  set(labels ${folder})
  if(ARG_X11)
    set(labels ${folder}_x11)
    set(env "GLIMMORA_TEST_X11=1")
  else()
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 120)
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# so that a folder joins the build as soon as it has one.
function(glimmora_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
