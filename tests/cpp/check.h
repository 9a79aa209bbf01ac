// A tiny test harness for the geometry header, plus the test transforms that the
// test files share.
//
//   TEST_CASE("name") { CHECK(...); CHECK_EQ(a, b); CHECK_NEAR(a, b, tol); }
//   SCOPE(label) adds a label (e.g. the row of a table) to every failure below it
//   in the same block.
//
// check::run_all() runs every registered case and prints, as its last line,
// "N passed, N failed", counting cases.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tarnwick.h"

namespace check {

typedef void (*CaseFn)();

struct Case {
  std::string name;
  CaseFn fn;
};

inline std::vector<Case>& cases() {
  static std::vector<Case> list;
  return list;
}

struct Registrar {
  Registrar(const char* name, CaseFn fn) {
    Case c;
    c.name = name;
    c.fn = fn;
    cases().push_back(c);
  }
};

struct State {
  std::string current;
  std::vector<std::string> labels;
  int failures;
};

inline State& state() {
  static State s = State();
  return s;
}

inline void fail(const char* file, int line, const std::string& what) {
  State& s = state();
  ++s.failures;
  std::ostringstream msg;
  msg << "FAIL [" << s.current << "]";
  for (std::size_t i = 0; i < s.labels.size(); ++i) msg << " {" << s.labels[i] << "}";
  msg << " " << file << ":" << line << ": " << what << "\n";
  std::fputs(msg.str().c_str(), stdout);
}

// Labels the failures of the enclosing block.
class Scope {
 public:
  explicit Scope(const std::string& label) { state().labels.push_back(label); }
  ~Scope() { state().labels.pop_back(); }

