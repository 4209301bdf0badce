# 64-bit ARM, Debian's arm64: a Raspberry Pi 3, 4, 5 or Zero 2 W under the 64-bit Raspberry
# Pi OS.
set(TAVRIN_CROSS_TRIPLET aarch64-linux-gnu)
set(TAVRIN_CROSS_PROCESSOR aarch64)
set(TAVRIN_CROSS_DEB_ARCH arm64)
set(TAVRIN_CROSS_QEMU qemu-aarch64)
set(TAVRIN_CROSS_QEMU_CPU cortex-a53)  # the Pi 3's and the Zero 2 W's
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
