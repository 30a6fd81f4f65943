#include "search/hit_list.h"

#include <bit>

namespace zak {

HitList::HitList(std::size_t n_grid) : n_grid_(n_grid), slots_(first_slots) {
  shift_ = 32 - static_cast<unsigned>(std::countr_zero(first_slots));
}

void HitList::grow() {
  const std::size_t n = 2 * slots_.size();
  if (n * sizeof(Slot) > n_grid_ * sizeof(std::uint32_t)) {
    dense_.assign(n_grid_, 0);
    for (const Slot& s : slots_)
      if (s.point >= 0) dense_[static_cast<std::size_t>(s.point)] += s.count;
    std::vector<Slot>(first_slots).swap(slots_);
    shift_ = 32 - static_cast<unsigned>(std::countr_zero(first_slots));
    used_ = 0;
    return;
  }
  std::vector<Slot> old(n);
  old.swap(slots_);
  shift_ -= 1;
  for (const Slot& s : old) {
    if (s.point < 0) continue;
    std::size_t i = slot_of(s.point);
    while (slots_[i].point >= 0) i = (i + 1) & (n - 1);
    slots_[i] = s;
  }
}

void HitList::add_to(HitCounts& counts) {
  if (!dense_.empty()) {
    for (std::size_t g = 0; g < n_grid_; ++g) counts[g] += dense_[g];
    dense_ = {};  // the slots serve the next piece
    return;
  }
  if (used_ == 0) return;
  for (Slot& s : slots_) {
    if (s.point >= 0) counts[static_cast<std::size_t>(s.point)] += s.count;
    s = Slot{};
  }
  used_ = 0;
}

}  // namespace zak
