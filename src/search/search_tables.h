#pragma once
// The searches' working copy of the tables: 16-bit fitness rows padded to
// whole kernel blocks, and the match flags as one bit per grid point.
#include <cstdint>
#include <memory>
#include <new>

#include "grid/tables.h"

namespace zak {

template <class T>
struct AlignedArray {
  struct Free {
    void operator()(T* p) const { ::operator delete[](p, std::align_val_t(64)); }
  };
  std::unique_ptr<T[], Free> p;
  std::size_t size = 0;
  void allocate(std::size_t n) {
    p.reset(static_cast<T*>(::operator new[]((n ? n : 1) * sizeof(T), std::align_val_t(64))));
    size = n;
  }
  T* data() { return p.get(); }
  const T* data() const { return p.get(); }
};

struct SearchTables {
  std::size_t n_grid = 0, n_data = 0;
  std::size_t stride = 0;  // 16-bit elements per fitness row
  std::size_t words = 0;   // 64-bit words per match row
  AlignedArray<std::int16_t> fitness16;
  AlignedArray<std::uint64_t> match_bits;

  explicit SearchTables(const Tables& tables);
  const std::int16_t* F(int d) const { return fitness16.data() + static_cast<std::size_t>(d - 1) * stride; }
  const std::uint64_t* M(int d) const { return match_bits.data() + static_cast<std::size_t>(d - 1) * words; }
  static bool bit(const std::uint64_t* row, std::size_t g0) { return (row[g0 >> 6] >> (g0 & 63)) & 1u; }
};

}  // namespace zak
