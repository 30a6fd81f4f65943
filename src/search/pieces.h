#pragma once
// The search cut into pieces that can be counted apart and added up: the
// seam for runs split over threads, processes and time (checkpoints).
//
// The pieces of a plan, numbered from 0 in the enumeration's fixed order:
//  - every combination: piece j is the subtree of the subsets that begin
//    with the j-th (i1, i2) prefix in lexicographic order;
//  - random subsets: piece j is draw j + 1 of the one generator.
// Hit counts are integer sums, which do not depend on the order: any split
// into ranges, counted in any order and merged, gives the counts of the whole.
#include <array>
#include <cstdint>
#include <vector>

#include "search/random.h"
#include "search/search.h"

namespace zak {

// Pieces [begin, end).
struct PieceRange {
  std::int64_t begin = 0, end = 0;
  std::int64_t size() const { return end > begin ? end - begin : 0; }
  bool empty() const { return end <= begin; }
  friend bool operator==(const PieceRange&, const PieceRange&) = default;
};

// What counted pieces give: hits per grid point, and the subsets they
// account for in the progress counter (scored, skipped and pruned alike;
// for random subsets, the draws).
struct SearchCounts {
  HitCounts hits;
  std::int64_t subsets = 0;
};

// Adds `part` to `into`; an empty `into` takes the size of `part`.
void merge(SearchCounts& into, const SearchCounts& part);

// A set of pieces, kept as sorted disjoint ranges with neighbours joined.
class PieceSet {
 public:
  // Adds a range that does not overlap the set (overlaps are joined, once).
  void add(PieceRange r);
  const std::vector<PieceRange>& ranges() const { return ranges_; }
  std::int64_t count() const;
  // The ranges of [0, total) outside the set, in order.
  std::vector<PieceRange> missing(std::int64_t total) const;
  friend bool operator==(const PieceSet&, const PieceSet&) = default;

 private:
  std::vector<PieceRange> ranges_;
};

// The number of pieces of a plan on n_data entries (0 for a plan the
// searches refuse: k other than 4 or 5, or no subset at all).
std::int64_t piece_count(const SearchPlan& plan, std::size_t n_data);

// The (i1, i2) prefixes of every combination of k of n entries, in order:
// the prefix of piece j is element j.
std::vector<std::array<std::int16_t, 2>> subtree_prefixes(int n, int k);

// The subsets a range of pieces accounts for, without counting them.
std::int64_t subsets_in(const SearchPlan& plan, std::size_t n_data, PieceRange r);

// Advances the generator over `draws` draws of the plan's subsets.
void skip_draws(const SearchPlan& plan, std::size_t n_data, RandomGenerator& rng, std::int64_t draws);

}  // namespace zak
