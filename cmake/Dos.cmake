# LITTLE.COM: the core and src/platform/dos compiled by the host's g++ for a 386 in
# real mode (-m16), linked by GNU ld into a flat image at 100h. Link-time
# optimisation lets gcc see the whole program, which keeps it under 4,096 bytes;
# the linker script refuses anything larger, and any undefined symbol.
if(NOT LITTLEINTRO_16BIT_CODE)  # said where it is checked (CMakeLists.txt)
  return()
endif()

set(DOS_DIR ${CMAKE_SOURCE_DIR}/src/platform/dos)
set(DOS_LINKER_SCRIPT ${DOS_DIR}/little.ld)
# -mpreferred-stack-boundary=2 measured 32 bytes smaller; -mregparm=3 and
# -fomit-frame-pointer made it no smaller (or larger) once the link is optimised.
set(DOS_FLAGS -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pie
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector -fcf-protection=none
    -mgeneral-regs-only -mpreferred-stack-boundary=2 -flto)

# The hot loops, the first routine's rows and the second's points, are 386 assembly
# in the DOS build: its row painter is OrbitRow386.cpp, in place of the hosts' vector
# rows or the portable ones (so the portable rows and orbitMeasure are left out), and
# PlotOrbit386.cpp replaces the portable plotOrbit, its roots included, so fixedSqrt
# is left out.
set(DOS_SOURCES ${CORE_SOURCES})
list(REMOVE_ITEM DOS_SOURCES ${CMAKE_SOURCE_DIR}/src/semifractal/OrbitRow.cpp
     ${CMAKE_SOURCE_DIR}/src/semifractal/OrbitMeasure.cpp ${CMAKE_SOURCE_DIR}/src/realplane/PlotOrbit.cpp
     ${CMAKE_SOURCE_DIR}/src/realplane/FixedSqrt.cpp)

add_library(little_dos_objects OBJECT ${DOS_SOURCES}
  ${DOS_DIR}/Start.cpp
  ${DOS_DIR}/DosMain.cpp
  ${DOS_DIR}/DosPlatform.cpp
  ${DOS_DIR}/OrbitRow386.cpp
  ${DOS_DIR}/PlotOrbit386.cpp)
target_include_directories(little_dos_objects PRIVATE ${CMAKE_SOURCE_DIR}/src ${GENERATED_DIR})
# Far memory is a segment here (common/FarMemory.h names the body's header).
target_compile_definitions(little_dos_objects PRIVATE "LITTLEINTRO_FAR_MEMORY_H=\"platform/dos/FarMemoryDos.h\"")
target_compile_options(little_dos_objects PRIVATE ${DOS_FLAGS} -Wall -Wextra)
add_dependencies(little_dos_objects palette_data)
set(DOS_OBJECTS $<TARGET_OBJECTS:little_dos_objects>)

set(LITTLE_COM ${CMAKE_BINARY_DIR}/LITTLE.COM)
add_custom_command(
  OUTPUT ${LITTLE_COM}
  COMMAND ${CMAKE_CXX_COMPILER} ${DOS_FLAGS} -nostdlib -no-pie -fuse-ld=bfd -Wl,--build-id=none
          -T ${DOS_LINKER_SCRIPT} -Wl,-Map,${CMAKE_BINARY_DIR}/LITTLE.map
          -o ${LITTLE_COM} ${DOS_OBJECTS}
  DEPENDS little_dos_objects ${DOS_OBJECTS} ${DOS_LINKER_SCRIPT}
  COMMAND_EXPAND_LISTS
  COMMENT "Linking LITTLE.COM")
add_custom_target(little_com ALL DEPENDS ${LITTLE_COM})
