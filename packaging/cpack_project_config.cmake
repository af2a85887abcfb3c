# Read by cpack for each package it makes: the time every file in the
# package gets, so that the same source makes the same package. It is
# SOURCE_DATE_EPOCH when set, else the time of the source's last commit,
# else 1980-01-01, the earliest a ZIP entry holds.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C "${CPACK_QUILLARCH_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET RESULT_VARIABLE git_result)
  if(git_result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  else()
    message(STATUS "No commit time for the package's files: 1980-01-01 "
      "(set SOURCE_DATE_EPOCH to choose one)")
    set(ENV{SOURCE_DATE_EPOCH} 315532800)
  endif()
endif()
set(CPACK_QUILLARCH_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
