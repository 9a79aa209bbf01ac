// Fixtures that the C++ test files share: test transforms, vertex helpers,
// constants, and two helpers for doctest's messages.
#pragma once

#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tarnwick.h"

namespace fixture {

using tarnwick::Vertex;

// Metres per degree of arc on the sphere of radius 6371008.8 m.
constexpr double kMetresPerDegree = 0.017453292519943295 * 6371008.8;
constexpr double kLargest = 1.7976931348623157e308;
constexpr double kPi = 3.141592653589793;

inline double nan() { return std::numeric_limits<double>::quiet_NaN(); }
inline double inf() { return std::numeric_limits<double>::infinity(); }

// Joins the parts into a label for INFO, such as the row of a table. Numbers get 17
// significant digits, so that rows one ulp apart read differently (doctest itself
// shows 6), and bools read true or false.
template <typename... Parts>
std::string label(const Parts&... parts) {
  std::ostringstream out;
  out.precision(std::numeric_limits<double>::max_digits10);
  out << std::boolalpha;
  (out << ... << parts);
  return out.str();
}

// CHECK(near(a, b, tolerance)) passes when |a - b| <= tolerance. The tolerance is
// absolute: doctest::Approx is relative. A failure shows both values in full.
struct Near {
  double a, b, tolerance;
  explicit operator bool() const { return std::fabs(a - b) <= tolerance; }
};

inline Near near(double a, double b, double tolerance) { return Near{a, b, tolerance}; }

inline std::ostream& operator<<(std::ostream& out, const Near& n) {
  return out << label(n.a, " vs ", n.b, ", tolerance ", n.tolerance);
}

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
      : px_out(px_),
        py_out(py_),
        result(result_),
        calls(0),
        last_x(nan()),
        last_y(nan()) {}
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
  const double x =
      std::cos(lat1 * r) * std::cos(lon1 * r) + std::cos(lat2 * r) * std::cos(lon2 * r);
  const double y =
      std::cos(lat1 * r) * std::sin(lon1 * r) + std::cos(lat2 * r) * std::sin(lon2 * r);
  const double z = std::sin(lat1 * r) + std::sin(lat2 * r);
  lat = std::atan2(z, std::sqrt(x * x + y * y)) / r;
  lon = std::atan2(y, x) / r;
  const double mean = (lon1 + lon2) / 2.0;
  lon += 360.0 * std::round((mean - lon) / 360.0);
}

// The 2^levels - 1 points of a piece split at great-circle midpoints down to
// `levels` levels, in order from a to b (longitude and latitude only).
inline void full_subdivision(double lon1, double lat1, double lon2, double lat2,
                             int levels, std::vector<Vertex>& out) {
  if (levels <= 0) return;
  double lon, lat;
  gc_midpoint(lon1, lat1, lon2, lat2, lon, lat);
  full_subdivision(lon1, lat1, lon, lat, levels - 1, out);
  out.push_back(vertex(lon, lat, 0.0, 0.0));
  full_subdivision(lon, lat, lon2, lat2, levels - 1, out);
}

}  // namespace fixture
