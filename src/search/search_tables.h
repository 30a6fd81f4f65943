#pragma once
// The searches' working copy of the tables. In the full form: 16-bit
// fitness rows padded to whole kernel blocks, and the match flags as one bit
// per grid point. In the pruned form: the tables of search/pruned_tables.h.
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

struct PrunedTables;

// The two forms of the search; they give the same hits.
enum class SearchForm {
  full,    // every scored subset summed over the whole grid, in file order
  pruned,  // the matching points scored first and the rest bounded by blocks (search/pruned_tables.h)
};

// The form for these tables: the one ZAKARAN_SEARCH names (full, pruned)
// when set, else the pruned form unless the grid is too small or the
// fitness too flat for its bounds to pass over much of it (docs/speed.md),
// that looked at on `threads` threads.
SearchForm chosen_search_form(const Tables& tables, int threads = 1);

// How the pruned form lays out the grid.
struct PrunedLayout {
  std::size_t block = 64;   // points per block: 32 or 64
  bool file_order = false;  // the grid file's order instead of the similarity order
};

struct SearchTables {
  std::size_t n_grid = 0, n_data = 0;
  SearchForm form = SearchForm::full;
  // The full form's rows (none in the pruned form).
  std::size_t stride = 0;  // 16-bit elements per fitness row
  std::size_t words = 0;   // 64-bit words per match row
  AlignedArray<std::int16_t> fitness16;
  AlignedArray<std::uint64_t> match_bits;
  // The pruned form's tables (null in the full form).
  std::unique_ptr<const PrunedTables> pruned;

  // The chosen form, built on `threads` threads.
  explicit SearchTables(const Tables& tables, int threads = 1);
  // A given form.
  SearchTables(const Tables& tables, SearchForm form, int threads = 1, const PrunedLayout& layout = {});
  SearchTables(SearchTables&&) noexcept;
  ~SearchTables();
  // Datum d's fitness and match bits as the full form holds them, in file
  // order and in either form: n_grid values and (n_grid + 63) / 64 words.
  void file_order_row(int d, std::int16_t* fitness, std::uint64_t* match) const;
  const std::int16_t* F(int d) const { return fitness16.data() + static_cast<std::size_t>(d - 1) * stride; }
  const std::uint64_t* M(int d) const { return match_bits.data() + static_cast<std::size_t>(d - 1) * words; }
  static bool bit(const std::uint64_t* row, std::size_t g0) { return (row[g0 >> 6] >> (g0 & 63)) & 1u; }
};

}  // namespace zak
