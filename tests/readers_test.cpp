#include <gtest/gtest.h>

#include <cmath>

#include "core/error.h"
#include "core/warnings.h"
#include "data/fdt_file.h"
#include "data/fmd_file.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {
namespace {

using Reader = std::vector<FaultDatum> (*)(std::vector<std::string>, const std::string&, Warnings*);

// The message and number a reader stops with, and the note for standard
// error after " | ", or "" when it accepts the text.
std::string fails_with(Reader reader, const std::string& text) {
  try {
    reader(split_lines(text), "d.fdt", nullptr);
  } catch (const Error& e) {
    return e.routine + ": " + e.message + (e.line ? " " + std::to_string(*e.line) : "") + " | " + e.note;
  }
  return "";
}

TEST(ReadFDT, StoresAnglesAndLettersAsRead) {
  const auto data = read_fdt_lines(split_lines("183.474\t53.50\t207.44\t54.05\td\n"
                                               "98,47 , 85.1,+48.9,\"N\"\n\n"
                                               " 1.715E+02 39.502 189.180\n36.97 dextral extra\n"
                                               "90 30 90 30 'r'\r\n"));
  ASSERT_EQ(data.size(), 4u);
  const FaultDatum& d = data[0];
  EXPECT_EQ(d.dip_direction, 183.474f);
  EXPECT_EQ(d.slip_plunge, 54.05f);
  EXPECT_EQ(d.sense, 'd');
  EXPECT_EQ(data[1].sense, 'N');
  EXPECT_EQ(data[2].slip_plunge, 36.97f);  // a datum continued on the next line
  EXPECT_EQ(data[2].sense, 'd');
  const FaultDatum& r = data[3];
  EXPECT_EQ(r.sense, 'r');
  EXPECT_NEAR(r.slip.x, -0.866f, 1e-3f);
  EXPECT_NEAR(r.slip.z, 0.5f, 1e-3f);
}

TEST(ReadFDT, Errors) {
  struct C { const char* text; const char* result; };
  const C cases[] = {
      {"", ""},                                              // an empty file is no error
      {"10 20 30 40 N\n\n  \t\n", ""},                       // blank lines at the end
      {"10 20 30 40 N\n10 20 30 40 X\n",
       "read_FDT: Invalid data at line number 2 | d.fdt:2: datum 2: the sense letter 'X' is not one of N, R, D, S"},
      {"10 20 30 40\n50 60 70 80 N\n",  // 50 is no letter
       "read_FDT: Invalid data at line number 1 | d.fdt:2: datum 1: the sense letter '5' is not one of N, R, D, S"},
      // The console counts data; the note names the file's line past the blank ones.
      {"10 20 30 40 N\n\n\n10 20 word 40 N\n",
       "read_FDT: Invalid data at line number 2 | d.fdt:4: datum 2: 'word' cannot be read; expected dip direction, dip, "
       "slip-line trend and plunge (numbers) and a sense letter N, R, D or S"},
      {"10 20 30 nan N\n", "read_FDT: Invalid data at line number 1 | d.fdt:1: datum 1: 'nan' cannot be read; expected "
                           "dip direction, dip, slip-line trend and plunge (numbers) and a sense letter N, R, D or S"},
      {"10 20 Inf 40 N\n", "read_FDT: Invalid data at line number 1 | d.fdt:1: datum 1: 'Inf' cannot be read; expected "
                           "dip direction, dip, slip-line trend and plunge (numbers) and a sense letter N, R, D or S"},
      {"10 20 30 40 N\n\n10 20 30\n", "read_FDT: Invalid data at line number 2 | d.fdt:3: datum 2: the file ends "
                                     "inside it; expected dip direction, dip, slip-line trend and plunge (numbers) "
                                     "and a sense letter N, R, D or S"},
      {"100 400 30 40 T\n",
       "read_FDT: Invalid data at line number 1 | d.fdt:1: datum 1: the sense letter 'T' is not one of N, R, D, S"},
      // Notepad's byte-order mark is refused as before, and named.
      {"\xEF\xBB\xBF" "10 20 30 40 N\n",
       "read_FDT: Invalid data at line number 1 | d.fdt starts with a UTF-8 byte-order mark (Notepad writes one), "
       "which is read as part of its first line; save it as plain text without one"},
  };
  for (const auto& c : cases) EXPECT_EQ(fails_with(read_fdt_lines, c.text), c.result) << c.text;
}

TEST(ReadFDT, TooManyData) {
  std::string text;
  for (int i = 0; i < max_geological_data; ++i) text += "10 20 30 40 N\n";
  EXPECT_EQ(fails_with(read_fdt_lines, text), "");
  text += "10 20 30 40 N\n";
  EXPECT_EQ(fails_with(read_fdt_lines, text),
            "read_FDT: Too many data | d.fdt:32768: more than 32767 data (the most a job holds); datum 32768 starts here");
}

TEST(ReadFMD, TwoPlanesPerMechanism) {
  const auto d = read_fmd_lines(split_lines("0 60 90 4.5 10\n30,45,0\n"));
  ASSERT_EQ(d.size(), 4u);
  EXPECT_NEAR(d[0].dip_direction, 90, 0.01f);
  EXPECT_EQ(d[0].sense, 'R');
  EXPECT_NEAR(d[1].dip_direction, 270, 0.01f);
  EXPECT_NEAR(d[1].dip, 30, 0.01f);
  EXPECT_EQ(d[2].sense, 'S');
  EXPECT_NEAR(d[3].dip, 90, 0.01f);
  EXPECT_EQ(d[3].sense, 'N');
}

TEST(ReadFMD, Errors) {
  struct C { const char* text; const char* result; };
  const C cases[] = {
      {"", ""},
      {"0 60 90\n\n\n", ""},
      {"0 60 90\n0 60 90\nword 60 90\n", "read_FMD: Invalid data at line number 3 | d.fdt:3: mechanism 3: 'word' "
                                         "cannot be read; expected strike, dip and rake (numbers)"},
      {"0 60 90\n0 60\n", "read_FMD: Invalid data at line number 2 | d.fdt:2: mechanism 2: the file ends inside it; "
                          "expected strike, dip and rake (numbers)"},
      {"0 60 -nan\n", "read_FMD: Invalid data at line number 1 | d.fdt:1: mechanism 1: '-nan' cannot be read; "
                      "expected strike, dip and rake (numbers)"},
  };
  for (const auto& c : cases) EXPECT_EQ(fails_with(read_fmd_lines, c.text), c.result) << c.text;
  std::string text;
  for (int i = 0; i <= max_mechanisms; ++i) text += "0 60 90\n";
  EXPECT_EQ(fails_with(read_fmd_lines, text),
            "read_FMD: Too many data | d.fdt:16384: more than 16383 mechanisms (the most a job holds); mechanism 16384 "
            "starts here");
}

// Exact records: written and read again, the data are the very same floats.
TEST(DataRecords, ExactLinesReadBackAsTheSameData) {
  const auto fdt = read_fdt_lines(split_lines("183.474 53.5 207.44 54.05 d\n0.1 1e-05 359.99997 -0 R\n"
                                              "1e+30 90 12345.678 0.3333333 s\n"));
  std::string text;
  for (const FaultDatum& d : fdt) text += fdt_exact_line(d);
  EXPECT_EQ(text.substr(0, text.find('\n')), "183.474 53.5 207.44 54.05 d");
  const auto again = read_fdt_lines(split_lines(text));
  ASSERT_EQ(again.size(), fdt.size());
  for (std::size_t i = 0; i < fdt.size(); ++i) {
    EXPECT_EQ(again[i].dip_direction, fdt[i].dip_direction);
    EXPECT_EQ(again[i].slip_plunge, fdt[i].slip_plunge);
    EXPECT_EQ(std::signbit(again[i].slip_plunge), std::signbit(fdt[i].slip_plunge));
    EXPECT_EQ(again[i].sense, fdt[i].sense);
    EXPECT_EQ(again[i].normal, fdt[i].normal);
    EXPECT_EQ(again[i].slip, fdt[i].slip);
  }
  const float m[][3] = {{0.1f, 60, 90}, {359.99997f, 45.000004f, -179.9f}, {30, 1e-05f, -0.0f}};
  std::string mech, exact;
  for (const auto& r : m) {
    mech += formatted("%.9g %.9g %.9g\n", r[0], r[1], r[2]);
    exact += fmd_exact_line(r[0], r[1], r[2]);
  }
  EXPECT_EQ(exact.substr(0, exact.find('\n')), "0.1 60 90");
  const auto a = read_fmd_lines(split_lines(mech)), b = read_fmd_lines(split_lines(exact));
  ASSERT_EQ(a.size(), 6u);
  ASSERT_EQ(b.size(), 6u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(b[i].normal, a[i].normal);
    EXPECT_EQ(b[i].slip, a[i].slip);
  }
}

TEST(ReadData, MissingFile) {
  try {
    read_fdt_file("/nonexistent/data.fdt");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.routine, "read_FDT");
    EXPECT_EQ(e.message, "Data file not found");
    EXPECT_FALSE(e.line);
  }
}

// The writers' lines in each style, as the readers take them back.
TEST(DataLines, WrittenLinesReadBack) {
  const FdtRecord f{183.474f, 53.5f, 207.44f, 0.05f, 'd'};
  EXPECT_EQ(fdt_line(f), " 183.5  53.5  207.4   0.1 d\n");
  EXPECT_EQ(fdt_line(f, AngleStyle::two_decimals), "183.47 53.50 207.44 0.05 d\n");
  for (AngleStyle style : {AngleStyle::columns, AngleStyle::two_decimals}) {
    const auto d = read_fdt_lines(split_lines(fdt_line(f, style)));
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].sense, 'd');
    EXPECT_NEAR(d[0].slip_trend, 207.44f, 0.05f);
  }
  const FmdRecord m{359.95f, 60.25f, -179.99f};
  EXPECT_EQ(fmd_line(m), " 360.0  60.2  -180.0\n");
  EXPECT_EQ(fmd_line(m, AngleStyle::two_decimals), "359.95 60.25 -179.99\n");
  EXPECT_EQ(read_fmd_lines(split_lines(fmd_line(m, AngleStyle::two_decimals))).size(), 2u);
}

}  // namespace
}  // namespace zak
