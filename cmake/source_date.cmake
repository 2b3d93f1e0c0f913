# The time every packaged file carries (SOURCE_DATE_EPOCH), so that the same
# source gives the same packages wherever and whenever it is built: the
# builder's own SOURCE_DATE_EPOCH when set, else the time of the last commit
# of a checkout, else (a build from the source tarball, which has no
# repository) noon UTC of KSTN_RELEASE_DATE. Worked out when cpack runs,
# since commits come after the build directory is configured.

# KSTN_RELEASE_DATE (YYYY-MM-DD) as seconds since 1970, through the count
# of days of the proleptic Gregorian calendar.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" kstn_date_ok
       "${KSTN_RELEASE_DATE}")
if(NOT kstn_date_ok)
  message(FATAL_ERROR "KSTN_RELEASE_DATE is '${KSTN_RELEASE_DATE}', not YYYY-MM-DD")
endif()
math(EXPR kstn_year "${CMAKE_MATCH_1}")
math(EXPR kstn_month "1${CMAKE_MATCH_2} - 100")
math(EXPR kstn_day "1${CMAKE_MATCH_3} - 100")
if(kstn_month LESS_EQUAL 2)
  math(EXPR kstn_year "${kstn_year} - 1")
  math(EXPR kstn_month_index "${kstn_month} + 9")
else()
  math(EXPR kstn_month_index "${kstn_month} - 3")
endif()
math(EXPR kstn_era "${kstn_year} / 400")
math(EXPR kstn_year_of_era "${kstn_year} - ${kstn_era} * 400")
math(EXPR kstn_day_of_year "(153 * ${kstn_month_index} + 2) / 5 + ${kstn_day} - 1")
math(EXPR kstn_leap_days "${kstn_year_of_era} / 4 - ${kstn_year_of_era} / 100")
math(EXPR kstn_day_of_era
     "${kstn_year_of_era} * 365 + ${kstn_leap_days} + ${kstn_day_of_year}")
math(EXPR kstn_release_epoch
     "(${kstn_era} * 146097 + ${kstn_day_of_era} - 719468) * 86400 + 12 * 3600")

find_package(Git QUIET)
set(kstn_source_date_file ${PROJECT_BINARY_DIR}/kstn_source_date.cmake)
file(WRITE ${kstn_source_date_file}
  "# Made by cmake/source_date.cmake; read by cpack for every package.\n"
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR \"\$ENV{SOURCE_DATE_EPOCH}\" STREQUAL \"\")\n"
  "  set(kstn_epoch ${kstn_release_epoch})\n"
  "  if(EXISTS \"${PROJECT_SOURCE_DIR}/.git\" AND NOT \"${GIT_EXECUTABLE}\" STREQUAL \"\")\n"
  "    execute_process(\n"
  "      COMMAND \"${GIT_EXECUTABLE}\" -C \"${PROJECT_SOURCE_DIR}\" log -1 --format=%ct\n"
  "      OUTPUT_VARIABLE kstn_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE\n"
  "      RESULT_VARIABLE kstn_git_result ERROR_QUIET)\n"
  "    if(kstn_git_result EQUAL 0 AND kstn_commit_time MATCHES \"^[0-9]+\$\")\n"
  "      set(kstn_epoch \${kstn_commit_time})\n"
  "    endif()\n"
  "  endif()\n"
  "  set(ENV{SOURCE_DATE_EPOCH} \${kstn_epoch})\n"
  "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${kstn_source_date_file})
