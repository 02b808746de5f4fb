# The Debian package, built by CPack from whatever the build installs: in the build folder,
# `cpack -G DEB` writes pagequill_<version>_<arch>.deb. Its dependencies are computed by
# dpkg-shlibdeps (Debian's dpkg-dev) from every program and library in it.
#
# The package installs under /usr, and the program looks for its help page where the build
# was configured to install it: build the package from a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does). cpack refuses any other.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagequill)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pagequill developers")
set(CPACK_PACKAGE_CONTACT "The Pagequill developers <pagequill@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/pagequill/pagequill")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small editor for writing web pages by hand")
set(CPACK_PACKAGE_DESCRIPTION
    "Pagequill is a small, fast desktop editor for writing web pages by hand.
Its window has two pages: Editing, a plain text editor holding the page's
markup, and Viewing, an embedded browser (Qt WebEngine) that shows the page.

The Add menu inserts ready-made HTML fragments (headings, links, images,
lists, tables, forms and more) as whole lines above the caret, most after
asking for one value. Switching pages saves the document and shows it in
the browser.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins are only recommended by its libraries, yet no window opens without them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Read by cpack itself: the prefix the program was built for, checked against the package's.
set(CPACK_PAGEQUILL_BUILD_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingChecks.cmake)

include(CPack)