 private:
  Scope(const Scope&);
  Scope& operator=(const Scope&);
};

// Builds a label with <<.
class Text {
 public:
  Text() { out_.precision(17); out_ << std::boolalpha; }
  template <typename T>
  Text& operator<<(const T& v) {
    out_ << v;
    return *this;
  }
  std::string str() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

template <typename T>
std::string show(const T& v) {
  std::ostringstream o;
  o.precision(17);
  o << std::boolalpha << v;
  return o.str();
}

template <typename A, typename B>
void check_eq(const A& a, const B& b, const char* ea, const char* eb, const char* file,
              int line) {
  if (!(a == b)) {
    fail(file, line, std::string(ea) + " == " + eb + " (" + show(a) + " vs " + show(b) + ")");
  }
}

inline void check_near(double a, double b, double tol, const char* ea, const char* eb,
                       const char* file, int line) {
  if (!(std::fabs(a - b) <= tol)) {
    fail(file, line,
         std::string(ea) + " ~= " + eb + " (" + show(a) + " vs " + show(b) + ", tolerance " +
             show(tol) + ")");
  }
}

inline void check_true(bool ok, const char* expr, const char* file, int line) {
  if (!ok) fail(file, line, std::string("CHECK(") + expr + ")");
}

// Runs every case; a case passes when it records no failure and throws nothing.
inline int run_all() {
  int passed = 0, failed = 0;
  std::vector<Case>& list = cases();
  for (std::size_t i = 0; i < list.size(); ++i) {
    State& s = state();
    s.current = list[i].name;
    s.labels.clear();
    const int before = s.failures;
    try {
      list[i].fn();
    } catch (const std::exception& e) {
      fail("(case)", 0, std::string("exception: ") + e.what());
    } catch (...) {
      fail("(case)", 0, "unknown exception");
    }
    if (s.failures == before) {
      ++passed;
    } else {
      ++failed;
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace check

#define CHECK_CAT2_(a, b) a##b
#define CHECK_CAT_(a, b) CHECK_CAT2_(a, b)

#define CHECK_TEST_CASE_(name, fn)                                       \
  static void fn();                                                      \
  static const check::Registrar CHECK_CAT_(fn, _registrar)((name), fn); \
  static void fn()
#define TEST_CASE(name) CHECK_TEST_CASE_(name, CHECK_CAT_(test_case_, __LINE__))

#define SCOPE(label) check::Scope CHECK_CAT_(scope_, __LINE__)((check::Text() << label).str())

#define CHECK(cond) check::check_true(static_cast<bool>(cond), #cond, __FILE__, __LINE__)
#define CHECK_EQ(a, b) check::check_eq((a), (b), #a, #b, __FILE__, __LINE__)
#define CHECK_SIZE(v, n) \
  check::check_eq((v).size(), static_cast<std::size_t>(n), #v ".size()", #n, __FILE__, __LINE__)
#define CHECK_NEAR(a, b, tol) check::check_near((a), (b), (tol), #a, #b, __FILE__, __LINE__)
#define CHECK_NAN(a) check::check_true(std::isnan(a), "isnan(" #a ")", __FILE__, __LINE__)

// ---------------------------------------------------------------------------
// Shared fixtures: test transforms and vertex helpers.

namespace fixture {

using tarnwick::Vertex;

// Metres per degree of arc on the sphere of radius 6371008.8 m.
constexpr double kMetresPerDegree = 0.017453292519943295 * 6371008.8;
constexpr double kLargest = 1.7976931348623157e308;
constexpr double kPi = 3.141592653589793;

inline double nan() { return std::numeric_limits<double>::quiet_NaN(); }
inline double inf() { return std::numeric_limits<double>::infinity(); }

// Hides a value from the optimiser, so that the library functions applied to it
// run at run time as they do inside the header.
inline double opaque(double v) {
  volatile double t = v;
  return t;
}

// Degrees straight to metres on the sphere, counting the calls.
class LinearTransform : public tarnwick::Transform {
 public:
  LinearTransform() : calls(0) {}
  bool forward(double x, double y, double& px, double& py) override {
    ++calls;
    px = x * kMetresPerDegree;
    py = y * kMetresPerDegree;
    return true;
  }
  int calls;
};

// Like LinearTransform, but meridians bend: px grows with the square of the
// latitude, so that a piece along a meridian is curved in the target plane. It
// records the points it was asked for, in order.
class BentTransform : public tarnwick::Transform {
 public:
  BentTransform() : calls(0) {}
  bool forward(double x, double y, double& px, double& py) override {
    ++calls;
    seen.push_back(x);
    seen.push_back(y);
    px = (x + 0.01 * y * y) * kMetresPerDegree;
    py = y * kMetresPerDegree;
    return true;
  }
  int calls;
  std::vector<double> seen;  // x0, y0, x1, y1, ...
};

enum Failure {
  kReturnFalse,   // finite outputs, but reports failure
  kNaNX,          // reports success, px NaN
  kPosInfY,       // reports success, py +Inf
  kNegInfX,       // reports success, px -Inf
  kLargestX,      // reports success, px exactly the largest double (not a failure)
  kMinusLargestX  // reports success, px exactly minus the largest double (not a failure)
};

// Linear, except for points whose x lies in [xmin, xmax], which get `how`.
class RegionTransform : public tarnwick::Transform {
 public:
  RegionTransform(double xmin_, double xmax_, Failure how_)
      : xmin(xmin_), xmax(xmax_), how(how_), calls(0) {}
  bool forward(double x, double y, double& px, double& py) override {
    ++calls;
    px = x * kMetresPerDegree;
    py = y * kMetresPerDegree;
    if (!(x >= xmin && x <= xmax)) return true;
    switch (how) {
      case kReturnFalse:
        return false;
      case kNaNX:
        px = nan();
        break;
      case kPosInfY:
        py = inf();
        break;
      case kNegInfX:
        px = -inf();
        break;
      case kLargestX:
        px = kLargest;
        break;
      case kMinusLargestX:
        px = -kLargest;
        break;
    }
    return true;
  }
  double xmin, xmax;
  Failure how;
  int calls;
};

// Writes fixed outputs and a fixed result whatever the input; remembers its input.
class FixedTransform : public tarnwick::Transform {
 public:
  FixedTransform(double px_, double py_, bool result_)
      : px_out(px_), py_out(py_), result(result_), calls(0), last_x(nan()), last_y(nan()) {}
  bool forward(double x, double y, double& px, double& py) override {
    ++calls;
    last_x = x;
    last_y = y;
    px = px_out;
    py = py_out;
    return result;
  }
  double px_out, py_out;
  bool result;
  int calls;
  double last_x, last_y;
};

inline Vertex vertex(double x, double y, double px, double py, bool ok = true) {
  Vertex v;
  v.x = x;
  v.y = y;
  v.px = px;
  v.py = py;
  v.ok = ok;
  return v;
}

// A vertex as LinearTransform projects it (without counting a call).
inline Vertex linear(double x, double y) {
  return vertex(x, y, x * kMetresPerDegree, y * kMetresPerDegree, true);
}

inline bool same_vertex(const Vertex& a, const Vertex& b) {
  return a.x == b.x && a.y == b.y && a.px == b.px && a.py == b.py && a.ok == b.ok;
}

// Great-circle midpoint from unit vectors, longitude brought within 180 degrees of
// the mean of the two longitudes. Independent of the header's formulas.
inline void gc_midpoint(double lon1, double lat1, double lon2, double lat2, double& lon,
                        double& lat) {
  const double r = kPi / 180.0;
  const double x = std::cos(lat1 * r) * std::cos(lon1 * r) + std::cos(lat2 * r) * std::cos(lon2 * r);
  const double y = std::cos(lat1 * r) * std::sin(lon1 * r) + std::cos(lat2 * r) * std::sin(lon2 * r);
  const double z = std::sin(lat1 * r) + std::sin(lat2 * r);
  lat = std::atan2(z, std::sqrt(x * x + y * y)) / r;
  lon = std::atan2(y, x) / r;
  const double mean = (lon1 + lon2) / 2.0;
  lon += 360.0 * std::round((mean - lon) / 360.0);
}

// The 2^levels - 1 points of a piece split at great-circle midpoints down to
// `levels` levels, in order from a to b (longitude and latitude only).
inline void full_subdivision(double lon1, double lat1, double lon2, double lat2, int levels,
                             std::vector<Vertex>& out) {
  if (levels <= 0) return;
  double lon, lat;
  gc_midpoint(lon1, lat1, lon2, lat2, lon, lat);
  full_subdivision(lon1, lat1, lon, lat, levels - 1, out);
  out.push_back(vertex(lon, lat, 0.0, 0.0));
  full_subdivision(lon, lat, lon2, lat2, levels - 1, out);
}

}  // namespace fixture
