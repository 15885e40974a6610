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
endfunction()

# A target compiled with the tests' precompiled header: ccache caches such compiles only
# when it may overlook the header's defines and the date and time macros (it hashes the
# header by its contents).  Only these targets let it, so that the program built from the
# cache never carries the build date of an earlier build.
function(lwb_cache_with_pch name)
  if(CCACHE_PROGRAM)
    set_property(TARGET ${name} PROPERTY CXX_COMPILER_LAUNCHER
                 ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  endif()
endfunction()

# One test executable per tests/ folder: every *_test.cpp of the folder.
# Each test runs in its own process (fresh program folder, fresh shared state); the
# test main sets up the offscreen platform and the folders (tests/support).
function(lwb_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE lwb_test_support ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM lwb_test_headers)
  lwb_cache_with_pch(${name})
  # The sanitizers make a test several times slower.
  if(LWB_SANITIZE)
    set(timeout 480)
  else()
    set(timeout 120)
  endif()
  # Parameterised cases are named by their suite's name generator; the value's dump that
  # GoogleTest lists beside the name stays out of the test's name.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES TIMEOUT ${timeout})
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
  # Whatever it calls is in what it links (or in a file it compiles itself): a call into a
  # floor it does not link fails here, not when the program first makes the call.
  target_link_options(${name} PRIVATE LINKER:--no-undefined)
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/controls
                                           INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS ${name} LIBRARY DESTINATION ${LWB_INSTALL_PROGRAM_DIR}/controls)
endfunction()

# A program of the installation: in the program folder, with the platform library beside it.
function(lwb_install_program name)
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${name} RUNTIME DESTINATION ${LWB_INSTALL_PROGRAM_DIR})
endfunction()
