# What `cmake --install` puts under the prefix for kstnlist, all of it in the
# install component `kstnlist`, which is also its Debian package:
#   bin/kstnlist
#   share/man/man1/kstnlist.1.gz
#   share/doc/kstnlist/README.md, changelog.gz, copyright, examples/kstn.cfg
#   share/lintian/overrides/kstnlist
# (on Windows a flat folder instead: see below).
include(GNUInstallDirs)

find_program(KSTN_GZIP gzip REQUIRED)

# The man page with the version and date filled in, and the changelog, both
# gzipped without a name or time stamp so that every build gives the same
# bytes.
set(kstn_docs_dir ${PROJECT_BINARY_DIR}/docs)
configure_file(docs/kstnlist.1.in ${kstn_docs_dir}/kstnlist.1 @ONLY)
configure_file(docs/changelog ${kstn_docs_dir}/changelog COPYONLY)
add_custom_command(
  OUTPUT ${kstn_docs_dir}/kstnlist.1.gz ${kstn_docs_dir}/changelog.gz
  COMMAND ${KSTN_GZIP} -9 -n -k -f kstnlist.1 changelog
  DEPENDS ${kstn_docs_dir}/kstnlist.1 ${kstn_docs_dir}/changelog
  WORKING_DIRECTORY ${kstn_docs_dir}
  COMMENT "Compressing the man page and the changelog"
  VERBATIM)
add_custom_target(kstnlist_docs ALL
  DEPENDS ${kstn_docs_dir}/kstnlist.1.gz ${kstn_docs_dir}/changelog.gz)

# Windows: one flat folder, the programs beside the README, the copyright
# notice and an example kstn.cfg with Windows paths (under examples\, so
# that copying the folder's files beside a board replaces no kstn.cfg).
# No man pages there.
if(WIN32)
  install(TARGETS kstnlist RUNTIME DESTINATION . COMPONENT kstnlist)
  install(FILES README.md DESTINATION . COMPONENT kstnlist)
  install(FILES docs/copyright DESTINATION . RENAME copyright.txt COMPONENT kstnlist)
  install(FILES docs/examples/kstn-windows.cfg DESTINATION examples RENAME kstn.cfg
    COMPONENT kstnlist)
  return()
endif()

set(kstn_doc_destination ${CMAKE_INSTALL_DATAROOTDIR}/doc/kstnlist)
install(TARGETS kstnlist
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT kstnlist)
install(FILES ${kstn_docs_dir}/kstnlist.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT kstnlist)
install(FILES README.md docs/copyright ${kstn_docs_dir}/changelog.gz
  DESTINATION ${kstn_doc_destination}
  COMPONENT kstnlist)
install(FILES docs/examples/kstn.cfg
  DESTINATION ${kstn_doc_destination}/examples
  COMPONENT kstnlist)
# The one lintian tag the package keeps, with the reason beside it.
install(FILES docs/lintian/kstnlist
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  COMPONENT kstnlist)
