// The bare cost of a batch transform: create the transformation the way the
// package does (proj_create_crs_to_crs, then proj_normalize_for_visualization,
// default context), transform two arrays in place with one proj_trans_generic
// call, destroy the transformation.
//
// Usage: proj-batch POINTS_FILE SOURCE_CRS TARGET_CRS REPS
// POINTS_FILE holds n doubles of x, then n doubles of y. One untimed warm-up round
// opens PROJ's database first. Prints one line per timed round: seconds spent
// creating the transformation, seconds in proj_trans_generic, and their sum.
// The arrays are refilled from the input before each round, outside the clock.
#include <proj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "points-file.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

PJ* create(const char* source, const char* target) {
  PJ* pj = proj_create_crs_to_crs(nullptr, source, target, nullptr);
  if (pj == nullptr) return nullptr;
  PJ* normalised = proj_normalize_for_visualization(nullptr, pj);
  if (normalised == nullptr) return pj;
  proj_destroy(pj);
  return normalised;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s POINTS SOURCE TARGET REPS\n", argv[0]);
    return 2;
  }
  std::vector<double> data = read_points_file(argv[1]);
  if (data.empty()) return 2;
  const std::size_t n = data.size() / 2;
  const int reps = std::atoi(argv[4]);

  std::vector<double> x(n), y(n);
  for (int round = -1; round < reps; ++round) {
    std::copy(data.begin(), data.begin() + n, x.begin());
    std::copy(data.begin() + n, data.end(), y.begin());

    const auto start = std::chrono::steady_clock::now();
    PJ* pj = create(argv[2], argv[3]);
    if (pj == nullptr) return 1;
    const double created = seconds_since(start);
    const auto transform_start = std::chrono::steady_clock::now();
    proj_trans_generic(pj, PJ_FWD, x.data(), sizeof(double), n, y.data(), sizeof(double), n,
                       nullptr, sizeof(double), 0, nullptr, sizeof(double), 0);
    const double transformed = seconds_since(transform_start);
    proj_destroy(pj);
    const double total = seconds_since(start);
    if (round >= 0) std::printf("%.6f %.6f %.6f\n", created, transformed, total);
  }
  return 0;
}
