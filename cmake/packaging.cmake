# The Debian package of the program: `cpack -G DEB` in a release build
# (scripts/package.sh). Its dependencies are the packages of the shared
# libraries the executable links, found by dpkg-shlibdeps.
set(QUIB_PACKAGE_MAINTAINER "Quib Companion developers <companion@quib.app>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${QUIB_EXECUTABLE}")
# Debian sorts "~" before anything, as semantic versions sort a pre-release
# before its release: 0.2.0-rc.1 becomes 0.2.0~rc.1.
string(REGEX REPLACE "^([0-9]+\\.[0-9]+\\.[0-9]+)-" "\\1~" CPACK_PACKAGE_VERSION "${QUIB_VERSION}")
set(CPACK_PACKAGE_VENDOR "Quib")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Eldmere Mobile companion page beside the game, with event notifications")
set(CPACK_PACKAGE_DESCRIPTION
    "${QUIB_PRODUCT_NAME} keeps the fan site's companion page for Eldmere Mobile in a light window
beside the game (always on top, translucent, click-through, shown and hidden by global hotkeys
and a tray icon) and raises desktop notifications for upcoming in-game events.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUIB_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUIB_SITE_ORIGIN}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
