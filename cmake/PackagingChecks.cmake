# Read by cpack before it builds a package. The program finds its help page at the path fixed
# when the build was configured, so a package whose prefix differs from the build's would ship
# a Help > ReadMe that finds nothing. CPACK_PAGEQUILL_ANY_PREFIX=ON (cpack -D) lets the tests
# build a package from their own build to look at its contents.
if(NOT CPACK_PAGEQUILL_BUILD_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX
   AND NOT CPACK_PAGEQUILL_ANY_PREFIX)
    message(FATAL_ERROR
        "This build was configured for ${CPACK_PAGEQUILL_BUILD_PREFIX}, the package installs "
        "under ${CPACK_PACKAGING_INSTALL_PREFIX}: build the package from a build configured "
        "with -DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX} (scripts/package.sh).")
endif()
