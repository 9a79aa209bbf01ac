#include "cpp11.hpp"

#include "arguments.h"
#include "input.h"
#include "tarnwick.h"
#include "transformation.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

using tarnwick::Vertex;

namespace {

// Said in plain words: the depth or the tolerance asked for more points than
// there is memory for.
constexpr const char* kOutOfMemory =
    "not enough memory for the densified output: a larger tolerance or a smaller "
    "max_depth gives fewer points";

// Asks R whether the user has interrupted, once every kInterval steps of the
// call's work. cpp11 runs the check under unwind protection: an interrupt unwinds
// the call's frames, releasing the transformation and every buffer, before R
// handles it.
class InterruptCheck {
 public:
  void step() {
    if (++steps_ == kInterval) {
      steps_ = 0;
      cpp11::check_user_interrupt();
    }
  }

 private:
  static constexpr unsigned kInterval = 1024;  // about a millisecond of projections
  unsigned steps_ = 0;
};

class ProjTransform : public tarnwick::Transform {
 public:
  // Each projection counts as a step of `interrupts`: the subdivision reaches R
  // only through its projections.
  ProjTransform(const CrsArgument& source_crs, const CrsArgument& target_crs,
                InterruptCheck& interrupts)
      : pj(create_transformation(source_crs, target_crs)), interrupts(interrupts) {}

  bool forward(double x, double y, double& px, double& py) override {
    interrupts.step();
    PJ_COORD coord;
    coord.v[0] = x;
    coord.v[1] = y;
    coord.v[2] = 0.0;
    coord.v[3] = HUGE_VAL;
    const PJ_COORD result = proj_trans(pj.get(), PJ_FWD, coord);
    px = result.v[0];
    py = result.v[1];
    return tarnwick::is_finite_value(px) && tarnwick::is_finite_value(py);
  }

 private:
  PjPtr pj;
  InterruptCheck& interrupts;
};

std::vector<Vertex> project_points(tarnwick::Transform& transform,
                                   const cpp11::r_vector<double>& x,
                                   const cpp11::r_vector<double>& y) {
  const R_xlen_t n = x.size();
  std::vector<Vertex> vertices;
  // Sized once, but not filled with zeros first: the memory is touched as the
  // points are projected, between the checks for an interrupt.
  reserve_for_input(vertices, static_cast<std::size_t>(n));
  InputReader<double> x_in(x);
  InputReader<double> y_in(y);
  for (R_xlen_t i = 0; i < n; ++i) {
    // Two statements: the order in which x and y are read is fixed.
    const double xi = x_in[i];
    const double yi = y_in[i];
    vertices.push_back(tarnwick::make_vertex(transform, xi, yi));
  }
  return vertices;
}

// The points inserted into one distinct pair of end points, stored once.
struct EdgeRecord {
  int from;   // the pair's first end at its first use; the points run from it
  int start;  // output index of the first inserted point
  int count;  // number of inserted points
};

cpp11::r_vector<SEXP> densify_path(const cpp11::r_vector<double>& x,
                                   const cpp11::r_vector<double>& y,
                                   const CrsArgument& source_crs,
                                   const CrsArgument& target_crs, double tolerance,
                                   int max_depth) {
  InterruptCheck interrupts;
  ProjTransform transform(source_crs, target_crs, interrupts);
  check_same_length(x, y, "x", "y");
  const tarnwick::Resampler resampler(&transform, tolerance, max_depth);
  const std::vector<Vertex> vertices = project_points(transform, x, y);
  const std::size_t n = vertices.size();

  std::vector<double> x_out;
  std::vector<double> y_out;
  if (n >= 1) {
    reserve_for_input(x_out, 2 * n);
    reserve_for_input(y_out, 2 * n);
  }
  std::vector<Vertex> inserted;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    interrupts.step();
    x_out.push_back(vertices[i].x);
    y_out.push_back(vertices[i].y);
    inserted.clear();
    resampler.edge(vertices[i], vertices[i + 1], inserted);
    for (const Vertex& v : inserted) {
      interrupts.step();
      x_out.push_back(v.x);
      y_out.push_back(v.y);
    }
  }
  if (n >= 1) {
    x_out.push_back(vertices[n - 1].x);
    y_out.push_back(vertices[n - 1].y);
  }

  using namespace cpp11::literals;
  cpp11::writable::list out(
      {"x"_nm = cpp11::as_sexp(x_out), "y"_nm = cpp11::as_sexp(y_out)});
  return cpp11::r_vector<SEXP>(out);
}

