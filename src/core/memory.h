#pragma once
#include <cstddef>

namespace zak {

// Whether `bytes` more can be had at all: checked before large allocations
// so that a request beyond the machine's memory is reported, not attempted.
bool memory_fits(std::size_t bytes);

}  // namespace zak
