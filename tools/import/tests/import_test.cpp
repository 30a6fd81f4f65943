/*
 * Holds a single test with an empty body, which always passes.
 */
#include <gtest/gtest.h>
TEST(Import, Placeholder) {}
