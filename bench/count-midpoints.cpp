// Counts how many midpoints the resampler evaluates (projects) on the world map
// workload. It runs the package's own resampler from src/tarnwick.h, driven the
// way densify_path_cpp drives it, over a transform that counts its calls.
//
// Usage: count-midpoints POINTS_FILE SOURCE_CRS TARGET_CRS TOLERANCE MAX_DEPTH
// POINTS_FILE holds n doubles of x, then n doubles of y (NaN separates lines).
// Prints: input points, transform calls and output points for the whole vectors
// as one path ("joined"), then the same three for every polyline as its own
// path ("lines", NaN points left out), then the number of polylines.
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "points-file.h"

#include "tarnwick.h"

namespace {

class CountingTransform : public tarnwick::Transform {
 public:
  explicit CountingTransform(PJ* pj) : pj_(pj) {}
  bool forward(double x, double y, double& px, double& py) override {
    ++calls;
    PJ_COORD coord;
    coord.v[0] = x;
    coord.v[1] = y;
    coord.v[2] = 0.0;
    coord.v[3] = HUGE_VAL;
    const PJ_COORD result = proj_trans(pj_, PJ_FWD, coord);
    px = result.v[0];
    py = result.v[1];
    return tarnwick::is_finite_value(px) && tarnwick::is_finite_value(py);
  }
  long long calls = 0;

 private:
  PJ* pj_;
};

// Output points of one path: its own points and the points inserted between them.
long long densify_path(const tarnwick::Resampler& resampler, tarnwick::Transform& transform,
                       const double* x, const double* y, std::size_t n) {
  std::vector<tarnwick::Vertex> vertices(n);
  for (std::size_t i = 0; i < n; ++i) vertices[i] = tarnwick::make_vertex(transform, x[i], y[i]);
  long long out = static_cast<long long>(n);
  std::vector<tarnwick::Vertex> inserted;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    inserted.clear();
    resampler.edge(vertices[i], vertices[i + 1], inserted);
    out += static_cast<long long>(inserted.size());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s POINTS SOURCE TARGET TOLERANCE MAX_DEPTH\n", argv[0]);
    return 2;
  }
  std::vector<double> data = read_points_file(argv[1]);
  if (data.empty()) return 2;
  const std::size_t n = data.size() / 2;
  const double* x = data.data();
  const double* y = data.data() + n;

  PJ* pj = proj_create_crs_to_crs(nullptr, argv[2], argv[3], nullptr);
  if (pj == nullptr) return 1;
  PJ* normalised = proj_normalize_for_visualization(nullptr, pj);
  if (normalised != nullptr) {
    proj_destroy(pj);
    pj = normalised;
  }
  CountingTransform transform(pj);
  const tarnwick::Resampler resampler(&transform, std::atof(argv[4]), std::atoi(argv[5]));

  const long long joined_out = densify_path(resampler, transform, x, y, n);
  const long long joined_calls = transform.calls;

  transform.calls = 0;
  long long lines_in = 0, lines_out = 0, lines = 0;
  std::size_t i = 0;
  while (i < n) {
    if (std::isnan(x[i]) || std::isnan(y[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && !std::isnan(x[j]) && !std::isnan(y[j])) ++j;
    lines_out += densify_path(resampler, transform, x + i, y + i, j - i);
    lines_in += static_cast<long long>(j - i);
    ++lines;
    i = j;
  }
  std::printf("%zu %lld %lld %lld %lld %lld %lld\n", n, joined_calls, joined_out, lines_in,
              transform.calls, lines_out, lines);
  proj_destroy(pj);
  return 0;
}
