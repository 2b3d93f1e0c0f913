# The kstnview package: its own .deb, so that kstnlist's package stays free
# of the picture library and its dependencies. Included by the packaging
# file before include(CPack), with component packages switched on
# (CPACK_DEB_COMPONENT_INSTALL ON); the install rules of cmake/install.cmake
# put the program and its manual page in the component "kstnview".
set(CPACK_COMPONENT_KSTNVIEW_DISPLAY_NAME "kstnview")
set(CPACK_COMPONENT_KSTNVIEW_DESCRIPTION
  "show a BBS display file with pipe colour codes as callers see it
kstnview reads a pipe-coded code-page-437 display file, such as the colour
listing written by kstnlist, and shows it on the terminal in colour, or
writes it as an ANSI (.ANS) file with a SAUCE record, as a self-contained
HTML page or as a PNG picture drawn with libansilove.")
set(CPACK_DEBIAN_KSTNVIEW_PACKAGE_NAME "kstnview")
# Both packages are built from the one source, kstnlist: its changelog and
# its copyright, which covers both programs, are in each.
set(CPACK_DEBIAN_KSTNVIEW_PACKAGE_SOURCE "kstnlist")
set(CPACK_DEBIAN_KSTNVIEW_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_KSTNVIEW_PACKAGE_SECTION "utils")
# The shared libraries it links (libansilove, the C++ runtime) become its
# Depends through dpkg-shlibdeps.
set(CPACK_DEBIAN_KSTNVIEW_PACKAGE_SHLIBDEPS ON)
# Its pager on a terminal, unless the user names another.
set(CPACK_DEBIAN_KSTNVIEW_PACKAGE_RECOMMENDS "less")
