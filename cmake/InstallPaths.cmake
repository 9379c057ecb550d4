# Run by `cmake --install` (and so by cpack): the files that name where littleintro
# is installed, made with the prefix of this install, which may differ from the one
# configured (--prefix, or /usr in the package). Given DIST_BUILD_DIR, DATADIR,
# MANDIR and GZIP; writes the dosbox.conf and the man page into the install.
foreach(dir DATADIR MANDIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(LITTLEINTRO_DATA "${DATADIR}/littleintro")

# A folder of its own for each destination, so that installs side by side do not
# write each other's files.
string(MD5 key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(made "${DIST_BUILD_DIR}/installed-${key}")
file(MAKE_DIRECTORY "${made}")
configure_file("${DIST_BUILD_DIR}/littleintro.1.in" "${made}/littleintro.1" @ONLY)
execute_process(COMMAND "${GZIP}" -9nf "${made}/littleintro.1" COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL DESTINATION "${MANDIR}/man1" TYPE FILE FILES "${made}/littleintro.1.gz")
if(EXISTS "${DIST_BUILD_DIR}/dosbox.conf.in")
  configure_file("${DIST_BUILD_DIR}/dosbox.conf.in" "${made}/dosbox.conf" @ONLY)
  file(INSTALL DESTINATION "${LITTLEINTRO_DATA}" TYPE FILE FILES "${made}/dosbox.conf")
endif()
