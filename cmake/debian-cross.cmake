# Cross-compiles for a Raspberry Pi under Raspberry Pi OS (Debian 12) against a folder holding
# Debian's libraries for its processor, TAVRIN_SYSROOT. The programs run here under qemu-user.
# Included by each target's own file, which sets:
#   TAVRIN_CROSS_TRIPLET    GNU triplet: the cross compiler's prefix, Debian's multiarch folder
#   TAVRIN_CROSS_PROCESSOR  CMAKE_SYSTEM_PROCESSOR
#   TAVRIN_CROSS_DEB_ARCH   Debian's name for the processor, that of the package
#   TAVRIN_CROSS_QEMU       the qemu-user program
#   TAVRIN_CROSS_QEMU_CPU   the processor qemu emulates: that of the oldest Pi the build is for
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${TAVRIN_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${TAVRIN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TAVRIN_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${TAVRIN_CROSS_TRIPLET})

if(NOT TAVRIN_SYSROOT)
  set(TAVRIN_SYSROOT $ENV{TAVRIN_SYSROOT})
endif()
if(NOT TAVRIN_SYSROOT)
  message(FATAL_ERROR "TAVRIN_SYSROOT names no folder of the target's libraries")
endif()
# The checks that compile a test program read this file again: they need the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVRIN_SYSROOT)
set(CMAKE_SYSROOT ${TAVRIN_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${TAVRIN_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${TAVRIN_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    ${TAVRIN_SYSROOT}/usr/lib/${TAVRIN_CROSS_TRIPLET}/pkgconfig:${TAVRIN_SYSROOT}/usr/share/pkgconfig)

# Qt's code generators (moc, rcc, uic) are the build machine's own.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Tests and the tools that run the programs go through the emulator, which finds the
# dynamic loader and the libraries in the same folder.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${TAVRIN_CROSS_QEMU}-static -cpu ${TAVRIN_CROSS_QEMU_CPU} -L ${TAVRIN_SYSROOT})
