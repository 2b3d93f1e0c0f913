# What `cmake --install` puts under the prefix, in two install components,
# which are also the two Debian packages (cmake/packaging.cmake):
#   kstnlist: bin/kstnlist
#             share/man/man1/kstnlist.1.gz
#             share/doc/kstnlist/README.md, changelog.gz, copyright, examples/kstn.cfg
#             share/doc/kstnlist/examples/sample/USERS.DAT, kstn.cfg (the sample board)
#             share/doc/kstnlist/examples/kstnlist-nightly.service, .timer,
#               .crontab, .sh (the nightly run, installed but not enabled)
#   kstnview: bin/kstnview
#             share/man/man1/kstnview.1.gz
#             share/doc/kstnview/changelog.gz, copyright
# (on Windows a flat folder instead: cmake/install_windows.cmake).
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/man_page.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sample_board.cmake)  # kstn_sample_board_files

# Where the text of what is installed finds the programs and the examples:
# the packages' paths, or the portable tarball's (KSTN_STATIC), one place
# for each it names, so that its lines work where it was unpacked. The man
# pages and the nightly run's service and script are configured with them
# (@ONLY):
#   KSTN_PROGRAMS      the programs' folder, as the service and script name it
#   KSTN_EXAMPLES      the examples' folder, as the steps copy from it
#   KSTN_RUN           put before a program's name typed elsewhere
#   KSTN_SAMPLE        the sample board, as seen from a new folder `sample`
#   KSTN_SAMPLE_RUN    put before a program's name typed in that folder
#   KSTN_SAMPLE_WHERE  where the sample board is, in words
# The tarball's units name the recommended place it is unpacked to,
# /opt/kstnlist; its sample lines work in the folder tar made.
if(KSTN_STATIC)
  set(KSTN_PROGRAMS /opt/kstnlist)
  set(KSTN_EXAMPLES /opt/kstnlist/examples)
  set(KSTN_RUN /opt/kstnlist/)
  set(KSTN_SAMPLE ../examples/sample)
  # \& before the dots: a roff line may not start with a dot.
  set(KSTN_SAMPLE_RUN "\\&../")
  set(KSTN_SAMPLE_WHERE "of the tarball, in the folder it unpacked")
else()
  set(KSTN_PROGRAMS /usr/bin)
  set(KSTN_EXAMPLES /usr/share/doc/kstnlist/examples)
  set(KSTN_RUN "")
  set(KSTN_SAMPLE /usr/share/doc/kstnlist/examples/sample)
  set(KSTN_SAMPLE_RUN "")
  set(KSTN_SAMPLE_WHERE "the package carries")
endif()
set(kstn_docs_dir ${PROJECT_BINARY_DIR}/docs)
set(kstn_nightly_examples ${kstn_docs_dir}/examples/kstnlist-nightly.service
    docs/examples/kstnlist-nightly.timer docs/examples/kstnlist-nightly.crontab
    ${kstn_docs_dir}/examples/kstnlist-nightly.sh)
foreach(kstn_file IN ITEMS kstnlist-nightly.service kstnlist-nightly.sh)
  configure_file(docs/examples/${kstn_file}.in ${kstn_docs_dir}/examples/${kstn_file} @ONLY)
endforeach()

# The man pages with the version, date and paths filled in; the rendered
# page must show each of these sections.
kstn_man_page(kstnlist COMPONENT kstnlist
  SECTIONS NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" ENVIRONMENT EXAMPLES "SEE ALSO")
kstn_man_page(kstnview COMPONENT kstnview
  SECTIONS NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT EXAMPLES "SEE ALSO")

# The changelog, gzipped as the man pages are, for both packages.
configure_file(docs/changelog ${kstn_docs_dir}/changelog COPYONLY)
add_custom_command(
  OUTPUT ${kstn_docs_dir}/changelog.gz
  COMMAND ${KSTN_GZIP} -9 -n -k -f changelog
  DEPENDS ${kstn_docs_dir}/changelog
  WORKING_DIRECTORY ${kstn_docs_dir}
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(kstnlist_changelog ALL DEPENDS ${kstn_docs_dir}/changelog.gz)

# Windows: one flat folder instead (cmake/install_windows.cmake).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/install_windows.cmake)
  return()
endif()

# The portable tarball (KSTN_STATIC): one flat folder too, the programs
# beside both man pages, the README, the copyright notice, the example
# kstn.cfg, the nightly run's examples and the sample board.
if(KSTN_STATIC)
  install(TARGETS kstnlist RUNTIME DESTINATION . COMPONENT kstnlist)
  install(TARGETS kstnview RUNTIME DESTINATION . COMPONENT kstnview)
  install(FILES README.md docs/copyright DESTINATION . COMPONENT kstnlist)
  install(FILES docs/examples/kstn.cfg ${kstn_nightly_examples}
    DESTINATION examples
    COMPONENT kstnlist)
  install(FILES ${kstn_sample_board_files} DESTINATION examples/sample COMPONENT kstnlist)
  return()
endif()

set(kstn_doc_destination ${CMAKE_INSTALL_DATAROOTDIR}/doc/kstnlist)
install(TARGETS kstnlist
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT kstnlist)
install(FILES README.md docs/copyright ${kstn_docs_dir}/changelog.gz
  DESTINATION ${kstn_doc_destination}
  COMPONENT kstnlist)
install(FILES docs/examples/kstn.cfg ${kstn_nightly_examples}
  DESTINATION ${kstn_doc_destination}/examples
  COMPONENT kstnlist)
install(FILES ${kstn_sample_board_files}
  DESTINATION ${kstn_doc_destination}/examples/sample
  COMPONENT kstnlist)

install(TARGETS kstnview
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT kstnview)
# Every Debian package carries its copyright and changelog: those of the
# source both packages come from.
install(FILES docs/copyright ${kstn_docs_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kstnview
  COMPONENT kstnview)
