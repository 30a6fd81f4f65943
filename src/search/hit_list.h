#pragma once
// One thread's hits of the piece it is counting, held until the piece is
// finished (search/piece_workers.h). Hits crowd onto few grid points, so
// they are kept as points with their counts in a small open-addressed
// table: a few kilobytes a thread however many subsets of a piece hit,
// where a list of every hit grew to a word per hit. A table that would take
// more room than a count for every point gives way to one.
#include <cstdint>
#include <vector>

#include "search/search.h"

namespace zak {

class HitList {
 public:
  explicit HitList(std::size_t n_grid = 0);
  void add(std::int32_t g) {
    if (!dense_.empty()) {
      ++dense_[static_cast<std::size_t>(g)];
      return;
    }
    std::size_t i = slot_of(g);
    for (;;) {
      Slot& s = slots_[i];
      if (s.point == g) {
        ++s.count;
        return;
      }
      if (s.point < 0) {
        s = {g, 1};
        if (2 * ++used_ > slots_.size()) grow();
        return;
      }
      i = (i + 1) & (slots_.size() - 1);
    }
  }
  // Adds every hit to `counts` (a count for every grid point) and empties
  // the list.
  void add_to(HitCounts& counts);

 private:
  struct Slot {
    std::int32_t point = -1;  // -1: empty
    std::uint32_t count = 0;
  };
  static constexpr std::size_t first_slots = 512;
  std::size_t slot_of(std::int32_t g) const {
    return static_cast<std::size_t>((static_cast<std::uint32_t>(g) * 0x9E3779B1u) >> shift_);
  }
  void grow();

  std::size_t n_grid_;
  std::vector<Slot> slots_;  // a power of two of them, at most half used
  std::size_t used_ = 0;
  unsigned shift_ = 0;                // 32 - log2(slots)
  std::vector<std::uint32_t> dense_;  // in place of the slots, for this piece
};

}  // namespace zak
