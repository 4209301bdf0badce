# Cross-compiles for 64-bit ARM Linux (a Raspberry Pi under Raspberry Pi OS, which is Debian
# for arm64) against a folder holding Debian's arm64 libraries, TAVRIN_SYSROOT. The programs
# run here under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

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
    ${TAVRIN_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${TAVRIN_SYSROOT}/usr/share/pkgconfig)

# Qt's code generators (moc, rcc, uic) are the build machine's own.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Tests and the tools that run the programs go through the emulator, which finds the
# dynamic loader and the libraries in the same folder.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${TAVRIN_SYSROOT})
