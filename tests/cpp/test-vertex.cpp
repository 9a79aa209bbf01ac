// Point records (make_vertex) and the longitude wrap.
#include <doctest/doctest.h>

#include <cmath>
#include <cstddef>

#include "fixtures.h"

using namespace fixture;
using tarnwick::Vertex;

namespace {

// One table row: the fixed output px and py and the success flag (result) that the stub transform
// reports, plus the ok value the resulting Vertex must carry.
struct VertexCase {
  const char* name;
  double px, py;
  bool result;
  bool ok;
};

}  // namespace

// Brace initialisation fills fields by declaration order, so this catches any reordering of x, y,
// px, py and ok.
TEST_CASE("Vertex: a plain record with fields x, y, px, py, ok in this order") {
  const Vertex v = {1.5, -2.5, 3.5, -4.5, true};
  CHECK_EQ(v.x, 1.5);
  CHECK_EQ(v.y, -2.5);
  CHECK_EQ(v.px, 3.5);
  CHECK_EQ(v.py, -4.5);
  CHECK_EQ(v.ok, true);
}

TEST_CASE("make_vertex: ok needs success and two finite outputs") {
  // The input point stays fixed at (7.5, -42.125), so only the transform's outputs vary. A row is
  // usable only when the transform succeeds and both outputs are finite. The largest double still
  // counts as finite, and a failure makes the point unusable even with finite outputs.
  const VertexCase cases[] = {
      {"success, finite", 12.5, -3.25, true, true},
      {"success, zeros", 0.0, 0.0, true, true},
      {"failure, finite outputs", 12.5, -3.25, false, false},
      {"success, px NaN", nan(), 1.0, true, false},
      {"success, py NaN", 1.0, nan(), true, false},
      {"success, px +Inf", inf(), 1.0, true, false},
      {"success, px -Inf", -inf(), 1.0, true, false},
      {"success, py +Inf", 1.0, inf(), true, false},
      {"success, py -Inf", 1.0, -inf(), true, false},
      {"success, largest double", kLargest, -kLargest, true, true},
      {"success, minus largest double", -kLargest, kLargest, true, true},
      {"failure, largest double", kLargest, kLargest, false, false},
      {"failure, NaN", nan(), nan(), false, false},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const VertexCase& c = cases[i];
    INFO(label(c.name));
    FixedTransform t(c.px, c.py, c.result);
    const Vertex v = tarnwick::make_vertex(t, 7.5, -42.125);
    CHECK_EQ(v.ok, c.ok);
    // The transform is called exactly once per point, including when it fails or returns
    // non-finite values.
    CHECK_EQ(t.calls, 1);
  }
}

