// zakaran-import: field and catalogue data (CSV, psmeca, QuakeML) into the
// processor's data files.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_options.h"
#include "core/version.h"
#include "data_file_writer.h"
#include "import.h"

namespace {

// Printed as it stands by --help. The options named here have to agree with the list given to
// next_option and with the branches in main.
const char* const usage =
    "Usage: zakaran-import IN [--format auto|fdt|fmd|csv|psmeca|quakeml] [--type fdt|fmd]\n"
    "                      [--psmeca a|c] [--extra FILE] -o OUT\n"
    "Writes the data in IN as the processor's data file OUT: geological fault-slip\n"
    "data (.fdt) or focal mechanisms (.fmd). The input's other columns (id, position,\n"
    "depth, magnitude, time, ...) go to OUT.extra.tsv, one row per line of OUT.\n"
    "  --format F      the input's format (default auto: from the extension, else\n"
    "                  from the first line)\n"
    "                  csv      table with a header row (comma, tab or semicolon)\n"
    "                  psmeca   GMT psmeca text, -Sa or -Sc layout\n"
    "                  quakeml  QuakeML 1.2 (nodal plane 1 of each event)\n"
    "                  fdt, fmd the processor's own formats\n"
    "  --type T        fdt or fmd, when strike, dip and rake could be either\n"
    "                  (default: fmd, or fdt when a table has a sense column)\n"
    "  --psmeca L      a (-Sa: lon lat depth strike dip rake mag) or c (-Sc: two\n"
    "                  planes and moment); default: told by the number of values\n"
    "  --extra FILE    where the kept columns go (default OUT.extra.tsv)\n"
    "  -o, --output OUT  the data file to write\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "Column names, formats and checks: docs/import.md.\n";

// Returns the exit status, so that callers can report and leave in one statement. Messages go to
// stderr and leave stdout to the result line, the help and the version.
int fail(const std::string& why) {
  std::fprintf(stderr, "zakaran-import: %s\n", why.c_str());
  return 1;
}

}  // namespace

// Reads the arguments in one pass, then imports the input and writes the output. --help and
// --version act when they are reached, so a bad argument before them is reported instead.
int main(int argc, char** argv) {
  using namespace zak::import;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string input, output, extra;
  ImportOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--version") {
      std::printf("zakaran-import %s\n", zak::program_version);
      return 0;
    }
    // A lone "-" counts as an input name, not as an option. An empty argument lands here too but
    // leaves input empty, so on its own it ends in the "no input file" message below.
    if (args[i].empty() || args[i][0] != '-' || args[i] == "-") {
      if (!input.empty()) return fail("one input file only: '" + input + "' and '" + args[i] + "' (see --help)");
      input = args[i];
      continue;
    }
    zak::tools::CliOption opt;
    // Caught here and not with the errors of the import, because a mistake in the options deserves
    // the hint at --help.
    try {
      opt = zak::tools::next_option(args, i, {"--format", "--type", "--psmeca", "--extra", "-o", "--output"});
    } catch (const zak::Error& e) {
      return fail(std::string(e.what()) + " (see --help)");
    }
    if (opt.help) {
      std::fputs(usage, stdout);
      return 0;
    }
    if (opt.name == "--format") {
      const auto f = format_from_name(opt.value);
      if (!f) return fail("--format needs auto, fdt, fmd, csv, psmeca or quakeml, not '" + opt.value + "'");
      options.format = *f;
    } else if (opt.name == "--type") {
      if (opt.value != "fdt" && opt.value != "fmd") return fail("--type needs fdt or fmd, not '" + opt.value + "'");
      options.type = opt.value == "fdt" ? DataKind::fdt : DataKind::fmd;
    } else if (opt.name == "--psmeca") {
      if (opt.value != "a" && opt.value != "c") return fail("--psmeca needs a or c, not '" + opt.value + "'");
      options.psmeca_layout = opt.value == "a" ? PsmecaLayout::aki_richards : PsmecaLayout::two_planes;
    } else if (opt.name == "--extra") {
      extra = opt.value;
    } else {
      // Both -o and --output end here. A repeated option replaces the earlier value, whereas a
      // second input file is refused above.
      output = opt.value;
    }
  }
  // Checked after the loop because the input and the options may come in any order.
  if (input.empty()) return fail("no input file (see --help)");
  if (output.empty()) return fail("no output file: name it with -o OUT (see --help)");
  try {
    const ImportedData data = import_file(input, options);
    // Warnings are printed before anything is written, so they are seen even when the writing
    // fails.
    for (const std::string& w : data.warnings) std::fprintf(stderr, "zakaran-import: %s\n", w.c_str());
    if (const std::string skipped = passed_over_text(data); !skipped.empty())
      std::fprintf(stderr, "zakaran-import: %s: passed over %s\n", input.c_str(), skipped.c_str());
    // Goes in as the name asked for, empty without --extra, and comes back as the name used. An
    // empty result means that the other columns were not kept, which the message below tells the
    // user.
    extra = write_imported(data, output, extra);
    const std::size_t n = data.size(), kept = data.extra_names.size();
    // Singular for exactly one record: "1 focal mechanism", but "0 focal mechanisms" and "2 focal
    // mechanisms".
    const char* what = data.kind == DataKind::fdt ? (n == 1 ? "fault-slip datum" : "fault-slip data")
                                                  : (n == 1 ? "focal mechanism" : "focal mechanisms");
    if (extra.empty())
      std::printf("%zu %s written to %s (not a regular file: the other columns are not kept)\n", n, what,
                  output.c_str());
    else
      std::printf("%zu %s written to %s; %zu other column%s to %s\n", n, what, output.c_str(), kept,
                  kept == 1 ? "" : "s", extra.c_str());
  } catch (const zak::Error& e) {
    return fail(e.what());
  }
  return 0;
}
