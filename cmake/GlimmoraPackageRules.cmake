# How the programs and modules that the package ships are linked and installed.

# glimmora_install_shipped(<target> <destination>)
# Installs <target> under <destination>, linked as Debian links what it ships:
# with the relocation table read-only and every symbol bound at load (full
# RELRO and BIND_NOW), and a module linked against the C library even where it
# calls it only through C++ (gcc links with --as-needed here, which drops it).
function(glimmora_install_shipped target destination)
  target_link_options(${target} PRIVATE "LINKER:-z,relro,-z,now")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
    target_link_libraries(${target} PRIVATE "-Wl,--push-state,--no-as-needed,-lc,--pop-state")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${destination} LIBRARY DESTINATION ${destination})
endfunction()
