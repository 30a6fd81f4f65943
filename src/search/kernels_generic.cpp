#define KERNEL_NS kernels_generic
#define KERNEL_NAME "generic"
#define KERNEL_VBYTES 16
#include "search/kernels_impl.h"
