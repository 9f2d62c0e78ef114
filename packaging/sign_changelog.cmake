# Run by cpack before it packs: the changelog in the package is signed by
# the package's maintainer, also when cpack is given one of its own with
# -D CPACK_DEBIAN_PACKAGE_MAINTAINER=...
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(maintainer "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
if(maintainer STREQUAL "")
  set(maintainer "${CPACK_PACKAGE_CONTACT}")
endif()
set(TESSARY_CHANGELOG_SIGNATURE "${maintainer}")
set(signed ${CPACK_TOPLEVEL_DIRECTORY}/changelog)
configure_file(${CPACK_TESSARY_CHANGELOG_IN} ${signed} @ONLY)
execute_process(COMMAND ${CPACK_TESSARY_GZIP} -9nc ${signed}
                OUTPUT_FILE ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TESSARY_CHANGELOG}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot compress the changelog: ${status}")
endif()
