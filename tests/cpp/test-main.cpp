// Entry point of the C++ tests: doctest's own main, compiled here once, runs every
// case that the test-*.cpp files register.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>
