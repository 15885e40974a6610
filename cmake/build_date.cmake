# Writes the program's build date (YYYY-MM-DD, UTC) into the header OUTPUT, for the source
# tree SOURCE:  cmake -DSOURCE=<source tree> -DOUTPUT=<header> -P build_date.cmake
# The date is that of SOURCE_DATE_EPOCH when it is set and not empty (a package's build),
# else that of the commit the source tree is at, so that two builds of one commit carry one
# date, whenever and wherever they are made.  The commit is taken only from a repository
# whose commit holds this source tree: a tree unpacked from an archive into another
# repository's folder is not at that repository's commit, and git refuses a repository
# that belongs to another user (its configuration could run commands).  A tree with
# neither (an archive, a copy, another user's checkout) carries the day of its build, and
# the build says so and why.  The header is written only when its date changes: what
# includes it is not compiled again for nothing.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  find_program(GIT_PROGRAM git)
  if(NOT GIT_PROGRAM)
    set(no_commit "git is not installed")
  else()
    # The commit must hold the source tree's own CMakeLists.txt (a path relative to the
    # tree, wherever it lies in the repository).
    execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE} rev-parse --verify --quiet HEAD:./CMakeLists.txt
                    RESULT_VARIABLE git_result OUTPUT_QUIET ERROR_VARIABLE git_said)
    if(NOT git_result EQUAL 0)
      string(REGEX REPLACE "\n.*" "" git_said "${git_said}")
      if(git_said STREQUAL "")
        set(no_commit "the git repository it lies in has no commit that holds it")
      else()
        set(no_commit "git says: ${git_said}")
      endif()
    else()
      execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE} log -1 --format=%ct
                      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE git_result ERROR_QUIET)
      if(git_result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
        # string(TIMESTAMP) takes the time of SOURCE_DATE_EPOCH when it is set.
        set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
      else()
        set(no_commit "git gives no commit time")
      endif()
    endif()
  endif()
endif()
string(TIMESTAMP build_date "%Y-%m-%d" UTC)
if(NOT "${no_commit}" STREQUAL "")
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "is empty")
  else()
    set(epoch "is not set")
  endif()
  message(STATUS "The program's build date is the day of this build, ${build_date}: SOURCE_DATE_EPOCH ${epoch} "
                 "and the source tree ${SOURCE} is at no commit of its own (${no_commit}).")
endif()
file(CONFIGURE OUTPUT ${OUTPUT}
     CONTENT "// The program's build date, written by the build (cmake/build_date.cmake).\n#define LWB_BUILD_DATE \"${build_date}\"\n")
