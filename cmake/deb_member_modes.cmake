# Run by cpack once a package is made (CPACK_POST_BUILD_SCRIPTS). CPack's
# DEB generator gives the three members of a .deb (debian-binary,
# control.tar.gz, data.tar.gz) the permission bits their temporary files
# got from the builder's umask; they are set to 644 here, so that the
# package's bytes do not depend on it. The archive's headers are text: the
# mode is the octal field at bytes 40-47 of each 60-byte header, the size
# the decimal one at 48-57, and a member of odd size is followed by one
# byte of padding.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  execute_process(
    COMMAND perl -e [[
      open(my $deb, '+<', $ARGV[0]) or die "$ARGV[0]: $!\n";
      binmode($deb);
      my ($magic, $header);
      read($deb, $magic, 8) == 8 && $magic eq "!<arch>\n" or die "$ARGV[0]: not an ar archive\n";
      my $at = 8;
      while (seek($deb, $at, 0) && read($deb, $header, 60) == 60) {
        my $size = substr($header, 48, 10) + 0;
        seek($deb, $at + 40, 0) or die;
        print $deb sprintf('%-8s', '100644');
        $at += 60 + $size + ($size % 2);
      }
      close($deb) or die "$ARGV[0]: $!\n";
    ]] ${package}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not set the member modes of ${package}")
  endif()
endforeach()
