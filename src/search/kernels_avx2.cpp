#define KERNEL_NS kernels_avx2
#define KERNEL_NAME "avx2"
#define KERNEL_VBYTES 32
#include "search/kernels_impl.h"
