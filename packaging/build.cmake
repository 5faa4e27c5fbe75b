# What the installed files and the package need before any target is made; included by the
# top-level CMakeLists.txt right after its options.
include(GNUInstallDirs)

# Whatever any folder installs belongs to the main package (the install component "monitor")
# unless its install() names another component (the browser plugin: "weblogin").
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME monitor)

# Debian's hardening, as dpkg-buildflags gives it with hardening=+all (Debian's g++ makes
# position-independent executables by itself): fortified libc calls, stack protector, format
# checks, read-only relocations bound at start. _FORTIFY_SOURCE needs an optimising build; the
# sanitizer and fuzzing builds bring instrumentation of their own.
option(BRELIN_HARDENING "Build with Debian's hardening flags" ON)
if(BRELIN_HARDENING AND NOT BRELIN_SANITIZE AND NOT BRELIN_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# The program's modules (the network module, the browser plugin) are installed below the
# prefix in BRELIN_PLUGIN_INSTALL_DIR, and the program looks for them there relative to its
# own folder (BRELIN_PLUGIN_DIR, "../lib/<multiarch>/brelin-monitor"): the same build works
# from the package (always below /usr), from `cmake --install --prefix DIR` and from any
# CMAKE_INSTALL_PREFIX.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(BRELIN_PLUGIN_INSTALL_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/brelin-monitor)
else()
  set(BRELIN_PLUGIN_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/brelin-monitor)
endif()
file(RELATIVE_PATH BRELIN_PLUGIN_DIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${BRELIN_PLUGIN_INSTALL_DIR})
