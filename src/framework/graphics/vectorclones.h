#pragma once

// FW_VECTOR_CLONES marks a function whose loops are worth a second build for
// wider vectors (AVX2) beside the baseline one; the loader picks the build the
// processor can run. A function that the marked one calls is built once, for
// the baseline, so GCC is told to draw everything it calls into each build.
// clang takes no such order beside the clones: there, the callees are in the
// wide build only where its inliner takes them in.
//
// The loader makes that choice through an indirect function (ifunc), which only
// ELF systems have, and only GCC and clang know the attributes: everywhere else
// the mark is empty and the baseline build is the only one.
#if defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#if defined(__clang__)
#define FW_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FW_VECTOR_CLONES __attribute__((target_clones("avx2", "default"), flatten))
#endif
#endif
#endif

#ifndef FW_VECTOR_CLONES
#define FW_VECTOR_CLONES
#endif