cpp11::r_vector<SEXP> densify_mesh(const cpp11::r_vector<double>& x,
                                   const cpp11::r_vector<double>& y,
                                   const cpp11::r_vector<int>& s0,
                                   const cpp11::r_vector<int>& s1,
                                   const CrsArgument& source_crs,
                                   const CrsArgument& target_crs, double tolerance,
                                   int max_depth) {
  InterruptCheck interrupts;
  ProjTransform transform(source_crs, target_crs, interrupts);
  check_same_length(x, y, "x", "y");
  check_same_length(s0, s1, "s0", "s1");
  // Point and edge indices travel as R integers.
  if (x.size() > INT_MAX)
    cpp11::stop("too many points: at most %d are supported", INT_MAX);
  if (s0.size() > INT_MAX)
    cpp11::stop("too many edges: at most %d are supported", INT_MAX);

  const tarnwick::Resampler resampler(&transform, tolerance, max_depth);
  const std::vector<Vertex> vertices = project_points(transform, x, y);
  const int n = static_cast<int>(vertices.size());
  const int m = static_cast<int>(s0.size());

  std::vector<double> x_out;
  std::vector<double> y_out;
  reserve_for_input(x_out, vertices.size());
  reserve_for_input(y_out, vertices.size());
  for (const Vertex& v : vertices) {
    x_out.push_back(v.x);
    y_out.push_back(v.y);
  }
  std::vector<int> s0_out;
  std::vector<int> s1_out;
  std::vector<int> parent;
  reserve_for_input(s0_out, 2 * static_cast<std::size_t>(m));
  reserve_for_input(s1_out, 2 * static_cast<std::size_t>(m));
  reserve_for_input(parent, 2 * static_cast<std::size_t>(m));

  std::vector<Vertex> inserted;
  std::unordered_map<std::int64_t, EdgeRecord> edge_cache;

  InputReader<int> s0_in(s0);
  InputReader<int> s1_in(s1);
  for (int k = 0; k < m; ++k) {
    interrupts.step();
    const int i = s0_in[k];
    const int j = s1_in[k];
    // R's integer NA is the most negative int and fails here too.
    if (i < 0 || j < 0 || std::max(i, j) >= n) cpp11::stop("edge index out of range");

    const std::int64_t key =
        static_cast<std::int64_t>(std::min(i, j)) * n + std::max(i, j);
    EdgeRecord record;
    auto found = edge_cache.find(key);
    if (found != edge_cache.end()) {
      record = found->second;
    } else {
      inserted.clear();
      resampler.edge(vertices[i], vertices[j], inserted);
      if (inserted.size() > static_cast<std::size_t>(INT_MAX) - x_out.size()) {
        cpp11::stop("too many output points: at most %d are supported", INT_MAX);
      }
      record.from = i;
      record.start = static_cast<int>(x_out.size());
      record.count = static_cast<int>(inserted.size());
      for (const Vertex& v : inserted) {
        interrupts.step();
        x_out.push_back(v.x);
        y_out.push_back(v.y);
      }
      // One entry for each distinct input edge: when it does not fit, it is the
      // input that is too large.
      try {
        edge_cache.emplace(key, record);
      } catch (const std::bad_alloc&) {
        cpp11::stop(kInputTooLarge);
      }
    }

    // Walk from i through the pair's points to j, backwards if the pair ran j to i.
    int prev = i;
    for (int c = 0; c < record.count; ++c) {
      interrupts.step();
      const int point =
          record.from == i ? record.start + c : record.start + record.count - 1 - c;
      s0_out.push_back(prev);
      s1_out.push_back(point);
      parent.push_back(k);
      prev = point;
    }
    s0_out.push_back(prev);
    s1_out.push_back(j);
    parent.push_back(k);
  }

  using namespace cpp11::literals;
  cpp11::writable::list out(
      {"x"_nm = cpp11::as_sexp(x_out), "y"_nm = cpp11::as_sexp(y_out),
       "s0"_nm = cpp11::as_sexp(s0_out), "s1"_nm = cpp11::as_sexp(s1_out),
       "parent"_nm = cpp11::as_sexp(parent)});
  return cpp11::r_vector<SEXP>(out);
}

}  // namespace

// The routines take their arguments as R objects and convert them one statement
// at a time, last argument first, so that the first failed conversion, which is
// the error R reports, is the same with every compiler: within the argument list
// of one call C++ leaves the order of evaluation unspecified.

[[cpp11::register]] cpp11::r_vector<SEXP> densify_path_cpp(
    SEXP x, SEXP y, SEXP source_crs, SEXP target_crs, SEXP tolerance, SEXP max_depth) {
  const int depth = cpp11::as_cpp<int>(max_depth);
  const double tol = cpp11::as_cpp<double>(tolerance);
  const CrsArgument target = as_crs_argument(target_crs);
  const CrsArgument source = as_crs_argument(source_crs);
  const auto y_values = cpp11::as_cpp<cpp11::r_vector<double>>(y);
  const auto x_values = cpp11::as_cpp<cpp11::r_vector<double>>(x);
  try {
    return densify_path(x_values, y_values, source, target, tol, depth);
  } catch (const std::bad_alloc&) {
    cpp11::stop(kOutOfMemory);
  }
}

[[cpp11::register]] cpp11::r_vector<SEXP> densify_mesh_cpp(SEXP x, SEXP y, SEXP s0,
                                                           SEXP s1, SEXP source_crs,
                                                           SEXP target_crs,
                                                           SEXP tolerance,
                                                           SEXP max_depth) {
  const int depth = cpp11::as_cpp<int>(max_depth);
  const double tol = cpp11::as_cpp<double>(tolerance);
  const CrsArgument target = as_crs_argument(target_crs);
  const CrsArgument source = as_crs_argument(source_crs);
  const auto s1_values = cpp11::as_cpp<cpp11::r_vector<int>>(s1);
  const auto s0_values = cpp11::as_cpp<cpp11::r_vector<int>>(s0);
  const auto y_values = cpp11::as_cpp<cpp11::r_vector<double>>(y);
  const auto x_values = cpp11::as_cpp<cpp11::r_vector<double>>(x);
  try {
    return densify_mesh(x_values, y_values, s0_values, s1_values, source, target, tol,
                        depth);
  } catch (const std::bad_alloc&) {
    cpp11::stop(kOutOfMemory);
  }
}
