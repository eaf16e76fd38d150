# Shared helpers for the per-folder libraries and test binaries.

function(glimmora_warnings target)
  # Unity builds make every .cpp an included file, where GCC would flag private
  # types of anonymous namespaces used by classes of that same file.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(GLIMMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# glimmora_shared_pch(<target> <owner> <links> <header>...)
# Every target of one kind reads the same precompiled header, made once by the
# small <owner> target: one per target would cost about 170 MB of disk and a
# few seconds of compiling each.
function(glimmora_shared_pch target owner links)
  if(NOT TARGET ${owner})
    set(stub ${PROJECT_BINARY_DIR}/${owner}.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "")
    endif()
    add_library(${owner} OBJECT ${stub})
    target_link_libraries(${owner} PRIVATE ${links})
    set_target_properties(${owner} PROPERTIES UNITY_BUILD OFF)
    target_precompile_headers(${owner} PRIVATE ${ARGN})
    glimmora_warnings(${owner})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# glimmora_library(<name> [DIRS dir...] [WIDGETS] [SOURCES ...] [LINK ...] [PRIVATE_LINK ...])
# Creates the static library glimmora_<name> from every .cpp and .h in DIRS
# (folders relative to the current one, "." by default) plus SOURCES, with src/
# as its include root. Only libraries marked WIDGETS may link Qt6::Widgets,
# directly or through another library: models, services and the platform layer
# stay free of widgets, and the build fails when one of them is not (see
# glimmora_check_layering). A folder with windows keeps them in a "widgets"
# sub-folder built as glimmora_<folder>_widgets.
function(glimmora_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "DIRS;SOURCES;LINK;PRIVATE_LINK" ${ARGN})
  set(target glimmora_${name})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    # Headers are listed too, so that moc always sees the Q_OBJECT classes.
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} STATIC ${sources} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  glimmora_shared_pch(${target} glimmora_pch Qt6::Core
    <QString> <QList> <QObject> <QHash> <QJsonObject> <QJsonArray> <QJsonValue> <QDateTime> <QUrl>
    <functional> <memory> <optional> <vector> <string>)
  glimmora_even_batches(${target} 32)
  set_target_properties(${target} PROPERTIES GLIMMORA_WIDGETS ${ARG_WIDGETS})
  list(GET ARG_DIRS 0 first_dir)
  glimmora_register_library(${target} ${first_dir})
  glimmora_warnings(${target})
endfunction()

# The folders of src/ from the bottom up, one layer an entry, the folders of a
# layer separated by spaces. A folder may be a sub-folder with a library of its
# own (the Studio's); a file belongs to the deepest folder listed above it. A
# library links the libraries of its own folder and of the layers below only,
# and a file includes headers of its own folder and of the layers below only:
# folders of one layer stay apart, and a folder missing here fails the
# configuration until it is given its place.
set(GLIMMORA_LAYERS
  "platform"
  "desktop artwork"
  "media Engine ui"
  "capture"
  "recording annotation"
  "shelf updates"
  "library"
  "studio/lanes"
  "studio/transcription"
  "studio/motion"
  "studio/document"
  "studio/look"
  "studio/exportsettings"
  "studio/render"
  "studio/export"
  "studio/model"
  "studio/timeline"
  "studio/canvas studio/inspector"
  "mascot studio"
  "settings"
  "app")

# glimmora_register_library(<target> [<dir>])
# Enters <target> in the layering checks, in the layer of the folder <dir>
# (relative to the CMakeLists.txt that makes it; "." by default) or of the
# nearest folder above it that GLIMMORA_LAYERS lists.
function(glimmora_register_library target)
  set(dir .)
  if(ARGC GREATER 1)
    set(dir ${ARGV1})
  endif()
  get_filename_component(full ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ABSOLUTE)
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/src ${full})
  set_target_properties(${target} PROPERTIES GLIMMORA_FOLDER "${path}")
  set_property(GLOBAL APPEND PROPERTY GLIMMORA_LIBRARIES ${target})
endfunction()

