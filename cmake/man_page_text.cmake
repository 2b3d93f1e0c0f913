# Run by the build (cmake -P) for a Windows build: the manual page PAGE as
# plain text for a reader without man, TEXT, with CR LF line ends.
# groff -Tascii lays it out in 78 columns; -P-cbou leaves out the escape
# sequences and the overstriking of bold and underlined words, so that
# Notepad or `type` shows it as it stands. The rendered page is taken
# through configure_file for its line ends: the page has no @NAME@ left in
# it to replace (its own were filled in when it was made).
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-cbou ${PAGE}
  OUTPUT_FILE ${TEXT}.lf
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}: ${result}")
endif()
configure_file(${TEXT}.lf ${TEXT} @ONLY NEWLINE_STYLE CRLF)
file(REMOVE ${TEXT}.lf)
