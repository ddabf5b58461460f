#pragma once
// The entry function of a fuzz target, in libFuzzer's form. Each target defines it once; it is
// linked into the libFuzzer program (clang builds) and into a replay program that runs the target's
// corpus as an ordinary test (every build). A fault is a crash, a sanitizer report, or an exception
// escaping that is not the code's own documented error.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
