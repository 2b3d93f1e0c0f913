# How a cross-built program is started on this machine, for the tests:
# Windows programs under Wine, with a prefix of the build's own (made here,
# once, so that parallel tests do not race to create it) and without Wine's
# debug chatter on standard error. Other targets name their emulator in the
# toolchain file (CMAKE_CROSSCOMPILING_EMULATOR).
if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR AND KSTN_WINE)
  set(kstn_wineprefix ${PROJECT_BINARY_DIR}/wineprefix)
  set(kstn_wine_run ${PROJECT_BINARY_DIR}/wine-run)
  file(WRITE ${kstn_wine_run}
    "#!/bin/sh\n"
    "# Starts a Windows program under Wine in this build's own prefix.\n"
    "export WINEPREFIX=\"\${KSTN_WINEPREFIX:-${kstn_wineprefix}}\"\n"
    "export WINEDEBUG=\"\${WINEDEBUG:--all}\"\n"
    "exec \"${KSTN_WINE}\" \"\$@\"\n")
  file(CHMOD ${kstn_wine_run}
    PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                WORLD_READ WORLD_EXECUTE)
  # A prefix is kept only when one of Wine's own programs runs in it: one
  # made by a start that failed (Wine's loader of another architecture, say)
  # holds a system.reg and still fails every start after the loader is
  # mended, so it is made anew, once. Nothing of ours is built yet; Wine's
  # cmd passing its status back is the test.
  if(EXISTS ${kstn_wineprefix})
    execute_process(COMMAND ${kstn_wine_run} cmd /c exit 7
      RESULT_VARIABLE kstn_wine_result OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
    if(NOT kstn_wine_result EQUAL 7)
      message(STATUS "The Wine prefix ${kstn_wineprefix} does not start a program: made anew")
      execute_process(COMMAND env WINEPREFIX=${kstn_wineprefix} wineserver -k
        OUTPUT_QUIET ERROR_QUIET)
      file(REMOVE_RECURSE ${kstn_wineprefix})
    endif()
  endif()
  if(NOT EXISTS ${kstn_wineprefix}/system.reg)
    message(STATUS "Making the Wine prefix ${kstn_wineprefix}")
    execute_process(COMMAND ${kstn_wine_run} wineboot --init
      RESULT_VARIABLE kstn_wineboot_result OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND env WINEPREFIX=${kstn_wineprefix} wineserver --wait
      OUTPUT_QUIET ERROR_QUIET)
    # Wine would otherwise look at its prefix again on every start and, with
    # the clock faked by the tests, rebuild it each time (seconds per run).
    file(WRITE ${kstn_wineprefix}/.update-timestamp "disable")
    execute_process(COMMAND ${kstn_wine_run} cmd /c exit 7
      RESULT_VARIABLE kstn_wine_result OUTPUT_VARIABLE kstn_wine_output
      ERROR_VARIABLE kstn_wine_output TIMEOUT 300)
    if(NOT kstn_wine_result EQUAL 7)
      message(FATAL_ERROR "Wine (${KSTN_WINE}) does not run a 64-bit Windows program in "
        "${kstn_wineprefix} (cmd /c exit 7 gave ${kstn_wine_result}): "
        "${kstn_wine_output}scripts/install_deps.sh --windows mends Wine's packages.")
    endif()
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${kstn_wine_run})
endif()
