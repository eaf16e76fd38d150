# Run by cpack on the packages it made, to mend two things it gets wrong:
# - a package with a library anywhere under /usr/lib gets maintainer scripts
#   that only call ldconfig, which the private modules in /usr/lib/glimmora
#   do not need (a script that does more is an error here);
# - the md5sums of the debug symbols package name the files by their paths
#   in CPack's staging folder rather than as installed, and the package has
#   no documentation folder: it gets its program's, as a link, the way
#   Debian's own debug symbols packages do.
# Each package is rebuilt from its unpacked tree with md5sums written anew.
find_program(dpkg_deb NAMES dpkg-deb REQUIRED)
set(compression ${CPACK_DEBIAN_COMPRESSION_TYPE})
if(NOT compression)
  set(compression gzip)
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.d?deb$")
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${dpkg_deb} --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  foreach(script postinst postrm)
    set(path ${tree}/DEBIAN/${script})
    if(EXISTS ${path})
      file(STRINGS ${path} lines)
      list(FILTER lines EXCLUDE REGEX "^#!|^set -e$|^$|ldconfig|^ *(if|fi|then)( |$)")
      if(lines)
        message(FATAL_ERROR "The package's ${script} does more than call ldconfig: ${lines}")
      endif()
      file(REMOVE ${path})
    endif()
  endforeach()
  if(package MATCHES "/([^/_]+)-dbgsym_[^/]+\\.ddeb$")
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${CMAKE_MATCH_1} ${tree}/usr/share/doc/${CMAKE_MATCH_1}-dbgsym SYMBOLIC)
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/*)
  list(FILTER files EXCLUDE REGEX "^DEBIAN/")
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK ${tree}/${file})
      file(MD5 ${tree}/${file} sum)
      string(APPEND sums "${sum}  ${file}\n")
    endif()
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
  execute_process(COMMAND ${dpkg_deb} --root-owner-group -Z${compression} --build ${tree} ${package}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
