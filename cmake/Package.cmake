# cpack -G DEB: the Debian package, from a build configured with -DSANSU_INSTALL_LAYOUT=system
# -DCMAKE_INSTALL_PREFIX=/usr (tools/package.sh does both).
if(NOT SANSU_INSTALL_LAYOUT STREQUAL "system")
  return()
endif()

set(SANSU_PACKAGE_MAINTAINER "Fumorin Sansu maintainers <sansu@fumorin.jp>"
  CACHE STRING "The Debian package's Maintainer field")
set(SANSU_PACKAGE_RELEASE 1)

# The package's version must be the one its changelog's latest entry names.
file(STRINGS packaging/changelog.Debian top LIMIT_COUNT 1)
if(NOT top MATCHES "^sansu \\(${PROJECT_VERSION}-${SANSU_PACKAGE_RELEASE}\\) ")
  message(FATAL_ERROR "packaging/changelog.Debian does not start with version "
    "${PROJECT_VERSION}-${SANSU_PACKAGE_RELEASE}: ${top}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sansu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SANSU_PACKAGE_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SANSU_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SANSU_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsndfile1, libpulse0, libglib2.0-0, fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, fonts-noto-cjk, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arithmetic and counting drill for young schoolchildren")
# CPack puts the summary first and indents these lines as Debian wants, a blank line as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"さんすうドリル (ふもりんさんすう) has a Japanese interface written mostly in
hiragana. A child practises addition, subtraction, number relations and
multiplication on cards and worksheets, and counts pictures while a voice
counts along. A teacher edits the problem sets and a short message, and
reads the grade record that every finished drill appends to.

Each user keeps settings and grades in ~/.local/share/sansu; a class can
share one folder with --data-dir or SANSU_DATA_DIR.")
include(CPack)
