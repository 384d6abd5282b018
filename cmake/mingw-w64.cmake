# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, which std::thread and std::jthread need). Everything is linked
# statically, so the programs run without any of mingw's DLLs beside them
# (under wine as on Windows).
#   cmake --preset windows     (build-windows/, see CMakePresets.json)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUIB_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUIB_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUIB_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUIB_MINGW_TRIPLET}-windres)

# Libraries and headers come from the mingw tree only; the host's /usr/include
# never reaches the cross compiler (nlohmann json is offered on its own, see
# the top CMakeLists.txt). Programs (node, base64) still come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUIB_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
