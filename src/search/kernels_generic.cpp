#define KERNEL_NS kernels_generic
#define KERNEL_NAME "generic"
#include "search/kernels_impl.h"
