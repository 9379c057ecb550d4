# LITTLEINTRO_VERSION: the version as built. In a git checkout it is the last tag
# (v1.2.0 gives 1.2.0) and what `git describe` adds after it, as 1.2.0+12.g2583a73
# for the 12th commit after the tag; with no tag yet, project(VERSION) and the
# commits since the first one. Either way a later commit gives a version that
# Debian sorts after the one before (dpkg compares "+12" and "+13" as numbers).
# Without git, or outside a checkout, it is project(VERSION) alone.
#
# CMake runs again when HEAD moves, so a build folder never shows a stale version.
set(LITTLEINTRO_VERSION ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND)
  # The checkout must be this source tree's own, not one that holds it.
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _git_top RESULT_VARIABLE _git_failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=7 HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _git_hash OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${CMAKE_SOURCE_DIR}" _source_top)
  if(NOT _git_failed AND EXISTS "${_git_top}")
    file(REAL_PATH "${_git_top}" _git_top)
  endif()
endif()
if(GIT_FOUND AND NOT _git_failed AND _git_top STREQUAL _source_top AND _git_hash)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --long --match "v[0-9]*" --match "[0-9]*" --abbrev=7 HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _git_described RESULT_VARIABLE _git_untagged
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT _git_untagged AND _git_described MATCHES "^v?([0-9][0-9.]*)-([0-9]+)-g([0-9a-f]+)$")
    set(_git_base ${CMAKE_MATCH_1})
    set(_git_count ${CMAKE_MATCH_2})
    set(_git_hash ${CMAKE_MATCH_3})
  else()
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _git_count
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(_git_base ${PROJECT_VERSION})
  endif()
  if(_git_count STREQUAL "0")  # the tagged commit itself
    set(LITTLEINTRO_VERSION ${_git_base})
  else()
    set(LITTLEINTRO_VERSION ${_git_base}+${_git_count}.g${_git_hash})
  endif()
  # HEAD and its log, which git writes at every commit, checkout or reset (a
  # worktree keeps both apart from the others).
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path HEAD --git-path logs/HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _git_files OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REPLACE "\n" ";" _git_files "${_git_files}")
  foreach(_git_file ${_git_files})
    get_filename_component(_git_file ${_git_file} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    if(EXISTS ${_git_file})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_git_file})
    endif()
  endforeach()
endif()
message(STATUS "littleintro version ${LITTLEINTRO_VERSION}")
