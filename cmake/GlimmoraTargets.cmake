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
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  target_precompile_headers(${target} PRIVATE
    <QString> <QList> <QObject> <QHash> <QJsonObject> <QJsonArray> <QJsonValue> <QDateTime> <QUrl>
    <functional> <memory> <optional> <vector> <string>)
  glimmora_warnings(${target})
endfunction()

# glimmora_test(<folder> [SOURCES ...] [LINK ...] [LABELS ...] [X11])
# One GoogleTest binary per folder, from its *_test.cpp files; with X11, a
# second binary from its *_x11test.cpp files, labelled x11. Every test process
# gets a fresh HOME and XDG folders from the shared test main; X11 tests run
# on the display the test script provides, the others on Qt's offscreen platform.
function(glimmora_test folder)
  cmake_parse_arguments(ARG "X11" "" "SOURCES;LINK;LABELS" ${ARGN})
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
  set(labels ${folder} ${ARG_LABELS})
  if(ARG_X11)
    list(APPEND labels x11)
    set(env "GLIMMORA_TEST_X11=1")
  else()
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${folder} ENVIRONMENT "${env}" TIMEOUT 120)
  # A list in PROPERTIES loses its separators on the way into the generated test
  # file (and takes the properties after it with it), so the full list of
  # labels is set on the discovered tests afterwards.
  set(relabel "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
  file(WRITE "${relabel}" "if(DEFINED ${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${relabel}")
endfunction()
