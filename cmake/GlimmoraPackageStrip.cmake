# Run by cpack on the installed files before it splits off their debug
# information: removes the sections that strip leaves and Debian's own
# packages drop (the compiler's and linker's .comment, a bare .note).
find_program(objcopy NAMES objcopy REQUIRED)
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT IS_SYMLINK ${file} AND magic STREQUAL "7f454c46")
    execute_process(COMMAND ${objcopy} --remove-section=.comment --remove-section=.note ${file}
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
