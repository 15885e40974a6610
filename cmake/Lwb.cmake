# Where an installation puts the program (cmake --install, DESTDIR for a package): the
# three programs, the platform library, the controls (controls/) and the picture formats
# (plugins/imageformats/) in a folder of their own; the files the program reads (help,
# licence) in the shared data folder; a link to the program among the commands.  Run
# paths are relative ($ORIGIN), so an installed tree can be moved as a whole.
include(GNUInstallDirs)
set(LWB_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/lotwise-basic)
set(LWB_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/lotwise-basic)
# The same folders in full (a package may give a folder as an absolute path): the
# installation's relative paths are taken between these.
set(LWB_INSTALL_FULL_PROGRAM_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/lotwise-basic)
set(LWB_INSTALL_FULL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/lotwise-basic)
# Those relative paths (the command's link to the program, the data folder as the program
# looks for it) are taken between the folders under the prefix given at configure.  A
# folder given in full stays where it is under another prefix: an install under a prefix
# of its own (cmake --install --prefix) could leave a link that leads nowhere and a
# program that looks for its data elsewhere.  The install then stops before it places
# anything and says why (cmake/install_check.cmake.in).
file(RELATIVE_PATH LWB_PROGRAM_FROM_COMMANDS ${CMAKE_INSTALL_FULL_BINDIR} ${LWB_INSTALL_FULL_PROGRAM_DIR}/lwbasic)
file(RELATIVE_PATH LWB_DATA_FROM_PROGRAM ${LWB_INSTALL_FULL_PROGRAM_DIR} ${LWB_INSTALL_FULL_DATA_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_check.cmake.in ${CMAKE_BINARY_DIR}/install_check.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/install_check.cmake)

# One static library per subsystem folder: every .cpp/.h/.qrc of the folder goes in.
# SHARED makes a shared library instead: the platform layer is one, so the program and
# the control libraries it loads share one settings cache and one dialog service.
function(lwb_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
    install(TARGETS ${name} LIBRARY DESTINATION ${LWB_INSTALL_PROGRAM_DIR})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM lwb_program_headers)
endfunction()

# One test executable per tests/ folder: every *_test.cpp of the folder (but those that
# EXCLUDE, a regular expression, matches).
# Each test runs in its own process (fresh program folder, fresh shared state); the
# test main sets up the offscreen platform and the folders (tests/support).  The cases
# that CASES_APART names (a GoogleTest filter) are left to the caller, which adds them
# with limits of their own.
function(lwb_tests name)
  cmake_parse_arguments(ARG "" "EXCLUDE;CASES_APART" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE lwb_test_support ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM lwb_test_headers)
  lwb_unity_groups(${name})
  # The sanitizers make a test several times slower.
  if(LWB_SANITIZE)
    set(timeout 480)
  else()
    set(timeout 120)
  endif()
  set(cases "")
  if(ARG_CASES_APART)
    set(cases TEST_FILTER "-${ARG_CASES_APART}")
  endif()
  # Parameterised cases are named by their suite's name generator; the value's dump that
  # GoogleTest lists beside the name stays out of the test's name.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    ${cases}
    PROPERTIES TIMEOUT ${timeout})
endfunction()

# The test files of a target are compiled a few at a time, each group in one compile
# that includes them (a unity build): the headers and the templates they share are read
# once for the group instead of once a file, which halves the time the tests take to
# build.  Files that include each other's text see each other's names, so a group holds
# only files that declare no name alike, nor one that the project's headers they include
# declare (scripts/unity_groups.py).  The groups are made again whenever a test file or a
# project header changes.
function(lwb_unity_groups target)
  get_target_property(sources ${target} SOURCES)
  set(files ${sources})
  list(FILTER files INCLUDE REGEX "\\.cpp$")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity_groups.py 8
            ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests -- ${files}
    OUTPUT_VARIABLE groups COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" groups "${groups}")
  set(ordered "")
  set(read ${files})
  foreach(line IN LISTS groups)
    if(line MATCHES "^([0-9]+) (.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP ${CMAKE_MATCH_1})
      list(APPEND ordered ${CMAKE_MATCH_2})
    elseif(line MATCHES "^read (.+)$")
      list(APPEND read ${CMAKE_MATCH_1})
    endif()
  endforeach()
  # The files in the order of their groups, the headers as they were.
  list(FILTER sources EXCLUDE REGEX "\\.cpp$")
  set_target_properties(${target} PROPERTIES SOURCES "${ordered};${sources}" UNITY_BUILD ON
                                             UNITY_BUILD_MODE GROUP)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${read})
  # A fixture whose type is in an anonymous namespace is no fault in a file that is
  # included into the group's compile, of which it is the whole.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# One control library (a Qt plugin loaded at run time) per controls/ folder.  Every
# library lands in <build>/controls, where tests and the program find them.  A control
# links the platform layer only: a static copy of a higher floor would give it a second
# shared state.
function(lwb_control name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} MODULE ${sources})
  # The library declares the program's version in its metadata (control.json, named by
  # its Q_PLUGIN_METADATA), where the version check reads it.
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/control.json
       CONTENT "{ \"Version\": \"${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.${PROJECT_VERSION_PATCH}\" }\n")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE lwb_platform ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM lwb_program_headers)
  # Whatever it calls is in what it links (or in a file it compiles itself): a call into a
  # floor it does not link fails here, not when the program first makes the call.
  target_link_options(${name} PRIVATE LINKER:--no-undefined)
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/controls
                                           INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS ${name} LIBRARY DESTINATION ${LWB_INSTALL_PROGRAM_DIR}/controls)
endfunction()

# A program of the installation: in the program folder, with the platform library beside it.
# The main program starts the others from its own folder: they are built with it
# (src/app), so that building the program alone builds every program it starts.
function(lwb_install_program name)
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${name} RUNTIME DESTINATION ${LWB_INSTALL_PROGRAM_DIR})
  set_property(GLOBAL APPEND PROPERTY LWB_PROGRAMS ${name})
endfunction()

# The folder of programs of the build that start as the program does (the program, its
# tests, the benchmarks) gets a note that names the build folder relative to it
# (lwb::BuildFolderOf): run from there they load the build's controls and picture
# formats.  The install leaves the note behind, so that nothing of the build folder,
# not even its path, is in what is installed.
function(lwb_note_build_folder folder)
  file(RELATIVE_PATH relative ${folder} ${CMAKE_BINARY_DIR})
  file(CONFIGURE OUTPUT ${folder}/lwbasic-build-folder CONTENT "${relative}\n")
endfunction()