TEST_CASE("make_vertex: copies x and y exactly and passes them to forward") {
  // These values include a tiny number, the smallest subnormal (4.9e-324) and -1e308. Exact
  // equality would catch any arithmetic applied to x or y on the way through.
  const double xs[] = {0.1, -1e-300, 1234567.891011, -180.0, 540.0};
  const double ys[] = {-0.3, 89.99999999999999, -1e308, 0.0, 4.9e-324};
  for (std::size_t i = 0; i < sizeof(xs) / sizeof(xs[0]); ++i) {
    INFO(label("x = ", xs[i], ", y = ", ys[i]));
    FixedTransform t(1.0, 2.0, true);
    const Vertex v = tarnwick::make_vertex(t, xs[i], ys[i]);
    CHECK_EQ(v.x, xs[i]);
    CHECK_EQ(v.y, ys[i]);
    CHECK_EQ(t.last_x, xs[i]);
    CHECK_EQ(t.last_y, ys[i]);
    CHECK_EQ(v.px, 1.0);
    CHECK_EQ(v.py, 2.0);
  }

  // Non-finite input is kept as given, and is never usable, whatever the
  // transform makes of it.
  const double bad[][2] = {
      {nan(), 0.0}, {0.0, nan()}, {inf(), 10.0}, {10.0, -inf()}, {nan(), -inf()}};
  // The stub reports success with finite output (1, 2), so ok must turn false because of the
  // non-finite input alone.
  for (std::size_t i = 0; i < sizeof(bad) / sizeof(bad[0]); ++i) {
    INFO(label("x = ", bad[i][0], ", y = ", bad[i][1]));
    FixedTransform t(1.0, 2.0, true);
    const Vertex v = tarnwick::make_vertex(t, bad[i][0], bad[i][1]);
    // Parenthesised, or doctest would take the condition alone as its operand.
    CHECK((std::isnan(bad[i][0]) ? std::isnan(v.x) : v.x == bad[i][0]));
    CHECK((std::isnan(bad[i][1]) ? std::isnan(v.y) : v.y == bad[i][1]));
    CHECK(!v.ok);
  }
  // The largest finite coordinates are still finite.
  FixedTransform t(1.0, 2.0, true);
  CHECK(tarnwick::make_vertex(t, kLargest, -kLargest).ok);

  // A failed point keeps its source position and whatever the transform wrote.
  FixedTransform failing(3.0, 4.0, false);
  // The stub returns false, yet x and y must still hold the source position.
  const Vertex w = tarnwick::make_vertex(failing, 10.0, 20.0);
  CHECK_EQ(w.x, 10.0);
  CHECK_EQ(w.y, 20.0);
  CHECK(!w.ok);
}

TEST_CASE("make_vertex: linear transform gives metres on the sphere") {
  LinearTransform t;
  const Vertex v = tarnwick::make_vertex(t, 1.0, -2.0);
  CHECK(v.ok);
  // One degree of arc on a sphere of radius 6371008.8 m, which is pi * R / 180, about 111195 m. So
  // x = 1 maps to one such length and y = -2 maps to minus two of them.
  const double per_degree = kPi * 6371008.8 / 180.0;
  CHECK(near(v.px, per_degree, 1e-6));
  CHECK(near(v.py, -2.0 * per_degree, 1e-6));
  CHECK_EQ(t.calls, 1);
}

namespace {

struct WrapCase {
  double d;
  double expected;
};

}  // namespace

TEST_CASE("wrap_longitude: brings differences into [-180, 180]") {
  // Multiples of 360 wrap to 0 (720 gives 0). The boundaries keep their sign: 180, 540 and 900
  // give 180, while -180, -540 and -900 give -180. Just past a boundary flips the sign: 181 gives
  // -179, and 370.5 minus 360 gives 10.5.
  const WrapCase cases[] = {
      {190.0, -170.0},
      {-190.0, 170.0},
      {359.0, -1.0},
      {360.0, 0.0},
      {-360.0, 0.0},
      {720.0, 0.0},
      {180.0, 180.0},
      {-180.0, -180.0},
      {540.0, 180.0},
      {-540.0, -180.0},
      {900.0, 180.0},
      {-900.0, -180.0},
      {181.0, -179.0},
      {-181.0, 179.0},
      {370.5, 10.5},
      {-725.0, -5.0},
      // Unchanged inside the open interval.
      {0.0, 0.0},
      {45.5, 45.5},
      {-45.5, -45.5},
      {179.5, 179.5},
      {-179.5, -179.5},
      {179.99999999999997, 179.99999999999997},
      {-179.99999999999997, -179.99999999999997},
      {1e-300, 1e-300},
      {-1e-300, -1e-300},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    INFO(label("d = ", cases[i].d));
    CHECK_EQ(tarnwick::wrap_longitude(cases[i].d), cases[i].expected);
  }
}

TEST_CASE("wrap_longitude: NaN and infinities give NaN") {
  const double values[] = {nan(), inf(), -inf()};
  // The bound 3 matches the three entries in values.
  for (std::size_t i = 0; i < 3; ++i) {
    INFO(label("d = ", values[i]));
    CHECK(std::isnan(tarnwick::wrap_longitude(values[i])));
  }
}
