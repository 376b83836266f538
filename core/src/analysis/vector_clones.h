// The analysers' hot loops are built twice in the native x86-64 build, for AVX2 and for the
// baseline, and the loader picks the one the machine runs. Contraction into fused multiply-adds
// stays off in both, so each clone gives the bits of the other and of core.wasm.
#pragma once

#if defined(__x86_64__) && defined(__ELF__) && !defined(__wasm__)
#define VELTANO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELTANO_VECTOR_CLONES
#endif
