# cmake -DBUILD_DIR=... -DOUTPUT_DIR=... -DVERSION=... -P CheckPackage.cmake
file(REMOVE_RECURSE ${OUTPUT_DIR})
# No stripping and a quick compression: only the package's description is checked.
execute_process(
  COMMAND cpack --config ${BUILD_DIR}/CPackConfig.cmake -G DEB -B ${OUTPUT_DIR}
          -D CPACK_STRIP_FILES=OFF -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip
  RESULT_VARIABLE packed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages ${OUTPUT_DIR}/glimmora_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Expected one package in ${OUTPUT_DIR}, found: ${packages}")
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

foreach(file ./usr/bin/glimmora ./usr/bin/glimmora-screencapture ./usr/share/applications/glimmora.desktop
        ./usr/share/icons/hicolor/scalable/apps/glimmora.svg ./usr/share/mime/packages/glimmora-preset.xml
        ./usr/lib/glimmora/libglimmora_textrecognition.so ./usr/lib/glimmora/glimmora-update-install)
  expect("${contents}" " ${file}\n" "the file ${file}")
endforeach()
