#define KERNEL_NS kernels_avx512
#define KERNEL_NAME "avx512"
#define KERNEL_VBYTES 64
#include "search/kernels_impl.h"
