#pragma once
// The checkpoint file: the finished part of a search, saved now and then so
// that a job killed at any moment can go on from it. A text file:
//
//   zakaran checkpoint 1
//   job <32 hex digits: the fingerprint of what the result depends on>
//   seed <s1> <s2>                 the generator at draw 1
//   pieces <pieces of the search>
//   subsets <subsets the finished pieces account for>
//   done <n>                       then n lines "<begin> <end>": finished pieces
//   hits <n>                       then n lines "<grid point> <hits>", from 1
//   check <16 hex digits: a checksum of every line above>
//
// The fingerprint covers the search's tables (and so the data, the grid,
// the weights and the misfit threshold), the plan (k, data type, kind of
// search, number of random subsets) and the kind of seed; the seed itself is
// stored, so that a job seeded from the clock goes on with the same draws.
#include <cstdint>
#include <filesystem>
#include <string>

#include "search/piece_workers.h"
#include "search/random.h"
#include "search/search.h"
#include "search/search_tables.h"

namespace zak {

struct Checkpoint {
  std::string job;  // the fingerprint
  std::int32_t seed[2] = {0, 0};
  std::int64_t pieces = 0;
  SearchSnapshot finished;
};

// The fingerprint of a job's search.
std::string job_fingerprint(const SearchPlan& plan, const SearchTables& tables, bool clock_seed);

std::string format_checkpoint(const Checkpoint& c);

// Reads the checkpoint of the job with fingerprint `job`, a search on
// `n_grid` grid points. A file that is not whole (cut short, changed, not a
// checkpoint) or that holds another job is refused with an error naming it.
Checkpoint read_checkpoint(const std::filesystem::path& path, const std::string& job, std::size_t n_grid);

// Writes it through the one file writer: the earlier checkpoint stays whole
// until the new one is on disk.
void save_checkpoint(const std::filesystem::path& path, const Checkpoint& c);

}  // namespace zak
