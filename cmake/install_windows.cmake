# Windows: one flat folder, the programs beside the user's guide README.txt
# (docs/windows/README.txt, not the Linux README), the manual pages as text
# (kstnlist.txt, kstnview.txt: cmake/man_page.cmake), the copyright notice
# and an example kstn.cfg with Windows paths (under examples\, so that
# copying the folder's files beside a board replaces no kstn.cfg), the
# nightly run's batch file and the sample board. Included by
# cmake/install.cmake once the man pages are known.
#
# Every text file of the folder has CR LF line ends, as Notepad, `type` and
# cmd want them: each is written into the build tree by configure_file with
# NEWLINE_STYLE CRLF, whatever line ends the checkout gave it (@ONLY: the
# guide's @PROJECT_VERSION@ is filled in; the other files name no @NAME@).
set(kstn_windows_text_dir ${PROJECT_BINARY_DIR}/windows-text)

# kstn_windows_text(SOURCE NAME OUT_VARIABLE): SOURCE as
# windows-text/NAME of the build tree with CR LF line ends; its path in
# OUT_VARIABLE.
function(kstn_windows_text source name out_variable)
  configure_file(${source} ${kstn_windows_text_dir}/${name} @ONLY NEWLINE_STYLE CRLF)
  set(${out_variable} ${kstn_windows_text_dir}/${name} PARENT_SCOPE)
endfunction()

install(TARGETS kstnlist RUNTIME DESTINATION . COMPONENT kstnlist)
install(TARGETS kstnview RUNTIME DESTINATION . COMPONENT kstnview)
kstn_windows_text(${PROJECT_SOURCE_DIR}/docs/windows/README.txt README.txt kstn_readme)
kstn_windows_text(${PROJECT_SOURCE_DIR}/docs/copyright copyright.txt kstn_copyright)
install(FILES ${kstn_readme} ${kstn_copyright} DESTINATION . COMPONENT kstnlist)
kstn_windows_text(${PROJECT_SOURCE_DIR}/docs/examples/kstn-windows.cfg examples/kstn.cfg
                  kstn_example_cfg)
kstn_windows_text(${PROJECT_SOURCE_DIR}/docs/examples/kstnlist-nightly.bat
                  examples/kstnlist-nightly.bat kstn_nightly_bat)
install(FILES ${kstn_example_cfg} ${kstn_nightly_bat} DESTINATION examples COMPONENT kstnlist)
# The sample board: its user file as it is made, its kstn.cfg as text.
foreach(kstn_file IN LISTS kstn_sample_board_files)
  get_filename_component(kstn_file_name ${kstn_file} NAME)
  if(kstn_file_name MATCHES "[.]cfg$")
    kstn_windows_text(${kstn_file} examples/sample/${kstn_file_name} kstn_file)
  endif()
  install(FILES ${kstn_file} DESTINATION examples/sample COMPONENT kstnlist)
endforeach()