# Heavy back ends live in modules of their own, loaded at their first use
# rather than at every start (platform/PlatformModule.h). They are put where
# the installed layout has them (lib/glimmora beside bin); tests, which run
# from other folders, find them by the path the platform library is built with.
set(GLIMMORA_MODULE_DIR ${PROJECT_BINARY_DIR}/lib/glimmora)

# glimmora_module(<target> OWNER <library>... SOURCES ... [LINK ...])
# A module of the libraries <library>, which load it; building one of them
# builds the module, so that its tests find it. An owner may be made after the
# module: the dependencies are added once every folder is read. Folders are
# configured in name order, so this lives here rather than with the platform layer.
function(glimmora_module name)
  cmake_parse_arguments(ARG "" "" "OWNER;SOURCES;LINK" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${GLIMMORA_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden
    UNITY_BUILD OFF)
  glimmora_warnings(${name})
  glimmora_install_shipped(${name} lib/glimmora)
  foreach(owner IN LISTS ARG_OWNER)
    # A deferred call reads its variables when it runs: the names go in as text.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL add_dependencies [[${owner}]] [[${name}]])")
  endforeach()
endfunction()

# The libraries <target> names in its own link lists, aliases resolved.
function(glimmora_direct_links target out)
  set(links)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  set(found)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(TARGET ${link})
      get_target_property(aliased ${link} ALIASED_TARGET)
      if(aliased)
        set(link ${aliased})
      endif()
      list(APPEND found ${link})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The libraries a target links, directly or through others.
function(glimmora_link_closure target out)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    glimmora_direct_links(${current} links)
    list(APPEND pending ${links})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The folder of GLIMMORA_LAYERS that <path> (relative to src/) lies in: the
# deepest listed one that is <path> or holds it; empty when none is. Reads the
# rank_of_<folder> variables of the caller.
macro(glimmora_layer_folder path out)
  set(${out} "")
  set(_glimmora_candidate "${path}")
  while(NOT _glimmora_candidate STREQUAL "" AND NOT _glimmora_candidate STREQUAL ".")
    if(DEFINED rank_of_${_glimmora_candidate})
      set(${out} "${_glimmora_candidate}")
      break()
    endif()
    get_filename_component(_glimmora_candidate "${_glimmora_candidate}" DIRECTORY)
  endwhile()
endmacro()

# Fails the configuration, naming every offence, when a registered library
# sits in a folder of no layer of GLIMMORA_LAYERS, links a registered library
# of another folder that is not in a layer below its own, or has a source
# file that includes a header of such a folder. Includes are read as
# written ("folder/File.h" from src/); a bare name is the file's own folder.
function(glimmora_check_layer_order)
  set(rank 0)
  foreach(layer IN LISTS GLIMMORA_LAYERS)
    separate_arguments(folders UNIX_COMMAND "${layer}")
    foreach(folder IN LISTS folders)
      set(rank_of_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(src ${PROJECT_SOURCE_DIR}/src)
  get_property(libraries GLOBAL PROPERTY GLIMMORA_LIBRARIES)
  set(offences)
  foreach(library IN LISTS libraries)
    get_target_property(path ${library} GLIMMORA_FOLDER)
    glimmora_layer_folder("${path}" folder)
    if(folder STREQUAL "")
      list(APPEND offences "${library}: its folder ${path}/ has no place in GLIMMORA_LAYERS")
      continue()
    endif()
    set_target_properties(${library} PROPERTIES GLIMMORA_LAYER_FOLDER "${folder}")
  endforeach()
  foreach(library IN LISTS libraries)
    get_target_property(folder ${library} GLIMMORA_LAYER_FOLDER)
    if(NOT folder)
      continue()
    endif()
    glimmora_direct_links(${library} links)
    foreach(link IN LISTS links)
      get_target_property(other ${link} GLIMMORA_LAYER_FOLDER)
      if(NOT other OR other STREQUAL folder)
        continue()
      endif()
      if(NOT rank_of_${other} LESS rank_of_${folder})
        list(APPEND offences "${library} (${folder}/) links ${link} (${other}/), which is not in a layer below")
      endif()
    endforeach()
    get_target_property(sources ${library} SOURCES)
    get_target_property(source_dir ${library} SOURCE_DIR)
    if(NOT sources)
      set(sources)
    endif()
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE "${source}")
        set(source ${source_dir}/${source})
      endif()
      if(NOT source MATCHES "^${src}/" OR NOT EXISTS ${source})
        continue()
      endif()
      file(RELATIVE_PATH file ${src} ${source})
      get_filename_component(file_dir "${file}" DIRECTORY)
      glimmora_layer_folder("${file_dir}" file_folder)
      if(file_folder STREQUAL "")
        continue()
      endif()
      file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
        if(NOT EXISTS ${src}/${header})
          continue()
        endif()
        get_filename_component(header_dir "${header}" DIRECTORY)
        glimmora_layer_folder("${header_dir}" header_folder)
        if(header_folder STREQUAL file_folder)
          continue()
        endif()
        if(header_folder STREQUAL "")
          list(APPEND offences "${file} includes ${header}, whose folder has no place in GLIMMORA_LAYERS")
        elseif(NOT rank_of_${header_folder} LESS rank_of_${file_folder})
          list(APPEND offences "${file} (${file_folder}/) includes ${header} (${header_folder}/), which is not in a layer below")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(offences)
    list(JOIN offences "\n  " listed)
    message(FATAL_ERROR "Libraries linked or headers included against the layer order of GLIMMORA_LAYERS:\n  ${listed}")
  endif()
endfunction()

# Fails the configuration when a library not marked WIDGETS links Qt6::Widgets,
# or when a library links above its layer (glimmora_check_layer_order).
function(glimmora_check_layering)
  glimmora_check_layer_order()
  get_property(libraries GLOBAL PROPERTY GLIMMORA_LIBRARIES)
  get_target_property(widgets Qt6::Widgets ALIASED_TARGET)
  if(NOT widgets)
    set(widgets Qt6::Widgets)
  endif()
  foreach(library IN LISTS libraries)
    get_target_property(allowed ${library} GLIMMORA_WIDGETS)
    if(allowed)
      continue()
    endif()
    glimmora_link_closure(${library} closure)
    if(widgets IN_LIST closure OR Qt6::Widgets IN_LIST closure)
      message(FATAL_ERROR "${library} links Qt6::Widgets: widgets belong in a library marked WIDGETS")
    endif()
  endforeach()
endfunction()

# glimmora_even_batches(<target> <most>)
# Splits the target's unity build into as few batches of at most <most> files
# as will do, all of one size. A test batch spends a good third of its time on
# the headers and the templates every batch instantiates again, so on two cores
# fewer, larger batches cost less in all (two batches of 16 test files take a
# fifth more processor time than the one batch of their 32, at 1.7 GB; the
# libraries' batches gain about as much); even sizes leave no small last batch
# to pay that again for a few files.
function(glimmora_even_batches target most)
  get_target_property(files ${target} SOURCES)
  list(FILTER files INCLUDE REGEX "\\.cpp$")
  list(LENGTH files count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR batches "(${count} + ${most} - 1) / ${most}")
  math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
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
  glimmora_even_batches(${target} 32)
  target_link_libraries(${target} PRIVATE glimmora_testsupport ${ARG_LINK} GTest::gmock)
  glimmora_shared_pch(${target} glimmora_test_pch "GTest::gmock;Qt6::Gui"
    <gtest/gtest.h> <gmock/gmock.h>
    <QString> <QList> <QObject> <QHash> <QImage> <QJsonObject> <QJsonArray> <QJsonValue> <QDateTime> <QUrl>
    <functional> <memory> <optional> <vector> <string>)
  glimmora_warnings(${target})
  # One label per test: ctest's -L takes a regular expression, so "<folder>_x11"
  # answers both to -L <folder> and to -L x11.
  set(labels ${folder})
  set(resources)
  if(ARG_X11)
    set(labels ${folder}_x11)
    set(env "GLIMMORA_TEST_X11=1")
    # One X server of the test command's each (see tests/support/TestMain.cpp);
    # without a resource file, ctest ignores this and the test keeps DISPLAY.
    set(resources RESOURCE_GROUPS displays:1)
  else()
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 120 ${resources})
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
