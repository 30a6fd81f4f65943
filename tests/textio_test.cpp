#include <gtest/gtest.h>

#include <limits>

#include "textio/console.h"
#include "textio/fixed_field.h"
#include "textio/free_format.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {
namespace {

struct IntCase {
  const char* line;
  std::size_t width;
  std::int64_t lo, hi;
  std::optional<std::int64_t> expected;
};

TEST(FixedField, IntegerFields) {
  const std::int64_t i32lo = std::numeric_limits<std::int32_t>::min();
  const std::int64_t i32hi = std::numeric_limits<std::int32_t>::max();
  const IntCase cases[] = {
      {"  5", 7, -128, 127, 5},
      {" 1 2", 7, -128, 127, 12},        // blanks inside are ignored
      {"", 7, -128, 127, 0},             // empty line: all blank
      {"       ", 7, -128, 127, 0},
      {"        5", 7, -128, 127, 0},    // the digit lies beyond the field
      {"+4", 7, -128, 127, 4},
      {"  - 1000", 12, i32lo, i32hi, -1000},
      {"4.0", 7, -128, 127, std::nullopt},
      {"200", 7, -128, 127, std::nullopt},  // out of the 8-bit range
      {"-128", 7, -128, 127, -128},
      {"\t5", 7, -128, 127, std::nullopt},  // a tab is no blank
      {"5-", 7, -128, 127, std::nullopt},
      {"+", 7, -128, 127, std::nullopt},
      {"4      comment", 7, -128, 127, 4},  // beyond the field: ignored
      {"2147483647", 12, i32lo, i32hi, 2147483647},
      {"2147483648", 12, i32lo, i32hi, std::nullopt},
      {"-2147483648", 12, i32lo, i32hi, i32lo},
      {"99999999999", 12, i32lo, i32hi, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(integer_field(c.line, c.width, c.lo, c.hi), c.expected) << "line '" << c.line << "'";
}

TEST(FixedField, TextFieldsArePaddedAndCut) {
  EXPECT_EQ(text_field("s", 4), "s   ");
  EXPECT_EQ(text_field("seismic", 4), "seis");
  EXPECT_EQ(text_field(" s", 4), " s  ");  // leading blanks count
  EXPECT_EQ(text_field("", 3), "   ");
}

TEST(FreeFormat, RealTokens) {
  struct C { const char* tok; bool ok; float v; };
  const C cases[] = {
      {"183.474", true, 183.474f}, {"+48.9", true, 48.9f},       {"4.24903e+01", true, 42.4903f},
      {"1.715E+02", true, 171.5f}, {"98", true, 98.0f},          {"-5.", true, -5.0f},
      {".5", true, 0.5f},          {"1.0d2", true, 100.0f},      {"1.0+2", true, 100.0f},
      {"nan", false, 0},           {"inf", false, 0},            {"Infinity", false, 0},
      {"1e39", false, 0},          {"abc", false, 0},            {"1.2.3", false, 0},
      {"4.5x", false, 0},          {"+", false, 0},              {".", false, 0},
      {"1e", false, 0},            {"", false, 0},
  };
  for (const auto& c : cases) {
    float v = 0;
    EXPECT_EQ(parse_real(c.tok, v), c.ok) << c.tok;
    if (c.ok) {
      EXPECT_EQ(v, c.v) << c.tok;
    }
  }
}

TEST(FreeFormat, GroupsSpanLinesAndIgnoreTheRest) {
  FreeFormatReader in(split_lines("1 2\n\n   \n3,4 , 5 extra words\n6\t7,8 9 10\n"));
  std::vector<Value> v;
  const std::vector<ItemSpec> five(5, ItemSpec::Real());
  ASSERT_EQ(in.read_group(five, v), ReadStatus::ok);
  EXPECT_EQ(v[0].real, 1.0f);
  EXPECT_EQ(v[4].real, 5.0f);
  ASSERT_EQ(in.read_group(five, v), ReadStatus::ok);  // starts on the next line
  EXPECT_EQ(v[0].real, 6.0f);
  EXPECT_EQ(v[4].real, 10.0f);
  EXPECT_TRUE(in.only_blank_lines_left());
  EXPECT_EQ(in.read_group(five, v), ReadStatus::end_of_file);
}

TEST(FreeFormat, BadValuesAndEndOfFileAreTold) {
  const std::vector<ItemSpec> three(3, ItemSpec::Real());
  std::vector<Value> v;
  struct C { const char* text; ReadStatus st; };
  const C cases[] = {
      {"1 2 word\n", ReadStatus::bad_value},
      {"1 2\n", ReadStatus::end_of_file},
      {"1,,3\n", ReadStatus::bad_value},     // empty value
      {",1,2,3\n", ReadStatus::bad_value},
      {"1 2 / 3\n", ReadStatus::bad_value},  // slash before the group is complete
      {"1 2 3 / comment\n", ReadStatus::ok},
      {"1, 2,\n3\n", ReadStatus::ok},        // a comma at a line end separates once
      {"1 2 nan\n", ReadStatus::bad_value},
      {"1 2 '3'\n", ReadStatus::bad_value},  // a quoted string is no number
  };
  for (const auto& c : cases) {
    FreeFormatReader in(split_lines(c.text));
    EXPECT_EQ(in.read_group(three, v), c.st) << c.text;
  }
}

TEST(FreeFormat, TextValues) {
  struct C { const char* text; std::size_t width; const char* expected; };
  const C cases[] = {
      {"'Gaussian 30 deg'\n", 40, "Gaussian 30 deg"},
      {"Gaussian 30 deg\n", 40, "Gaussian"},
      {"W1/comment\n", 40, "W1"},
      {"\"N\"\n", 1, "N"},
      {"'r'\n", 1, "r"},
      {"Normal\n", 1, "N"},
      {"dx,\n", 1, "d"},
      {"'it''s'\n", 10, "it's"},
      {"'A label that is much longer than forty characters in all'\n", 40,
       "A label that is much longer than forty c"},
  };
  for (const auto& c : cases) {
    FreeFormatReader in(split_lines(c.text));
    std::vector<Value> v;
    ASSERT_EQ(in.read_group({ItemSpec::Text(c.width)}, v), ReadStatus::ok) << c.text;
    std::string want = c.expected;
    want.resize(c.width, ' ');
    EXPECT_EQ(v[0].text, want) << c.text;
  }
}

TEST(FreeFormat, IntegersKeepTheirRange) {
  std::int64_t v = 0;
  EXPECT_TRUE(parse_integer("-20", -32768, 32767, v));
  EXPECT_EQ(v, -20);
  EXPECT_FALSE(parse_integer("32768", -32768, 32767, v));
  EXPECT_FALSE(parse_integer("1.0", -32768, 32767, v));
  EXPECT_FALSE(parse_integer("1e3", -32768, 32767, v));
  EXPECT_FALSE(parse_integer("-", -32768, 32767, v));
}

TEST(TextFile, CrLfReadsAsLf) {
  EXPECT_EQ(split_lines("a\r\nb\r\n\r\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(split_lines("a\n"), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(split_lines("").empty());
}

TEST(TextOut, IntegerAndFixedPointItems) {
  EXPECT_EQ(int_item(5, 5), "    5");
  EXPECT_EQ(int_item(-1, 12), "          -1");
  EXPECT_EQ(int_item(123456, 5), "*****");
  EXPECT_EQ(int_item(1000000000, 9), "*********");
  struct C { float v; int w; const char* s; };
  const C cases[] = {
      {5.0f, 5, "  5.0"},   {95.3f, 6, "  95.3"}, {100.0f, 5, "100.0"}, {-100.0f, 5, "*****"},
      {0.5f, 5, "  0.5"},   {-0.5f, 5, " -0.5"},  {0.25f, 5, "  0.3"},  // a tie goes away from zero
      {-0.25f, 5, " -0.3"}, {0.04f, 5, "  0.0"},  {-0.04f, 5, " -0.0"}, {359.96f, 5, "360.0"},
      {1000.0f, 5, "*****"}, {359.94f, 6, " 359.9"}, {0.35f, 5, "  0.3"},  // 0.35f lies below 0.35
  };
  for (const auto& c : cases) EXPECT_EQ(fixed1_item(c.v, c.w), c.s) << c.v;
}

TEST(ConsoleLines, PlainExactAndProgress) {
  std::ostringstream out;
  Console c(out);
  c.plain("");
  c.plain("x");
  c.exact("y");
  c.progress("p1");
  c.progress("p2");
  c.end_progress();
  c.end_progress();  // nothing open: nothing written
  EXPECT_EQ(out.str(), " \n x\ny\n\rp1\rp2\n");
}

}  // namespace
}  // namespace zak
