#include "search/search_tables.h"

#include "search/kernels.h"

namespace zak {

SearchTables::SearchTables(const Tables& t) {
  n_grid = t.n_grid;
  n_data = t.n_data;
  stride = (n_grid + kernel_block - 1) / kernel_block * kernel_block;
  words = (n_grid + 63) / 64;
  fitness16.allocate(stride * n_data);
  match_bits.allocate(words * n_data);
  for (std::size_t d = 0; d < n_data; ++d) {
    const std::int8_t* fr = t.fitness_row(d);
    const std::uint8_t* mr = t.match_row(d);
    std::int16_t* f16 = fitness16.data() + d * stride;
    std::uint64_t* mb = match_bits.data() + d * words;
    for (std::size_t g = 0; g < n_grid; ++g) f16[g] = fr[g];
    for (std::size_t g = n_grid; g < stride; ++g) f16[g] = padding_fitness;
    for (std::size_t w = 0; w < words; ++w) mb[w] = 0;
    for (std::size_t g = 0; g < n_grid; ++g)
      if (mr[g] & 1) mb[g >> 6] |= std::uint64_t{1} << (g & 63);
  }
}

}  // namespace zak
