#include "core/memory.h"

#include <unistd.h>

namespace zak {

bool memory_fits(std::size_t bytes) {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return true;
  const double total = static_cast<double>(pages) * static_cast<double>(page);
  return static_cast<double>(bytes) <= total;
}

}  // namespace zak
