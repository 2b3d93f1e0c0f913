# kstn_man_page(NAME COMPONENT component [SECTIONS section...]): the manual
# page docs/NAME.1.in of one program, with the version and date filled in,
# as docs/NAME.1 of the build tree; gzipped as Debian installs them (-n: no
# name or time stamp, so the same page gives the same bytes); installed
# into man1 by the install component; and, with the tests, checked by
# groff, mandoc and man, whose rendering must show every one of SECTIONS
# (tests/install/man_page_test.sh). Windows has no man: there the page is
# rendered as plain text with CR LF line ends by the build machine's groff
# (cmake/man_page_text.cmake), docs/NAME.txt, and installed as NAME.txt at
# the top of the install tree.
find_program(KSTN_GZIP gzip REQUIRED)
if(WIN32)
  find_program(KSTN_GROFF groff REQUIRED)
endif()

function(kstn_man_page name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPONENT" "SECTIONS")
  set(docs ${PROJECT_BINARY_DIR}/docs)
  configure_file(${PROJECT_SOURCE_DIR}/docs/${name}.1.in ${docs}/${name}.1 @ONLY)
  add_custom_command(OUTPUT ${docs}/${name}.1.gz
    COMMAND ${KSTN_GZIP} -9 -n -k -f ${name}.1
    DEPENDS ${docs}/${name}.1
    WORKING_DIRECTORY ${docs}
    COMMENT "Compressing the man page of ${name}"
    VERBATIM)
  add_custom_target(${name}_man_page ALL DEPENDS ${docs}/${name}.1.gz)
  if(WIN32)
    add_custom_command(OUTPUT ${docs}/${name}.txt
      COMMAND ${CMAKE_COMMAND} -DGROFF=${KSTN_GROFF} -DPAGE=${docs}/${name}.1
              -DTEXT=${docs}/${name}.txt -P ${PROJECT_SOURCE_DIR}/cmake/man_page_text.cmake
      DEPENDS ${docs}/${name}.1 ${PROJECT_SOURCE_DIR}/cmake/man_page_text.cmake
      COMMENT "Rendering the man page of ${name} as text"
      VERBATIM)
    add_custom_target(${name}_man_page_text ALL DEPENDS ${docs}/${name}.txt)
    install(FILES ${docs}/${name}.txt DESTINATION . COMPONENT ${arg_COMPONENT})
    return()
  endif()
  if(KSTN_STATIC)
    # The portable folder holds the page as it is, beside its program
    # (man ./kstnlist.1).
    install(FILES ${docs}/${name}.1 DESTINATION . COMPONENT ${arg_COMPONENT})
  else()
    install(FILES ${docs}/${name}.1.gz
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
      COMPONENT ${arg_COMPONENT})
  endif()
  if(KSTN_BUILD_TESTS)
    # A tool that is not installed skips its check, saying so, or fails it
    # where every test must run.
    if(KSTN_REQUIRE_ALL_TESTS)
      set(require_all 1)
    else()
      set(require_all 0)
    endif()
    foreach(tool IN ITEMS groff mandoc man)
      add_test(NAME man_page.${name}.${tool}
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/man_page_test.sh
                ${tool} ${docs}/${name}.1 ${arg_SECTIONS})
      set_tests_properties(man_page.${name}.${tool} PROPERTIES SKIP_RETURN_CODE 77
        ENVIRONMENT "KSTN_REQUIRE_ALL_TESTS=${require_all}")
    endforeach()
  endif()
endfunction()
