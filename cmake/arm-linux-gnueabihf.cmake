# 32-bit ARM with hardware floating point, Debian's armhf: ARMv7-A, Thumb-2 and VFPv3-D16, as
# Debian's compiler and libraries are built. A Raspberry Pi 2, 3 or Zero 2 W under the 32-bit
# Raspberry Pi OS runs it; a Pi 1 or Zero (ARMv6), for which that system is built, does not.
set(TAVRIN_CROSS_TRIPLET arm-linux-gnueabihf)
set(TAVRIN_CROSS_PROCESSOR arm)
set(TAVRIN_CROSS_DEB_ARCH armhf)
set(TAVRIN_CROSS_QEMU qemu-arm)
set(TAVRIN_CROSS_QEMU_CPU cortex-a7)  # the Pi 2's
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
