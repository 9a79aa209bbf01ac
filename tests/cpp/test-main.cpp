// Entry point of the C++ tests: runs every case registered by the test-*.cpp files.
#include "check.h"

int main() { return check::run_all(); }
