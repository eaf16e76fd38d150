# The Debian package: what `cmake --install` puts in place (the program, its
# helpers and back-end modules, the desktop entry, the icon, the style file
# type, the documentation and the AppStream description), with its run-time
# dependencies: the packages of the shared libraries it links,
# found by dpkg-shlibdeps, and the packages marked "# run time" in
# scripts/packages.txt (data, plugins and sounds that nothing links).
#   cpack --config <build>/CPackConfig.cmake -G DEB

# What Debian asks of a package beside its programs: the copyright, the
# changelog and a manual page, compressed as dpkg installs them; and the
# AppStream description that software centres list.
set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_output ${PROJECT_BINARY_DIR}/packaging)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${packaging_source}/changelog ${packaging_source}/glimmora.1 ${packaging_source}/app.glimmora.Glimmora.metainfo.xml.in)

# The changelog's entries are the releases of the AppStream description; its
# first one is this version's.
file(STRINGS ${packaging_source}/changelog changelog_lines REGEX "^glimmora \\(|^ -- ")
set(release_versions)
set(GLIMMORA_METAINFO_RELEASES "")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^glimmora \\(([^)]+)\\)")
    list(APPEND release_versions ${CMAKE_MATCH_1})
  elseif(line MATCHES "^ -- .*, ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(GET release_versions -1 version)
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
    string(LENGTH "${month}" digits)
    string(LENGTH "${CMAKE_MATCH_1}" day_digits)
    set(day ${CMAKE_MATCH_1})
    if(digits EQUAL 1)
      set(month 0${month})
    endif()
    if(day_digits EQUAL 1)
      set(day 0${day})
    endif()
    string(APPEND GLIMMORA_METAINFO_RELEASES
      "    <release version=\"${version}\" date=\"${CMAKE_MATCH_3}-${month}-${day}\"/>\n")
  endif()
endforeach()
list(GET release_versions 0 newest_release)
if(NOT newest_release STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog begins with ${newest_release}, not ${PROJECT_VERSION}: "
                      "give this version its entry")
endif()

# Software centres show the pictures of packaging/screenshots from where the
# release publishes them.
set(GLIMMORA_SCREENSHOTS_URL "${GLIMMORA_WEBSITE_URL}/screenshots/linux" CACHE STRING
  "Where the pictures of packaging/screenshots are published (https), for the AppStream description")
configure_file(${packaging_source}/app.glimmora.Glimmora.metainfo.xml.in
  ${packaging_output}/app.glimmora.Glimmora.metainfo.xml @ONLY)
configure_file(${packaging_source}/glimmora.1 ${packaging_output}/glimmora.1 @ONLY)
foreach(file ${packaging_source}/changelog ${packaging_output}/glimmora.1)
  get_filename_component(name ${file} NAME)
  execute_process(COMMAND gzip -9nc ${file} OUTPUT_FILE ${packaging_output}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${packaging_source}/copyright ${packaging_output}/changelog.gz DESTINATION share/doc/glimmora)
install(FILES ${packaging_output}/glimmora.1.gz DESTINATION share/man/man1)
install(FILES ${packaging_output}/app.glimmora.Glimmora.metainfo.xml DESTINATION share/metainfo)

set(CPACK_PACKAGE_NAME glimmora)
set(CPACK_PACKAGE_VENDOR "Glimmora")
set(CPACK_PACKAGE_CONTACT "Glimmora <hello@glimmora.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Screen captures, recordings and their editors")
set(CPACK_PACKAGE_DESCRIPTION "A screen-capture studio in the system tray: full-screen, window, area
and text captures on global shortcuts, screen recordings, an annotation
editor and a video editor.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GLIMMORA_WEBSITE_URL})
# Stripped binaries, their debug information in glimmora-dbgsym (a .ddeb):
# CPack strips what it splits, so it must be given the files unstripped.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The sections strip leaves (.comment, .note) go before CPack splits the files;
# the ldconfig calls CPack writes for any library under /usr/lib go after it
# made the package: the modules are private and not in the linker's path.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/GlimmoraPackageStrip.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/GlimmoraPackageScripts.cmake)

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
