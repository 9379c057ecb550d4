# The Debian package: in the build folder, `cpack -G DEB` gives
# littleintro_VERSION_ARCH.deb of what `cmake --install` puts under /usr. Its
# dependencies are read from the binary by dpkg-shlibdeps (Debian's dpkg-dev).
if(NOT TARGET littleintro)
  return()
endif()

set(CPACK_PACKAGE_NAME littleintro)
set(CPACK_PACKAGE_VERSION ${LITTLEINTRO_VERSION})
set(CPACK_PACKAGE_CONTACT "${LITTLEINTRO_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "very little VGA intro from the DOS days")
set(CPACK_PACKAGE_DESCRIPTION "littleintro runs a 4 KiB DOS intro on an emulated PC, bit for bit
as a VGA monitor shows it: an 80x25 title screen, a flowing semi-fractal
in 320x200 with 256 colours, and a drifting attractor in 640x480.
It runs in a window at the VGA's own pace, or headless with scripted keys
for repeatable pictures and recordings (GIF, or video through ffmpeg).
The DOS program itself, LITTLE.COM, comes with it, with settings for
DOSBox, and on a floppy image that boots a PC or QEMU into it with no DOS;
the same image boots a UEFI PC into littleintro as a UEFI application.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg, dosbox, qemu-system-x86")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
