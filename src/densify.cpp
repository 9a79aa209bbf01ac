#include "cpp11.hpp"
#include "arguments.h"
#include "tarnwick.h"
#include "transformation.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

using tarnwick::Vertex;

namespace {

class ProjTransform : public tarnwick::Transform {
 public:
  ProjTransform(const std::string& source_crs, const std::string& target_crs)
      : pj(create_transformation(source_crs, target_crs)) {}
  ProjTransform(const ProjTransform&) = delete;
  ProjTransform& operator=(const ProjTransform&) = delete;
  ~ProjTransform() override { proj_destroy(pj); }

  bool forward(double x, double y, double& px, double& py) override {
    PJ_COORD coord;
    coord.v[0] = x;
    coord.v[1] = y;
    coord.v[2] = 0.0;
    coord.v[3] = HUGE_VAL;
    const PJ_COORD result = proj_trans(pj, PJ_FWD, coord);
    px = result.v[0];
    py = result.v[1];
    return tarnwick::is_finite_value(px) && tarnwick::is_finite_value(py);
  }

 private:
  PJ* pj;
};

// Refused rather than read past the end of the shorter vector.
template <typename T>
void check_same_length(const cpp11::r_vector<T>& a, const cpp11::r_vector<T>& b,
                       const char* a_name, const char* b_name) {
  if (a.size() != b.size()) {
    cpp11::stop("%s and %s must have the same length (%.0f and %.0f)", a_name, b_name,
                static_cast<double>(a.size()), static_cast<double>(b.size()));
  }
}

std::vector<Vertex> project_points(tarnwick::Transform& transform,
                                   const cpp11::r_vector<double>& x,
                                   const cpp11::r_vector<double>& y) {
  const R_xlen_t n = x.size();
  std::vector<Vertex> vertices(static_cast<std::size_t>(n));
  for (R_xlen_t i = 0; i < n; ++i) {
    vertices[i] = tarnwick::make_vertex(transform, x[i], y[i]);
  }
  return vertices;
}

// Result vectors are allocated once at their final length and filled by copying.
cpp11::writable::r_vector<double> as_r_vector(const std::vector<double>& values) {
  cpp11::writable::r_vector<double> out(static_cast<R_xlen_t>(values.size()));
  if (!values.empty()) {
    std::memcpy(REAL(out.data()), values.data(), values.size() * sizeof(double));
  }
  return out;
}

cpp11::writable::r_vector<int> as_r_vector(const std::vector<int>& values) {
  cpp11::writable::r_vector<int> out(static_cast<R_xlen_t>(values.size()));
  if (!values.empty()) {
    std::memcpy(INTEGER(out.data()), values.data(), values.size() * sizeof(int));
  }
  return out;
}

// The points inserted into one distinct pair of end points, stored once.
struct EdgeRecord {
  int from;   // the pair's first end at its first use; the points run from it
  int start;  // output index of the first inserted point
  int count;  // number of inserted points
};

cpp11::r_vector<SEXP> densify_path(const cpp11::r_vector<double>& x,
                                   const cpp11::r_vector<double>& y,
                                   const std::string& source_crs, const std::string& target_crs,
                                   double tolerance, int max_depth) {
  ProjTransform transform(source_crs, target_crs);
  check_same_length(x, y, "x", "y");
  const tarnwick::Resampler resampler(&transform, tolerance, max_depth);
  const std::vector<Vertex> vertices = project_points(transform, x, y);
  const std::size_t n = vertices.size();

  std::vector<double> x_out;
  std::vector<double> y_out;
  if (n >= 1) {
    x_out.reserve(2 * n);
    y_out.reserve(2 * n);
  }
  std::vector<Vertex> inserted;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    x_out.push_back(vertices[i].x);
    y_out.push_back(vertices[i].y);
    inserted.clear();
    resampler.edge(vertices[i], vertices[i + 1], inserted);
    for (const Vertex& v : inserted) {
      x_out.push_back(v.x);
      y_out.push_back(v.y);
    }
  }
  if (n >= 1) {
    x_out.push_back(vertices[n - 1].x);
    y_out.push_back(vertices[n - 1].y);
  }

  using namespace cpp11::literals;
  cpp11::writable::list out({"x"_nm = SEXP(as_r_vector(x_out)),
                             "y"_nm = SEXP(as_r_vector(y_out))});
  return cpp11::r_vector<SEXP>(out);
}

