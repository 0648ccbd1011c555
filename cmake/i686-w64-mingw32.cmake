set(CMAKE_SYSTEM_PROCESSOR i686)
set(KELVORA_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-common.cmake)
# 32-bit Wine cannot run on these machines: this target is compiled and linked only.
