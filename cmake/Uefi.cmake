# BOOTX64.EFI: littleintro as a UEFI application for x86-64 PCs, the core over the
# emulated PC as in the window, on the firmware's screen (src/host/uefi).
#
# Built with gnu-efi, Debian's package for UEFI applications: the sources compile as
# ordinary x86-64 ELF code with the host's g++ (so the C++ library's headers, the
# core's vector rows and every type's size are those of the host build), link with
# gnu-efi's start-up and linker script to a relocatable ELF object, which objcopy
# turns into a PE32+ image. (clang with lld-link makes PE32+ directly, but for the
# Windows ABI, where long is 32 bits and the host's C++ headers do not fit.) There is
# no C or C++ library at run time: no exceptions, RTTI or constructors of globals;
# src/host/uefi/Runtime.cpp gives the little the headers and the compiler call for.
#
# Then the application joins littleintro.img on its FAT volume as
# EFI/BOOT/BOOTX64.EFI (mtools), beside the boot sector's files, so that one image
# boots a PC with a BIOS and one with UEFI alone.
if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "littleintro: not g++ for x86-64: BOOTX64.EFI is left out")
  return()
endif()
find_path(GNU_EFI_INCLUDE_DIR efi.h PATH_SUFFIXES efi)
find_file(GNU_EFI_START crt0-efi-x86_64.o PATHS /usr/lib /usr/lib64 PATH_SUFFIXES gnuefi)
find_file(GNU_EFI_LINKER_SCRIPT elf_x86_64_efi.lds PATHS /usr/lib /usr/lib64 PATH_SUFFIXES gnuefi)
find_library(GNU_EFI_LIBRARY NAMES libefi.a efi PATHS /usr/lib /usr/lib64)
find_library(GNU_EFI_RELOCATE NAMES libgnuefi.a gnuefi PATHS /usr/lib /usr/lib64)
find_program(EFI_LINKER NAMES ld.bfd ld)
if(NOT GNU_EFI_INCLUDE_DIR OR NOT GNU_EFI_START OR NOT GNU_EFI_LINKER_SCRIPT OR NOT GNU_EFI_LIBRARY
   OR NOT GNU_EFI_RELOCATE OR NOT EFI_LINKER OR NOT CMAKE_OBJCOPY)
  message(STATUS "littleintro: gnu-efi not found: BOOTX64.EFI is left out")
  return()
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name OUTPUT_VARIABLE EFI_LIBGCC
                OUTPUT_STRIP_TRAILING_WHITESPACE)