cpp11::r_vector<SEXP> densify_mesh(const cpp11::r_vector<double>& x,
                                   const cpp11::r_vector<double>& y,
                                   const cpp11::r_vector<int>& s0, const cpp11::r_vector<int>& s1,
                                   const std::string& source_crs, const std::string& target_crs,
                                   double tolerance, int max_depth) {
  ProjTransform transform(source_crs, target_crs);
  check_same_length(x, y, "x", "y");
  check_same_length(s0, s1, "s0", "s1");
  // Point and edge indices travel as R integers.
  if (x.size() > INT_MAX) cpp11::stop("too many points: at most %d are supported", INT_MAX);
  if (s0.size() > INT_MAX) cpp11::stop("too many edges: at most %d are supported", INT_MAX);

  const tarnwick::Resampler resampler(&transform, tolerance, max_depth);
  const std::vector<Vertex> vertices = project_points(transform, x, y);
  const int n = static_cast<int>(vertices.size());
  const int m = static_cast<int>(s0.size());

  std::vector<double> x_out;
  std::vector<double> y_out;
  x_out.reserve(vertices.size());
  y_out.reserve(vertices.size());
  for (const Vertex& v : vertices) {
    x_out.push_back(v.x);
    y_out.push_back(v.y);
  }
  std::vector<int> s0_out;
  std::vector<int> s1_out;
  std::vector<int> parent;
  s0_out.reserve(2 * static_cast<std::size_t>(m));
  s1_out.reserve(2 * static_cast<std::size_t>(m));
  parent.reserve(2 * static_cast<std::size_t>(m));

  std::vector<Vertex> inserted;
  std::unordered_map<std::int64_t, EdgeRecord> edge_cache;

  for (int k = 0; k < m; ++k) {
    const int i = s0[k];
    const int j = s1[k];
    // R's integer NA is the most negative int and fails here too.
    if (i < 0 || j < 0 || std::max(i, j) >= n) cpp11::stop("edge index out of range");

    const std::int64_t key = static_cast<std::int64_t>(std::min(i, j)) * n + std::max(i, j);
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
        x_out.push_back(v.x);
        y_out.push_back(v.y);
      }
      edge_cache.emplace(key, record);
    }

    // Walk from i through the pair's points to j, backwards if the pair ran j to i.
    int prev = i;
    for (int c = 0; c < record.count; ++c) {
      const int point = record.from == i ? record.start + c : record.start + record.count - 1 - c;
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
  cpp11::writable::list out({"x"_nm = SEXP(as_r_vector(x_out)),
                             "y"_nm = SEXP(as_r_vector(y_out)),
                             "s0"_nm = SEXP(as_r_vector(s0_out)),
                             "s1"_nm = SEXP(as_r_vector(s1_out)),
                             "parent"_nm = SEXP(as_r_vector(parent))});
  return cpp11::r_vector<SEXP>(out);
}

}  // namespace

// The routines take their arguments as R objects and convert them one statement
// at a time, last argument first, so that the first failed conversion, which is
// the error R reports, is the same with every compiler: within the argument list
// of one call C++ leaves the order of evaluation unspecified.

[[cpp11::register]]
cpp11::r_vector<SEXP> densify_path_cpp(SEXP x, SEXP y, SEXP source_crs, SEXP target_crs,
                                       SEXP tolerance, SEXP max_depth) {
  const int depth = cpp11::as_cpp<int>(max_depth);
  const double tol = cpp11::as_cpp<double>(tolerance);
  const std::string target = cpp11::as_cpp<std::string>(target_crs);
  const std::string source = cpp11::as_cpp<std::string>(source_crs);
  const auto y_values = cpp11::as_cpp<cpp11::r_vector<double>>(y);
  const auto x_values = cpp11::as_cpp<cpp11::r_vector<double>>(x);
  return densify_path(x_values, y_values, source, target, tol, depth);
}

[[cpp11::register]]
cpp11::r_vector<SEXP> densify_mesh_cpp(SEXP x, SEXP y, SEXP s0, SEXP s1, SEXP source_crs,
                                       SEXP target_crs, SEXP tolerance, SEXP max_depth) {
  const int depth = cpp11::as_cpp<int>(max_depth);
  const double tol = cpp11::as_cpp<double>(tolerance);
  const std::string target = cpp11::as_cpp<std::string>(target_crs);
  const std::string source = cpp11::as_cpp<std::string>(source_crs);
  const auto s1_values = cpp11::as_cpp<cpp11::r_vector<int>>(s1);
  const auto s0_values = cpp11::as_cpp<cpp11::r_vector<int>>(s0);
  const auto y_values = cpp11::as_cpp<cpp11::r_vector<double>>(y);
  const auto x_values = cpp11::as_cpp<cpp11::r_vector<double>>(x);
  return densify_mesh(x_values, y_values, s0_values, s1_values, source, target, tol, depth);
}
