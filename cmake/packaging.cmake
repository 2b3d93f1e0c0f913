# Packages of the installed tree, made by `cpack` in the build directory:
#   cpack -G DEB   one Debian package per install component:
#                  kstnlist_<version>_<arch>.deb for the component kstnlist,
#                  kstnview_<version>_<arch>.deb for the component kstnview
#   cpack -G TGZ   one tarball of the whole install tree
# A further program adds its install component to CPACK_COMPONENTS_ALL and
# a block like the kstnlist one below; the shared settings apply to every
# package.
# Included last, once every install rule is known.

set(CPACK_PACKAGE_NAME kstnlist)
set(CPACK_PACKAGE_VENDOR "the kstnlist developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(KSTN_PACKAGE_MAINTAINER "kstnlist developers <kstnlist@example.org>" CACHE STRING
    "The Maintainer field of the Debian packages")
set(CPACK_PACKAGE_CONTACT "${KSTN_PACKAGE_MAINTAINER}")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  # The releases are the .debs; `cpack -G TGZ` still makes a tarball of the
  # same tree, which the package round trip holds against them.
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_STRIP_FILES ON)
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.cmake)
# Packaged directories get the usual modes whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# The tarball: the whole tree under kstnlist-<version>-<system>/.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
# A source tarball (the package_source target) leaves out the build trees
# and the repository.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/[.]git/" "/[.]git$" "/build[^/]*/" "/fuzz/corpus-work/" "/dist/")

# Windows: `cpack -G ZIP` makes kstnlist-<version>-win64.zip, one folder
# kstnlist-<version>-win64\ with both programs, README.txt, the manual
# pages as text, the copyright notice and the examples
# (cmake/install_windows.cmake). Its members are dated SOURCE_DATE_EPOCH,
# as every package's files are; a zip member's DOS time is a local time,
# so cpack makes the zip in UTC, and the builder's time zone changes no
# byte of it.
if(WIN32)
  file(APPEND ${kstn_source_date_file} "set(ENV{TZ} UTC0)\n")
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENTS_ALL kstnlist kstnview)
  include(CPack)
  return()
endif()

# The portable tarball (KSTN_STATIC): `cpack` makes
# kstnlist-<version>-linux-<arch>.tar.gz, one folder of that name with both
# static programs and their papers (the install rules for KSTN_STATIC).
if(KSTN_STATIC)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(kstn_static_arch arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm|armv7l|armhf)$")
    set(kstn_static_arch armhf)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "armv6l")
    set(kstn_static_arch armv6)
  else()
    set(kstn_static_arch ${CMAKE_SYSTEM_PROCESSOR})
  endif()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${kstn_static_arch}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENTS_ALL kstnlist kstnview)
  include(CPack)
  return()
endif()

# Debian: one package per component, installed under /usr; Depends worked
# out from the binaries' shared libraries by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KSTN_PACKAGE_MAINTAINER}")
# A cross build's packages are for its target, not for the machine that
# makes them (CPack would ask dpkg for its own architecture).
# dpkg-shlibdeps then looks the target's libraries up in dpkg's database:
# they must be installed as packages of that architecture (multiarch,
# `dpkg --add-architecture arm64` or armhf; scripts/cross_test.sh does it).
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm|armv7l|armhf)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
  else()
    message(WARNING "No Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}: "
                    "the packages would be named for this machine's")
  endif()
endif()

# The packaged components, named here: CPack would take a single component
# found by itself for a monolithic package, with none of the settings below.
set(CPACK_COMPONENTS_ALL kstnlist kstnview)

# The package kstnlist. Its description starts with its own synopsis line;
# there is no package-wide summary, which CPack would put in front of every
# component's description.
set(CPACK_DEBIAN_KSTNLIST_PACKAGE_NAME kstnlist)
set(CPACK_DEBIAN_KSTNLIST_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_KSTNLIST_DISPLAY_NAME "kstnlist")
set(CPACK_COMPONENT_KSTNLIST_DESCRIPTION
"complete user listing of a dial-up BBS, plain and in pipe colours
kstnlist reads the binary user file of a dial-up bulletin-board system and
writes, in one run, two listings of every account with caller and activity
statistics: a plain text listing for the sysop or a printer, and a colour
listing with pipe colour codes and code-page-437 box-drawing rules, to be
shown to callers as a coloured display file. It ends with a short coloured
summary on the terminal.
.
All settings come from the five lines of kstn.cfg in the current directory;
the user file is only ever read. A cron line or a board event can run it
unattended.")

include(${CMAKE_CURRENT_LIST_DIR}/packaging_kstnview.cmake)

include(CPack)