set(UEFI_DIR ${CMAKE_SOURCE_DIR}/src/host/uefi)
set(UEFI_SOURCES
  ${HOST_CORE_SOURCES} ${EMULATED_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/host/run/ModePace.cpp
  ${CMAKE_SOURCE_DIR}/src/host/keyboard/KeyboardQueue.cpp
  ${CMAKE_SOURCE_DIR}/src/host/keyboard/PcKeyboard.cpp
  ${CMAKE_SOURCE_DIR}/src/host/scaling/DisplayGeometry.cpp
  ${CMAKE_SOURCE_DIR}/src/host/scaling/FrameScaler.cpp
  ${UEFI_DIR}/ConsoleLine.cpp
  ${UEFI_DIR}/EndLine.cpp
  ${UEFI_DIR}/FirmwareClock.cpp
  ${UEFI_DIR}/KeyInput.cpp
  ${UEFI_DIR}/ProgramEnd.cpp
  ${UEFI_DIR}/RefreshTimer.cpp
  ${UEFI_DIR}/Runtime.cpp
  ${UEFI_DIR}/Screen.cpp
  ${UEFI_DIR}/Stopwatch.cpp
  ${UEFI_DIR}/UefiKey.cpp
  ${UEFI_DIR}/UefiMain.cpp
  ${UEFI_DIR}/UefiRun.cpp)
add_library(littleintro_uefi_objects OBJECT ${UEFI_SOURCES})
target_include_directories(littleintro_uefi_objects PRIVATE src ${GENERATED_DIR})
target_include_directories(littleintro_uefi_objects SYSTEM PRIVATE ${GNU_EFI_INCLUDE_DIR} ${GNU_EFI_INCLUDE_DIR}/x86_64)
target_compile_definitions(littleintro_uefi_objects PRIVATE ${HOST_FAR_MEMORY} ${HOST_LANES}
  GNU_EFI_USE_MS_ABI)
# Position-independent with every symbol bound inside (gnu-efi relocates the image
# itself, by its relative relocations alone), no red zone (the
# firmware's interrupts use the stack), no library behind the code: no stack
# protector, exceptions, RTTI, guards of local statics, unwind tables or fortified
# calls.
target_compile_options(littleintro_uefi_objects PRIVATE -fpic -fvisibility=hidden -fno-gnu-unique -mno-red-zone -maccumulate-outgoing-args
  -fno-stack-protector -fno-stack-clash-protection -fcf-protection=none -fno-exceptions -fno-rtti
  -fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-unwind-tables -U_FORTIFY_SOURCE
  -g0 -Wall -Wextra -Wno-psabi $<$<BOOL:${LITTLEINTRO_WERROR}>:-Werror>)
add_dependencies(littleintro_uefi_objects palette_data)

# The image carries no symbols, so that the one on littleintro.img and the one the
# package installs (which CPack would strip) are the same file.
set(UEFI_APP ${CMAKE_BINARY_DIR}/BOOTX64.EFI)
set(UEFI_SHARED ${CMAKE_BINARY_DIR}/uefi/littleintro-efi.so)
add_custom_command(
  OUTPUT ${UEFI_APP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/uefi
  COMMAND ${EFI_LINKER} -nostdlib -znocombreloc --no-undefined -T ${GNU_EFI_LINKER_SCRIPT}
          -shared -Bsymbolic -o ${UEFI_SHARED} ${GNU_EFI_START} $<TARGET_OBJECTS:littleintro_uefi_objects>
          ${GNU_EFI_LIBRARY} ${GNU_EFI_RELOCATE} ${EFI_LIBGCC}
  COMMAND ${CMAKE_OBJCOPY} --strip-all -j .text -j .sdata -j .data -j .dynamic -j .dynsym -j .rel -j .rela -j .rel.*
          -j .rela.* -j .reloc --target efi-app-x86_64 --subsystem=10 ${UEFI_SHARED} ${UEFI_APP}
  DEPENDS littleintro_uefi_objects $<TARGET_OBJECTS:littleintro_uefi_objects>
  COMMAND_EXPAND_LISTS
  COMMENT "Linking BOOTX64.EFI")
add_custom_target(littleintro_uefi ALL DEPENDS ${UEFI_APP})

# The application on littleintro.img's FAT volume, added after make_image.py has
# laid the volume out, as any file is added to a FAT disk.
find_program(MTOOLS_MMD mmd)
find_program(MTOOLS_MCOPY mcopy)
if(NOT TARGET little_image)
  return()
elseif(NOT MTOOLS_MMD OR NOT MTOOLS_MCOPY)
  message(STATUS "littleintro: mtools not found: littleintro.img boots with a BIOS only")
  return()
endif()
# The volume's geometry is a floppy's, which mtools checks against no drive; the
# files are dated as make_image.py dates LITTLE.COM, so that the image is the same
# at every build.
set(MTOOLS_ENV MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=315532800)
add_custom_command(OUTPUT ${LITTLE_IMAGE} APPEND
  COMMAND ${CMAKE_COMMAND} -E env ${MTOOLS_ENV} ${MTOOLS_MMD} -i ${LITTLE_IMAGE} ::EFI ::EFI/BOOT
  COMMAND ${CMAKE_COMMAND} -E env ${MTOOLS_ENV} ${MTOOLS_MCOPY} -i ${LITTLE_IMAGE} ${UEFI_APP}
          ::EFI/BOOT/BOOTX64.EFI
  DEPENDS ${UEFI_APP})
# The application's own target makes it first: Unix Makefiles would otherwise run
# its link twice at once, once for each target that names the file.
add_dependencies(little_image littleintro_uefi)
set(LITTLE_IMAGE_BOOTS_UEFI ON)
