set(CMAKE_C_COMPILER ${VTL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VTL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VTL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VTL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static: a packaged application must run on a bare Windows with
# only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# FindZLIB prefers the import library of zlib1.dll, which no bare Windows has.
set(ZLIB_USE_STATIC_LIBS ON)
