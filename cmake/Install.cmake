# What `cmake --install` puts where (GNUInstallDirs), and the files made for it:
#   bin/littleintro
#   lib/littleintro/littleintro-window.so (the window, loaded when one is opened)
#   share/littleintro/LITTLE.COM and a dosbox.conf that mounts that folder
#   share/littleintro/littleintro.img, the floppy that boots a PC into LITTLE.COM, or
#     a UEFI PC into BOOTX64.EFI, and littleintro.iso, a CD that boots the same floppy
#   share/littleintro/BOOTX64.EFI, the UEFI application, for a FAT stick of one's own
#   share/man/man1/littleintro.1.gz
#   share/applications/littleintro.desktop
#   share/xscreensaver/config/littleintro.xml, XScreenSaver's entry
#   share/icons/hicolor/{48x48,128x128,256x256}/apps/littleintro.png
#   share/doc/littleintro/{copyright,changelog.gz,Cp437Font.LICENSE}
# The program needs nothing else at run time: the font is compiled in and the
# palette is computed by the build.
include(GNUInstallDirs)
if(NOT TARGET littleintro)
  return()
endif()

set(DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(DIST_BUILD_DIR ${CMAKE_BINARY_DIR}/dist)
set(LITTLEINTRO_DATADIR ${CMAKE_INSTALL_DATADIR}/littleintro)
set(LITTLEINTRO_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/littleintro)
set(LITTLEINTRO_CONTACT "The littleintro developers <dev@littleintro.example>")
find_program(GZIP gzip REQUIRED)
# Folders made by the install are 0755 whatever the umask, as a package wants them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS littleintro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window, which littleintro loads from here (src/host/CMakeLists.txt).
if(TARGET littleintro_window_module)
  install(TARGETS littleintro_window_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/littleintro)
endif()

# LITTLE.COM, and its dosbox.conf: one template (dist/dosbox.conf.in) that mounts
# DOSBOX_FOLDER as drive C:. The build's own mounts the build folder (./dev dos, the
# DOSBox tests); the installed one the folder LITTLE.COM is installed in, which, like
# the one the man page names, is known only when installing: InstallPaths.cmake
# fills it in then.
set(LITTLEINTRO_DATA "@LITTLEINTRO_DATA@")
file(REMOVE ${DIST_BUILD_DIR}/dosbox.conf.in)
if(TARGET little_com)
  set(DOSBOX_FOR "this build's LITTLE.COM")
  set(DOSBOX_FOLDER ${CMAKE_BINARY_DIR})
  configure_file(${DIST_DIR}/dosbox.conf.in ${CMAKE_BINARY_DIR}/dosbox.conf @ONLY)
  set(DOSBOX_FOR "the installed LITTLE.COM")
  set(DOSBOX_FOLDER ${LITTLEINTRO_DATA})
  configure_file(${DIST_DIR}/dosbox.conf.in ${DIST_BUILD_DIR}/dosbox.conf.in @ONLY)
  install(FILES ${LITTLE_COM} DESTINATION ${LITTLEINTRO_DATADIR})
endif()
if(TARGET little_image)
  install(FILES ${LITTLE_IMAGE} DESTINATION ${LITTLEINTRO_DATADIR})
  if(XORRISO)
    install(FILES ${LITTLE_ISO} DESTINATION ${LITTLEINTRO_DATADIR})
  endif()
endif()
if(TARGET littleintro_uefi)
  install(FILES ${UEFI_APP} DESTINATION ${LITTLEINTRO_DATADIR})
endif()

# The man page with the version filled in; the changelog, compressed as Debian
# ships it (gzip -9n: no name, no time), as InstallPaths.cmake does the man page.
configure_file(${DIST_DIR}/littleintro.1.in ${DIST_BUILD_DIR}/littleintro.1.in @ONLY)
configure_file(${DIST_DIR}/changelog.in ${DIST_BUILD_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${DIST_BUILD_DIR}/changelog.gz
  COMMAND ${GZIP} -9nfk ${DIST_BUILD_DIR}/changelog
  DEPENDS ${DIST_BUILD_DIR}/changelog)
add_custom_target(changelog ALL DEPENDS ${DIST_BUILD_DIR}/changelog.gz)
install(CODE "
  set(DIST_BUILD_DIR \"${DIST_BUILD_DIR}\")
  set(DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(GZIP \"${GZIP}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallPaths.cmake\")")

# The copyright file, in Debian's machine-readable form, carries both licences of
# what is shipped: littleintro's own (LICENSE) and the font's. Each text from its
# notice on, as the form writes it: every line indented one space, "." for a blank.
function(littleintro_licence_text file first_words variable)
  file(READ ${file} text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  string(FIND "${text}" "${first_words}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${file} no longer has '${first_words}'; see cmake/Install.cmake")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  string(STRIP "${text}" text)
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${variable} " ${text}" PARENT_SCOPE)
endfunction()
littleintro_licence_text(${CMAKE_SOURCE_DIR}/LICENSE "Permission is hereby" LITTLEINTRO_LICENSE)
littleintro_licence_text(${CMAKE_SOURCE_DIR}/src/platform/emulated/Cp437Font.LICENSE "Permission is hereby"
                         FONT_LICENSE)
configure_file(${DIST_DIR}/copyright.in ${DIST_BUILD_DIR}/copyright @ONLY)
install(FILES ${DIST_BUILD_DIR}/copyright ${DIST_BUILD_DIR}/changelog.gz
              ${CMAKE_SOURCE_DIR}/src/platform/emulated/Cp437Font.LICENSE
        DESTINATION ${LITTLEINTRO_DOCDIR})

install(FILES ${DIST_DIR}/littleintro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# XScreenSaver's settings describe littleintro from this entry (`littleintro --root`
# in the programs of ~/.xscreensaver lists it).
install(FILES ${DIST_DIR}/littleintro.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)

# The icons are a frame of the first routine as littleintro draws it (the README's
# scripted run at read 19), the right-hand square of the monitor's picture, where
# the waves curl.
add_executable(makeicon tools/makeicon.cpp)
target_link_libraries(makeicon PRIVATE littleintro_files)
littleintro_host_target(makeicon)
set(ICON_SIZES 48 128 256)
set(ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ICON_FILES)
set(ICON_ARGS)
set(ICON_FOLDERS)
foreach(size ${ICON_SIZES})
  list(APPEND ICON_FOLDERS ${ICON_DIR}/${size})
  list(APPEND ICON_FILES ${ICON_DIR}/${size}/littleintro.png)
  list(APPEND ICON_ARGS ${size}:${ICON_DIR}/${size}/littleintro.png)
endforeach()
add_custom_command(
  OUTPUT ${ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_FOLDERS}
  COMMAND littleintro --headless --clock 00:00 --keys 5=39,6=B9,20=01,25=81,125=01
          --snapshot 19:${ICON_DIR}/frame.png
  COMMAND makeicon ${ICON_DIR}/frame.png 80 ${ICON_ARGS}
  DEPENDS littleintro makeicon
  COMMENT "Drawing the icons with littleintro")
add_custom_target(icons ALL DEPENDS ${ICON_FILES})
foreach(size ${ICON_SIZES})
  install(FILES ${ICON_DIR}/${size}/littleintro.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
