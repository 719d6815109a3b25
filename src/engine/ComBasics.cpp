/*
 * Off Windows, serves COM task memory from the C heap; a failed allocation returns null.
 */
#include "engine/ComBasics.hpp"

#ifndef _WIN32

#include <cstdlib>

extern "C" void* CoTaskMemAlloc(std::size_t size) {
    return std::malloc(size);
}
extern "C" void CoTaskMemFree(void* memory) {
    std::free(memory);
}

#endif
