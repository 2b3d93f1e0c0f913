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
  if(NOT EXISTS ${kstn_wineprefix}/system.reg)
    message(STATUS "Making the Wine prefix ${kstn_wineprefix}")
    execute_process(COMMAND ${kstn_wine_run} wineboot --init
      RESULT_VARIABLE kstn_wineboot_result OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND env WINEPREFIX=${kstn_wineprefix} wineserver --wait
      OUTPUT_QUIET ERROR_QUIET)
    # Wine would otherwise look at its prefix again on every start and, with
    # the clock faked by the tests, rebuild it each time (seconds per run).
    file(WRITE ${kstn_wineprefix}/.update-timestamp "disable")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${kstn_wine_run})
endif()
