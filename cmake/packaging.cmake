# Debian packages made by CPack (cpack -G DEB in the build folder): the component "window" becomes
# the package tolvane (the Qt program and its desktop files), "console" the package
# tolvane-console (the terminal program, which needs no Qt); a build without Qt (TOLVANE_GUI=OFF)
# makes tolvane-console alone. Dependencies come from dpkg-shlibdeps.
set(TOLVANE_MAINTAINER "The Tolvane developers <tolvane@example.com>")
set(TOLVANE_DEB_RELEASE 1)
set(TOLVANE_DEB_VERSION "${PROJECT_VERSION}-${TOLVANE_DEB_RELEASE}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "The Tolvane developers")
set(CPACK_PACKAGE_CONTACT "${TOLVANE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# Left at CPack's own default, so that each package's description keeps its own first line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
if(TOLVANE_GUI)
  set(CPACK_COMPONENTS_ALL window console)
else()
  set(CPACK_COMPONENTS_ALL console)
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TOLVANE_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SOURCE tolvane)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TOLVANE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME tolvane)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION x11)
# The window's texts are Japanese; the beep plays the sound theme's bell.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS
  "fonts-ipafont-gothic | fonts-noto-cjk, sound-theme-freedesktop")
set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS "tolvane-console")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "tells which programs start and end
Tolvane looks at the running processes twice a second and reports every
program that started or ended since its previous look: as a time-stamped
line in its window, as a record appended to a CSV log file, and, if wanted,
with a beep for each start. It sits in the notification area of the
desktop; its menu shows the window with the list of events and the options.

This package holds the window program, which also runs in the terminal
with --console.")

set(CPACK_DEBIAN_CONSOLE_PACKAGE_NAME tolvane-console)
set(CPACK_DEBIAN_CONSOLE_DESCRIPTION "tells which programs start and end, in the terminal
Tolvane looks at the running processes twice a second and reports every
program that started or ended since its previous look: as a time-stamped
line on standard output and as a record appended to a CSV log file.

This package holds tolvane-console, the terminal mode alone: it needs no
display and no Qt libraries, for servers.")

# tolvane-console's maintainer scripts, for its system service tolvane.service, as
# dh_installsystemd --no-enable writes them: the unit stays disabled when installed, a removal
# stops the service, a purge removes its enable links and its state in /var/lib.
set(CPACK_DEBIAN_CONSOLE_PACKAGE_CONTROL_EXTRA
  "${PROJECT_SOURCE_DIR}/dist/linux/systemd/debian/postinst"
  "${PROJECT_SOURCE_DIR}/dist/linux/systemd/debian/prerm"
  "${PROJECT_SOURCE_DIR}/dist/linux/systemd/debian/postrm")

include(CPack)
