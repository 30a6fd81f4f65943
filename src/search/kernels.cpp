#include "search/kernels.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace zak {

namespace kernels_generic { extern const KernelSet set; }
#if defined(__x86_64__)
namespace kernels_avx2 { extern const KernelSet set; }
namespace kernels_avx512 { extern const KernelSet set; }
#endif

const KernelSet* kernel_set(const char* name) {
  if (std::strcmp(name, "generic") == 0) return &kernels_generic::set;
#if defined(__x86_64__)
  __builtin_cpu_init();
  // These sets also count bits in one instruction, as every processor with them can.
  const bool popcnt = __builtin_cpu_supports("popcnt");
  if (std::strcmp(name, "avx2") == 0 && __builtin_cpu_supports("avx2") && popcnt) return &kernels_avx2::set;
  if (std::strcmp(name, "avx512") == 0 && __builtin_cpu_supports("avx512bw") && popcnt) return &kernels_avx512::set;
#endif
  return nullptr;
}

std::vector<const KernelSet*> kernel_sets() {
  std::vector<const KernelSet*> sets;
  for (const char* name : {"generic", "avx2", "avx512"})
    if (const KernelSet* k = kernel_set(name)) sets.push_back(k);
  return sets;
}

const KernelSet& kernels() {
  static const KernelSet* chosen = [] {
    if (const char* forced = std::getenv("ZAKARAN_KERNEL"))
      if (const KernelSet* k = kernel_set(forced)) return k;
    for (const char* name : {"avx512", "avx2"})
      if (const KernelSet* k = kernel_set(name)) return k;
    return &kernels_generic::set;
  }();
  return *chosen;
}

}  // namespace zak
