# Read by cpack before it packages anything.
if(CPACK_GLIMMORA_UPDATE_TEST_HOOKS AND NOT DEFINED ENV{GLIMMORA_PACKAGE_CHECK})
  message(FATAL_ERROR "This build reads the update test variables (GLIMMORA_UPDATE_TEST_HOOKS=ON): "
                      "package a build configured without it.")
endif()
