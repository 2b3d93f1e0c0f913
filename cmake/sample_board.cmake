# The sample board every package carries (examples/sample/ beside the
# example kstn.cfg): its user file, made in the build tree by
# make_sample_board, and sample/kstn.cfg, whose paths are relative, so that
# the board works in whatever folder it is copied to. The same bytes in
# every package: a cross build runs the host's make_sample_board, from the
# native build in KSTN_NATIVE_BUILD_DIR (scripts/cross_test.sh builds it
# there), since its own would only run under an emulator.
# Sets kstn_sample_board_files, the files to install, empty when a cross
# build has no host tool to make the board with.
set(kstn_sample_board_dir ${PROJECT_BINARY_DIR}/sample-board)
set(kstn_sample_board_files "")
if(CMAKE_CROSSCOMPILING)
  set(kstn_make_sample_board ${KSTN_NATIVE_BUILD_DIR}/make_sample_board)
  if(NOT KSTN_NATIVE_BUILD_DIR OR NOT EXISTS ${kstn_make_sample_board})
    message(WARNING "No make_sample_board in KSTN_NATIVE_BUILD_DIR "
                    "('${KSTN_NATIVE_BUILD_DIR}'): the packages are made without the sample board")
    return()
  endif()
  set(kstn_make_sample_board_depends ${kstn_make_sample_board})
else()
  set(kstn_make_sample_board $<TARGET_FILE:make_sample_board>)
  set(kstn_make_sample_board_depends make_sample_board)
endif()
add_custom_command(
  OUTPUT ${kstn_sample_board_dir}/USERS.DAT
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kstn_sample_board_dir}
  COMMAND ${kstn_make_sample_board} ${kstn_sample_board_dir}/USERS.DAT
  DEPENDS ${kstn_make_sample_board_depends}
  COMMENT "Making the sample board's user file"
  VERBATIM)
add_custom_target(kstn_sample_board ALL DEPENDS ${kstn_sample_board_dir}/USERS.DAT)
set(kstn_sample_board_files ${kstn_sample_board_dir}/USERS.DAT
                            ${PROJECT_SOURCE_DIR}/sample/kstn.cfg)
