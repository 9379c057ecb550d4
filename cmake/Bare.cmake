# littleintro.img: LITTLE.COM, unchanged, on a bootable 1.44 MB floppy with a boot
# sector and a stub of our own that stand in for DOS (src/platform/bare). Both are
# GNU as (.code16), linked by GNU ld to flat images as LITTLE.COM is: binutils is
# already needed, the syntax is that of platform/dos's inline assembly, and
# `.arch i8086` holds the code before the 386 check to the 8086's instructions (nasm
# would do as well, as one more package). g++ runs the preprocessor over them
# first, as it does over the linker scripts, which take the memory layout from the
# same Layout.h. make_image.py lays out the FAT12 floppy around them, and make_cd.py
# puts the finished floppy on a CD with xorriso. A Debug build's stub logs the DOS services it refuses to port E9h.
if(NOT TARGET little_com)
  return()
endif()
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_FOUND)
  message(STATUS "littleintro: python3 not found: littleintro.img is left out")
  return()
endif()

set(BARE_DIR ${CMAKE_SOURCE_DIR}/src/platform/bare)
set(BARE_BUILD_DIR ${CMAKE_BINARY_DIR}/bare)
set(BARE_FLAGS -m32 -x assembler-with-cpp "-DLOG_FLAGS=$<IF:$<CONFIG:Debug>,1,0>")
set(BARE_LINK ${CMAKE_CXX_COMPILER} -m32 -nostdlib -no-pie -fuse-ld=bfd -Wl,--build-id=none)

# bare_object(SOURCE): bare/NAME.o, assembled from SOURCE.
function(bare_object source)
  get_filename_component(name ${source} NAME_WE)
  add_custom_command(
    OUTPUT ${BARE_BUILD_DIR}/${name}.o
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BARE_BUILD_DIR}
    COMMAND ${CMAKE_CXX_COMPILER} ${BARE_FLAGS} -c ${source} -o ${BARE_BUILD_DIR}/${name}.o
    DEPENDS ${source} ${BARE_DIR}/Layout.h
    COMMAND_EXPAND_LISTS)
endfunction()

# bare_flat(OUTPUT LINK_OPTIONS FILES...): the objects among FILES linked to a flat
# image; the other files (a linker script) are what it depends on as well.
function(bare_flat output options)
  set(objects ${ARGN})
  list(FILTER objects INCLUDE REGEX "\\.o$")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${BARE_LINK} ${options} -o ${output} ${objects}
    DEPENDS ${ARGN}
    COMMAND_EXPAND_LISTS)
endfunction()

# bare_script(NAME): bare/NAME, the linker script with Layout.h's numbers in it.
function(bare_script name)
  add_custom_command(
    OUTPUT ${BARE_BUILD_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BARE_BUILD_DIR}
    COMMAND ${CMAKE_CXX_COMPILER} -E -P -x c ${BARE_DIR}/${name} -o ${BARE_BUILD_DIR}/${name}
    DEPENDS ${BARE_DIR}/${name} ${BARE_DIR}/Layout.h)
endfunction()

set(BARE_BOOT ${BARE_BUILD_DIR}/BootSector.bin)
set(BARE_STUB ${BARE_BUILD_DIR}/Stub.bin)
set(BARE_IMAGE_MAKER ${BARE_DIR}/make_image.py)
foreach(name BootSector Stub DosServices ProgramFile PacingMonitor CpuCheck)
  bare_object(${BARE_DIR}/${name}.S)
endforeach()
bare_script(boot.ld)
bare_script(stub.ld)
bare_flat(${BARE_BOOT} "-T;${BARE_BUILD_DIR}/boot.ld" ${BARE_BUILD_DIR}/boot.ld ${BARE_BUILD_DIR}/BootSector.o)
bare_flat(${BARE_STUB} "-T;${BARE_BUILD_DIR}/stub.ld" ${BARE_BUILD_DIR}/stub.ld ${BARE_BUILD_DIR}/Stub.o
          ${BARE_BUILD_DIR}/DosServices.o ${BARE_BUILD_DIR}/ProgramFile.o ${BARE_BUILD_DIR}/PacingMonitor.o
          ${BARE_BUILD_DIR}/CpuCheck.o)

# The image's stub paces the program's keyboard reads to the display (PacingMonitor.S);
# LITTLE_BARE_UNPACED makes one that runs it in real mode, as fast as the PC goes.
option(LITTLE_BARE_UNPACED "littleintro.img runs LITTLE.COM unpaced, in real mode" OFF)
if(LITTLE_BARE_UNPACED)
  set(unpaced_option --unpaced)
endif()
set(LITTLE_IMAGE ${CMAKE_BINARY_DIR}/littleintro.img)
set(LITTLE_ISO ${CMAKE_BINARY_DIR}/littleintro.iso)
add_custom_command(
  OUTPUT ${LITTLE_IMAGE}
  COMMAND ${Python3_EXECUTABLE} ${BARE_IMAGE_MAKER} ${BARE_BOOT} ${BARE_STUB} ${LITTLE_COM} ${LITTLE_IMAGE}
          ${unpaced_option}
  DEPENDS ${BARE_BOOT} ${BARE_STUB} ${LITTLE_COM} ${BARE_IMAGE_MAKER} ${BARE_DIR}/Layout.h
  COMMENT "Making littleintro.img")
# The CD of the floppy once it is complete: other files may be added to the floppy
# by commands appended to the one above.
find_program(XORRISO xorriso)
if(XORRISO)
  add_custom_command(
    OUTPUT ${LITTLE_ISO}
    COMMAND ${Python3_EXECUTABLE} ${BARE_DIR}/make_cd.py ${LITTLE_IMAGE} ${LITTLE_ISO}
    DEPENDS ${LITTLE_IMAGE} ${BARE_DIR}/make_cd.py
    COMMENT "Making littleintro.iso")
  set(cd_output ${LITTLE_ISO})
else()
  message(STATUS "littleintro: xorriso not found: littleintro.iso (the CD) is left out")
endif()
add_custom_target(little_image ALL DEPENDS ${LITTLE_IMAGE} ${cd_output})
