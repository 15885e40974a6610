# Writes the program's build date (YYYY-MM-DD, UTC) into the header OUTPUT, for the source
# tree SOURCE:  cmake -DSOURCE=<source tree> -DOUTPUT=<header> -P build_date.cmake
# The date is that of SOURCE_DATE_EPOCH when set (a package's build), else that of the
# commit the source tree is at, else today's (a source tree outside git).  So two builds of
# one commit carry one date, whenever and wherever they are made.  The header is written
# only when its date changes: what includes it is not compiled again for nothing.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(GIT_PROGRAM git)
  if(GIT_PROGRAM)
    execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE} log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_result ERROR_QUIET)
    if(git_result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      # string(TIMESTAMP) takes the time of SOURCE_DATE_EPOCH when it is set.
      set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    endif()
  endif()
endif()
string(TIMESTAMP build_date "%Y-%m-%d" UTC)
file(CONFIGURE OUTPUT ${OUTPUT}
     CONTENT "// The program's build date, written by the build (cmake/build_date.cmake).\n#define LWB_BUILD_DATE \"${build_date}\"\n")
