# cmake -DBUILD_DIR=... -DOUTPUT_DIR=... -DVERSION=... -P CheckPackage.cmake
# Packs this build as a release is packed (stripped, its debug information
# split off) with a quick compression, reads what the package says and holds,
# and runs Debian's checks on it: lintian, desktop-file-validate and
# appstreamcli on the installed desktop entry and AppStream description.
set(tools)
foreach(tool lintian desktop-file-validate appstreamcli dpkg-deb readelf)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    list(APPEND tools ${tool})
  endif()
endforeach()
if(tools)
  # Matched by the test's SKIP_REGULAR_EXPRESSION.
  message(STATUS "SKIPPED: not installed: ${tools} (scripts/test-packages.txt lists them)")
  return()
endif()

file(REMOVE_RECURSE ${OUTPUT_DIR})
execute_process(
  COMMAND cpack --config ${BUILD_DIR}/CPackConfig.cmake -G DEB -B ${OUTPUT_DIR}
          -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip
  RESULT_VARIABLE packed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages ${OUTPUT_DIR}/glimmora_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Expected one package in ${OUTPUT_DIR}, found: ${packages}")
endif()
file(GLOB debug_packages ${OUTPUT_DIR}/glimmora-dbgsym_*.ddeb)
list(LENGTH debug_packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Expected the debug information in one glimmora-dbgsym package, found: ${debug_packages}")
endif()

execute_process(COMMAND dpkg-deb --info ${packages} OUTPUT_VARIABLE info RESULT_VARIABLE read)
execute_process(COMMAND dpkg-deb --contents ${packages} OUTPUT_VARIABLE contents)
if(NOT read EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot read ${packages}")
endif()
message(STATUS "${info}")

function(expect text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "The package lacks ${what} (${pattern})")
  endif()
endfunction()

expect("${info}" "\n Package: glimmora\n" "its name")
expect("${info}" "\n Version: ${VERSION}\n" "its version")
string(REGEX MATCH "\n Depends: [^\n]*" depends "${info}")
# Shared libraries, found by dpkg-shlibdeps.
foreach(library libqt6core6 libqt6widgets6 libqt6network6 libsodium23 libavcodec59 libpulse0 libxcb1 libtesseract5)
  expect("${depends}" "[ ,]${library}[ ,(\n]|[ ,]${library}$" "the dependency ${library}")
endforeach()
# Run-time packages marked in scripts/packages.txt.
foreach(package tesseract-ocr-eng pocketsphinx-en-us qt6-qpa-plugins qt6-image-formats-plugins sound-theme-freedesktop)
  expect("${depends}" "[ ,]${package}(,|$)" "the dependency ${package}")
endforeach()
expect("${info}" "\n Recommends: pkexec\n" "pkexec, which installs its updates")
# The private modules need no ldconfig: no maintainer script at all.
if(info MATCHES "postinst|postrm")
  message(FATAL_ERROR "The package has maintainer scripts:\n${info}")
endif()

foreach(file ./usr/bin/glimmora ./usr/lib/glimmora/glimmora-screencapture ./usr/share/applications/glimmora.desktop
        ./usr/share/icons/hicolor/scalable/apps/glimmora.svg ./usr/share/mime/packages/glimmora-preset.xml
        ./usr/lib/glimmora/libglimmora_textrecognition.so ./usr/lib/glimmora/glimmora-update-install
        ./usr/share/doc/glimmora/copyright ./usr/share/doc/glimmora/changelog.gz ./usr/share/man/man1/glimmora.1.gz
        ./usr/share/metainfo/app.glimmora.Glimmora.metainfo.xml)
  expect("${contents}" " ${file}\n" "the file ${file}")
endforeach()
# The capture tool is a helper of the application, not a command.
string(REGEX MATCHALL " \\./usr/bin/[^\n]+" commands "${contents}")
if(NOT commands STREQUAL " ./usr/bin/glimmora")
  message(FATAL_ERROR "The package's commands are ${commands}; only glimmora is one")
endif()

# What lintian reads, and what it only mentions: its errors and warnings fail
# the test, and so do the notes about the binaries' linking and stripping.
execute_process(COMMAND lintian --display-info --fail-on none --tag-display-limit 0 ${packages} ${debug_packages}
  OUTPUT_VARIABLE lintian_output ERROR_VARIABLE lintian_errors RESULT_VARIABLE linted)
message(STATUS "lintian:\n${lintian_output}${lintian_errors}")
if(NOT linted EQUAL 0)
  message(FATAL_ERROR "lintian could not check ${packages} ${debug_packages}")
endif()
# A build without debug information (the test build's -g0) leaves only the
# symbol tables to split off.
set(judged "${lintian_output}")
if(NOT DEBUG_INFORMATION)
  string(REGEX REPLACE "W: glimmora-dbgsym: debug-file-with-no-debug-symbols [^\n]*" "" judged "${judged}")
endif()
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]+|\nI: [^\n]*(hardening-no-bindnow|hardening-no-relro|binary-has-unneeded-section|unstripped-binary-or-object|desktop-entry-lacks-keywords-entry)[^\n]*"
  complaints "${judged}")
if(complaints)
  message(FATAL_ERROR "lintian finds:${complaints}")
endif()

set(root ${OUTPUT_DIR}/root)
execute_process(COMMAND dpkg-deb --extract ${packages} ${root} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND desktop-file-validate ${root}/usr/share/applications/glimmora.desktop
  OUTPUT_VARIABLE desktop_output ERROR_VARIABLE desktop_output RESULT_VARIABLE desktop_status)
if(NOT desktop_status EQUAL 0 OR NOT desktop_output STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate finds:\n${desktop_output}")
endif()
execute_process(COMMAND appstreamcli validate --no-net --pedantic --no-color
                        ${root}/usr/share/metainfo/app.glimmora.Glimmora.metainfo.xml
  OUTPUT_VARIABLE appstream_output ERROR_VARIABLE appstream_output RESULT_VARIABLE appstream_status)
message(STATUS "appstreamcli:\n${appstream_output}")
if(NOT appstream_status EQUAL 0 OR appstream_output MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "appstreamcli validate finds:\n${appstream_output}")
endif()
# Every screenshot the description names is a picture kept in packaging/screenshots.
file(READ ${root}/usr/share/metainfo/app.glimmora.Glimmora.metainfo.xml metainfo)
string(REGEX MATCHALL "<image[^>]*>[^<]+</image>" images "${metainfo}")
if(NOT images)
  message(FATAL_ERROR "The AppStream description shows no screenshot")
endif()
foreach(image IN LISTS images)
  string(REGEX REPLACE "^<image[^>]*>.*/([^/<]+)</image>$" "\\1" name "${image}")
  if(NOT EXISTS ${SOURCE_DIR}/packaging/screenshots/${name})
    message(FATAL_ERROR "The screenshot ${image} is not in packaging/screenshots")
  endif()
endforeach()

# The programs and modules as installed: stripped, read-only relocations bound
# at load, each linked against the C library, its symbols in glimmora-dbgsym.
execute_process(COMMAND dpkg-deb --contents ${debug_packages} OUTPUT_VARIABLE debug_contents)
file(GLOB_RECURSE installed LIST_DIRECTORIES false ${root}/usr/*)
set(binaries 0)
foreach(file IN LISTS installed)
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  math(EXPR binaries "${binaries} + 1")
  execute_process(COMMAND readelf --wide --sections --dynamic --program-headers --notes ${file} OUTPUT_VARIABLE elf)
  if(NOT elf MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${file} has no build ID")
  endif()
  expect("${debug_contents}" " ./usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug\n"
         "the debug information of ${file}")
  foreach(pattern "GNU_RELRO" "BIND_NOW" "NEEDED[^\n]*\\[libc\\.so\\.6\\]" ".gnu_debuglink")
    if(NOT elf MATCHES "${pattern}")
      message(FATAL_ERROR "${file} lacks ${pattern}")
    endif()
  endforeach()
  if(elf MATCHES "\\.symtab|\\.debug_|\\] \\.comment ")
    message(FATAL_ERROR "${file} is not stripped")
  endif()
endforeach()
if(binaries LESS 12)
  message(FATAL_ERROR "Only ${binaries} programs and modules were checked")
endif()
