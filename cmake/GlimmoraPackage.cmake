# The Debian package: what `cmake --install` puts in place (the programs, the
# back-end modules, the desktop entry, the icon and the style file type), with
# its run-time dependencies: the packages of the shared libraries it links,
# found by dpkg-shlibdeps, and the packages marked "# run time" in
# scripts/packages.txt (data, plugins and sounds that nothing links).
#   cpack --config <build>/CPackConfig.cmake -G DEB
set(CPACK_PACKAGE_NAME glimmora)
set(CPACK_PACKAGE_VENDOR "Glimmora")
set(CPACK_PACKAGE_CONTACT "Glimmora <hello@glimmora.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Screen captures, recordings and their editors")
set(CPACK_PACKAGE_DESCRIPTION "A screen-capture studio in the system tray: full-screen, window, area and text
captures on global shortcuts, screen recordings, an annotation editor and a video editor.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/packages.txt package_lines)
set(run_time_packages)
foreach(line IN LISTS package_lines)
  if(line MATCHES "^([a-z0-9][a-z0-9.+-]*)[ \t]+#[ \t]*run time")
    list(APPEND run_time_packages ${CMAKE_MATCH_1})
  endif()
endforeach()
list(JOIN run_time_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Updates are installed through pkexec; without it the application runs but cannot update itself.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec")

# A build whose updater reads the test variables is never shipped.
set(CPACK_GLIMMORA_UPDATE_TEST_HOOKS ${GLIMMORA_UPDATE_TEST_HOOKS})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/GlimmoraPackageCheck.cmake)
include(CPack)
