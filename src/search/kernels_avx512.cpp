#define KERNEL_NS kernels_avx512
#define KERNEL_NAME "avx512"
#include "search/kernels_impl.h"
