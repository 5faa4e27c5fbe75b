# The two Debian packages (CPack's DEB generator, one package per install component).
# dpkg-shlibdeps finds the libraries the programs and modules link; what they load by name is
# listed by hand: Qt's platform plugins (the window cannot open without them) and libcurl,
# which the device client opens at its first request; the browser engine's helper process for
# the plugin.
set(CPACK_PACKAGE_NAME brelin-monitor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brelin monitor developers")
set(CPACK_PACKAGE_CONTACT "${BRELIN_MAINTAINER}")
# Always below /usr: a plain configure's /usr/local is for installs by hand, not packages.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# And without the sections a package has no use for, as Debian's own packages are stripped.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/strip.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL monitor weblogin)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SOURCE brelin-monitor)

set(CPACK_DEBIAN_MONITOR_PACKAGE_NAME brelin-monitor)
set(CPACK_DEBIAN_MONITOR_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4 | libcurl3-gnutls")
# The password lives in the desktop keyring; the captions are Chinese; Inconsolata is the
# monospace face narrow enough for the bars' values where Consolas is missing.
set(CPACK_DEBIAN_MONITOR_PACKAGE_RECOMMENDS
    "brelin-monitor-weblogin, gnome-keyring | kwalletmanager, fonts-noto-cjk, fonts-inconsolata")
set(CPACK_DEBIAN_MONITOR_PACKAGE_SUGGESTS "qt6-wayland")
set(CPACK_DEBIAN_MONITOR_DESCRIPTION
"monitor for Brelin mobile-broadband devices
A desktop tool for the owner of a Brelin USB modem or router with an LTE, 3G
or 2G radio: live signal levels, cell details with carrier frequencies,
traffic, band and network-mode lock, operator selection and device controls,
over the device's local HTTP interface. The user interface is Simplified
Chinese.
.
brelin-cli does the same from a shell, for scripts and home automation.
brelin-sim is a simulated device (also behind brelin-monitor --demo) for
trying everything without hardware.
.
For the Web login method, install brelin-monitor-weblogin as well.")

set(CPACK_DEBIAN_WEBLOGIN_PACKAGE_NAME brelin-monitor-weblogin)
set(CPACK_DEBIAN_WEBLOGIN_PACKAGE_DEPENDS
    "brelin-monitor (= ${PROJECT_VERSION}), libqt6webenginecore6-bin")
set(CPACK_DEBIAN_WEBLOGIN_DESCRIPTION
"Web login for Brelin monitor
The embedded browser that the Web login method of Brelin monitor uses: it logs
in through the device's own web page, for devices with an old web interface.
It brings the browser engine (QtWebEngine), which the rest of the monitor
does not need.")

include(CPack)
cpack_add_component(monitor DISPLAY_NAME "Brelin monitor" REQUIRED)
cpack_add_component(weblogin DISPLAY_NAME "Web login" DEPENDS monitor)
