// The recursive great-circle split: worked examples under the linear transform,
// unusual tolerances, failing midpoints, exact boundaries of every test, and the
// bounds on points and projections per depth.
#include <doctest/doctest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <vector>

#include "fixtures.h"

using namespace fixture;
using tarnwick::Resampler;
using tarnwick::Vertex;

namespace {

std::vector<Vertex> split(const Resampler& r, const Vertex& a, const Vertex& b,
                          int depth) {
  std::vector<Vertex> out;
  r.split(a, b, depth, out);
  return out;
}

// Compares points with expected longitudes and latitudes, to 1e-9 degrees.
void check_points(const std::vector<Vertex>& got, const std::vector<Vertex>& want) {
  CHECK_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size() && k < want.size(); ++k) {
    INFO(label("point ", k));
    CHECK(near(got[k].x, want[k].x, 1e-9));
    CHECK(near(got[k].y, want[k].y, 1e-9));
  }
}

void check_equator(const std::vector<Vertex>& got, const std::vector<double>& lons) {
  std::vector<Vertex> want;
  for (std::size_t k = 0; k < lons.size(); ++k)
    want.push_back(vertex(lons[k], 0.0, 0.0, 0.0));
  check_points(got, want);
}

std::vector<Vertex> subdivision(double lon1, double lat1, double lon2, double lat2,
                                int levels) {
  std::vector<Vertex> pts;
  full_subdivision(lon1, lat1, lon2, lat2, levels, pts);
  return pts;
}

}  // namespace

TEST_CASE("split: a depth of zero or below appends nothing and projects nothing") {
  const int depths[] = {0, -1, INT_MIN};
  const double tolerances[] = {1000.0, 0.0};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 2; ++j) {
      INFO(label("depth ", depths[i], ", tolerance ", tolerances[j]));
      LinearTransform t;
      const Resampler r(&t, tolerances[j], 10);
      CHECK_EQ(split(r, linear(0, 0), linear(90, 0), depths[i]).size(), 0u);
      CHECK_EQ(t.calls, 0);
    }
  }
}

TEST_CASE("split: identical ends append nothing whatever the tolerance") {
  const double tolerances[] = {1000.0, 0.0, -1.0, nan(), inf()};
  const double ends[][2] = {{0, 0}, {10, 20}, {-170, 89.9}, {33.3, -45.6}};
  for (std::size_t i = 0; i < sizeof(tolerances) / sizeof(tolerances[0]); ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      INFO(label("tolerance ", tolerances[i], ", end (", ends[j][0], ",", ends[j][1],
                 ")"));
      LinearTransform t;
      const Resampler r(&t, tolerances[i], 10);
      const Vertex a = linear(ends[j][0], ends[j][1]);
      CHECK_EQ(split(r, a, a, 10).size(), 0u);
    }
  }
}

TEST_CASE(
    "split: a short straight evenly split piece gets nothing, however long its chord") {
  const int depths[] = {1, 2, 20, INT_MAX};
  for (std::size_t i = 0; i < 4; ++i) {
    INFO(label("depth ", depths[i]));
    LinearTransform t;
    const Resampler r(&t, 1000.0, depths[i]);
    CHECK_EQ(split(r, linear(0, 0), linear(10, 0), depths[i]).size(), 0u);
  }
  // The chord is over a thousand times the tolerance.
  CHECK(10.0 * kMetresPerDegree > 1000.0 * 1000.0);
}

namespace {

struct OnePointCase {
  const char* name;
  double ax, ay, bx, by;
  int depth;
  double tolerance;
  double lon, lat;    // expected
  double lat_margin;  // for latitudes only given to a few places
  bool check_gc;      // also compare with the independent great-circle midpoint
};

}  // namespace

TEST_CASE("split: pieces that get exactly one point") {
  const double x = 1e-9;
  const OnePointCase cases[] = {
      {"(0,0)-(40,0) depth 1", 0, 0, 40, 0, 1, 1000, 20, 0, x, true},
      {"(0,0)-(40,0) depth 2", 0, 0, 40, 0, 2, 1000, 20, 0, x, true},
      {"(0,0)-(40,0) depth 20", 0, 0, 40, 0, 20, 1000, 20, 0, x, true},
      {"(0,0)-(40,0) depth INT_MAX", 0, 0, 40, 0, INT_MAX, 1000, 20, 0, x, true},
      {"(0,0)-(90,0) depth 1", 0, 0, 90, 0, 1, 1000, 45, 0, x, true},
      {"antipodal (0,0)-(180,0)", 0, 0, 180, 0, 1, 1000, 90, 0, x, false},
      {"(0,60)-(180,60): north pole", 0, 60, 180, 60, 1, 1000, 90, 90, x, false},
      {"(0,-30)-(180,-30): south pole", 0, -30, 180, -30, 1, 1000, 90, -90, x, false},
      // Not exactly opposite, but the midpoint direction is within 1e-14 of the axis.
      {"(0,60)-(180,60.0000000000001): pole", 0, 60, 180, 60.0000000000001, 1, 1000, 90,
       90, x, false},
      // Half a turn of longitude apart, but over the pole: a longitude of its own.
      {"(0,10)-(180,20): over the pole", 0, 10, 180, 20, 1, 1000, 0, 85, x, true},
      // Only the vertical component is small: a longitude of its own.
      {"(0,60)-(120,0)", 0, 60, 120, 0, 1, 1000, 90, 45, x, true},
      {"(160,0)-(200,0)", 160, 0, 200, 0, 1, 1000, 180, 0, x, true},
      {"(340,0)-(380,0)", 340, 0, 380, 0, 1, 1000, 360, 0, x, true},
      {"(-170,10)-(-190,10)", -170, 10, -190, 10, 1, 1000, -180, 10.151, 0.001, true},
      {"(0,0)-(35,0) tolerance 1000", 0, 0, 35, 0, 5, 1000, 17.5, 0, x, true},
      {"(0,0)-(35,0) tolerance -4e6", 0, 0, 35, 0, 5, -4e6, 17.5, 0, x, true},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const OnePointCase& c = cases[i];
    INFO(label(c.name));
    LinearTransform t;
    const Resampler r(&t, c.tolerance, c.depth);
    const std::vector<Vertex> out =
        split(r, linear(c.ax, c.ay), linear(c.bx, c.by), c.depth);
    CHECK_EQ(out.size(), 1u);
    if (out.size() != 1) continue;
    const Vertex& m = out[0];
    CHECK(near(m.x, c.lon, 1e-9));
    CHECK(near(m.y, c.lat, c.lat_margin));
    CHECK(m.ok);
    CHECK_EQ(m.px, m.x * kMetresPerDegree);  // the midpoint as the transform projected it
    CHECK_EQ(m.py, m.y * kMetresPerDegree);
    if (c.check_gc) {
      double lon, lat;
      gc_midpoint(c.ax, c.ay, c.bx, c.by, lon, lat);
      CHECK(near(m.x, lon, 1e-9));
      CHECK(near(m.y, lat, 1e-9));
    }
  }
}

TEST_CASE("split: a curved piece at 60 degrees north is split where it bows") {
  LinearTransform t;
  const Resampler r(&t, 1000.0, 20);
  const Vertex a = linear(0, 60);
  const Vertex b = linear(20, 60);

  const std::vector<Vertex> two = split(r, a, b, 2);
  check_points(two, subdivision(0, 60, 20, 60, 2));
  if (two.size() == 3) {
    CHECK(near(two[1].x, 10.0, 1e-9));
    CHECK(near(two[1].y, 60.378, 0.001));
    CHECK(two[0].x < two[1].x);
    CHECK(two[1].x < two[2].x);
  }

  // Pieces of about 5 degrees still bow by more than the tolerance; those of about
  // 2.5 degrees do not: exactly three levels.
  check_points(split(r, a, b, 20), subdivision(0, 60, 20, 60, 3));
}

namespace {

struct FailureCase {
  const char* name;
  double xmin, xmax;
  Failure how;
  double lons[7];
  int count;
};

}  // namespace

TEST_CASE("split: a midpoint that cannot be projected ends only its own piece") {
  // Under the linear transform, (0,0)-(160,0) gets 20, 40, ..., 140: the pieces of
  // 160, 80 and 40 degrees are long, those of 20 degrees straight and even.
  const FailureCase cases[] = {
      {"no failure", 1, 0, kReturnFalse, {20, 40, 60, 80, 100, 120, 140}, 7},
      {"fails at 40", 39, 41, kReturnFalse, {80, 100, 120, 140}, 4},
      {"NaN px at 40", 39, 41, kNaNX, {80, 100, 120, 140}, 4},
      {"fails at 20", 19, 21, kReturnFalse, {40, 60, 80, 100, 120, 140}, 6},
      {"+Inf py at 120", 119, 121, kPosInfY, {20, 40, 60, 80}, 4},
      {"fails beyond 100", 100.5, inf(), kReturnFalse, {20, 40, 60, 80}, 4},
      {"-Inf px at 80", 79, 81, kNegInfX, {0}, 0},
      {"largest double px at 40", 39, 41, kLargestX, {20, 40, 60, 80, 100, 120, 140}, 7},
      {"minus largest double px at 140",
       139,
       141,
       kMinusLargestX,
       {20, 40, 60, 80, 100, 120, 140},
       7},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const FailureCase& c = cases[i];
    INFO(label(c.name));
    RegionTransform t(c.xmin, c.xmax, c.how);
    const Resampler r(&t, 1000.0, 10);
    const std::vector<Vertex> out = split(r, linear(0, 0), linear(160, 0), 10);
    check_equator(out, std::vector<double>(c.lons, c.lons + c.count));
    for (std::size_t k = 0; k < out.size(); ++k) {
      CHECK(out[k].ok);
      if (c.how == kLargestX && out[k].x > c.xmin && out[k].x < c.xmax) {
        CHECK_EQ(out[k].px, kLargest);
      }
      if (c.how == kMinusLargestX && out[k].x > c.xmin && out[k].x < c.xmax) {
        CHECK_EQ(out[k].px, -kLargest);
      }
    }
  }
}

TEST_CASE("split: the test on the sphere stops a piece before it counts as long") {
  // (0,0)-(35,0) is long, but 4e6 m is an arc of about 36 degrees.
  LinearTransform t;
  const Resampler r(&t, 4e6, 5);
  CHECK_EQ(split(r, linear(0, 0), linear(35, 0), 5).size(), 0u);
  CHECK_EQ(t.calls, 0);
}

TEST_CASE("split: NaN tolerance splits only long or unevenly split pieces") {
  LinearTransform t;
  const Resampler r(&t, nan(), 20);
  CHECK(std::isnan(r.tolerance_sq));
  CHECK_EQ(split(r, linear(0, 60), linear(20, 60), 20).size(), 0u);
  check_equator(split(r, linear(0, 0), linear(40, 0), 20), std::vector<double>(1, 20.0));

  // Ends 10 degrees apart on the sphere, their images 10 units apart in the plane,
  // coinciding, or so close that the square of their distance underflows to zero;
  // the midpoint is placed by a fixed transform. Such images leave no chord to
  // measure the midpoint against, so wherever it lies the piece is not split.
  // (Divided by that zero, the midpoint's position along the chord would be
  // infinite, and the piece split.)
  struct Row {
    double b_px;
    double placed_x, placed_y;
    std::size_t points;
  };
  const Row rows[] = {
      {10, 1, 0, 1},  {10, 9, 0, 1}, {10, 5, 1e6, 0},     {10, 3, 1e6, 0},
      {0, 5, 1e6, 0}, {0, 0, 0, 0},  {0, 1, 0, 0},        {1e-170, 1, 0, 0},
      {-1e-170, 1, 0, 0},
  };
  const Vertex a = vertex(0, 0, 0, 0);
  for (std::size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
    const Row& row = rows[i];
    INFO(label("b at px ", row.b_px, ", midpoint at (", row.placed_x, ",", row.placed_y,
               ")"));
    const Vertex b = vertex(10, 0, row.b_px, 0);
    FixedTransform f(row.placed_x, row.placed_y, true);
    Resampler rf(&f, nan(), 1);
    CHECK_EQ(split(rf, a, b, 1).size(), row.points);
    CHECK_EQ(f.calls, 1);  // every piece reaches its midpoint
  }
}

TEST_CASE("split: infinite tolerance splits only pieces of more than 30 degrees") {
  LinearTransform t;
  const Resampler r(&t, inf(), 6);
  CHECK(std::isnan(r.cos_tolerance));
  const double quarter[] = {22.5, 45, 67.5};
  check_equator(split(r, linear(0, 0), linear(90, 0), 5),
                std::vector<double>(quarter, quarter + 3));
  std::vector<double> eighths;
  for (int k = 1; k <= 7; ++k) eighths.push_back(22.5 * k);
  check_equator(split(r, linear(0, 0), linear(180, 0), 6), eighths);
}

TEST_CASE(
    "split: zero tolerance splits a curved piece to the depth limit, a straight one not "
    "at all") {
  LinearTransform t;
  const Resampler r(&t, 0.0, 10);
  check_points(split(r, linear(0, 60), linear(20, 60), 5), subdivision(0, 60, 20, 60, 5));
  const std::vector<Vertex> deep = split(r, linear(0, 60), linear(20, 60), 10);
  CHECK_EQ(deep.size(), 1023u);
  bool increasing = true;
  for (std::size_t k = 1; k < deep.size(); ++k)
    increasing = increasing && deep[k].x > deep[k - 1].x;
  CHECK(increasing);

  const double straight[][2] = {{10, 0}, {0, 10}};
  const int depths[] = {1, 10, 30};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      INFO(label("(0,0)-(", straight[i][0], ",", straight[i][1], ") depth ", depths[j]));
      const Vertex b = linear(straight[i][0], straight[i][1]);
      CHECK_EQ(split(r, linear(0, 0), b, depths[j]).size(), 0u);
    }
  }
}

TEST_CASE("split: a negative tolerance acts as its absolute value in the plane") {
  LinearTransform t;
  const Resampler neg(&t, -1000.0, 20);
  const Resampler pos(&t, 1000.0, 20);
  CHECK_EQ(neg.cos_tolerance, 1.0);
  const std::vector<Vertex> got = split(neg, linear(0, 60), linear(20, 60), 20);
  const std::vector<Vertex> want = split(pos, linear(0, 60), linear(20, 60), 20);
  CHECK_EQ(got.size(), 7u);
  CHECK_EQ(want.size(), 7u);
  for (std::size_t k = 0; k < got.size() && k < want.size(); ++k)
    CHECK(same_vertex(got[k], want[k]));
}

TEST_CASE("split: points already in out are kept and the new ones follow") {
  LinearTransform t;
  const Resampler r(&t, 1000.0, 3);
  const Vertex first = vertex(500, 1, 2, 3);
  const Vertex second = vertex(-7, 8, nan(), 9, false);
  std::vector<Vertex> out;
  out.push_back(first);
  out.push_back(second);
  r.split(linear(0, 0), linear(40, 0), 3, out);
  REQUIRE_EQ(out.size(), 3u);
  CHECK(same_vertex(out[0], first));
  CHECK(std::isnan(out[1].px));
  CHECK(out[1].x == -7);
  CHECK(out[1].y == 8);
  CHECK(out[1].py == 9);
  CHECK(!out[1].ok);
  CHECK(near(out[2].x, 20.0, 1e-9));
  CHECK(near(out[2].y, 0.0, 1e-9));
}

// Boundaries: each test at exact equality, against a control one unit in the last
// place to the other side.

// Cosines of central angles below are literals, worked out in the written order
// with one rounding per operation (R's arithmetic, glibc's sin and cos): computed
// here they would go through the same compiled arithmetic as the code under test,
// and a fused multiply-add would move both sides alike.

TEST_CASE("split boundary: c equal to cos_tolerance stops") {
  // Ends (0, 0) and (1, 0.5): c = 0.99980962401986428.
  const double c = 0x1.ffe70c0ac8621p-1;
  const Vertex a = vertex(0.0, 0.0, 0, 0);
  const Vertex b = vertex(1.0, 0.5, 10, 0);
  const double settings[] = {c, std::nextafter(c, 2.0)};
  const std::size_t points[] = {0, 1};
  for (int i = 0; i < 2; ++i) {
    INFO(label(i == 0 ? "cos_tolerance == c" : "cos_tolerance just above c"));
    FixedTransform f(5, 3, true);  // far off the chord: split once reached
    Resampler r(&f, 0.0, 1);
    r.cos_tolerance = settings[i];
    CHECK_EQ(split(r, a, b, 1).size(), points[i]);
    CHECK_EQ(f.calls, static_cast<int>(points[i]));
  }
}

TEST_CASE("split boundary: c equal to the long-piece limit is not long") {
  // On the equator from longitude 0: at 30 - 3 ulp c is the limit
  // 0x1.bb67ae8584cabp-1 itself, at 30 + 1 ulp it is one ulp below.
  const Vertex a = linear(0.0, 0.0);
  const double ends[] = {0x1.dfffffffffffdp+4, 0x1.e000000000001p+4};
  const std::size_t points[] = {0, 1};
  for (int i = 0; i < 2; ++i) {
    INFO(label(i == 0 ? "c == limit" : "c just below limit"));
    LinearTransform t;
    Resampler r(&t, 0.0, 1);
    r.cos_tolerance = 1.0;
    r.tolerance_sq =
        1e13;  // a chord of 30 degrees (3.3e6 m) is within twice the tolerance
    CHECK(4.0 * r.tolerance_sq >= linear(ends[i], 0).px * linear(ends[i], 0).px);
    CHECK_EQ(split(r, a, linear(ends[i], 0.0), 1).size(), points[i]);
    CHECK_EQ(t.calls,
             static_cast<int>(points[i]));  // a short chord stops before projecting
  }
}

TEST_CASE("split boundary: a piece whose cosine is one ulp below the limit is long") {
  // Ends about 30 degrees apart at 26 degrees south, with c = 0.8660254037844386
  // (0x1.bb67ae8584caap-1) in the written order. Rounded once by a fused
  // multiply-add it reaches the limit, and the piece, whose chord is within twice
  // the tolerance, would be left alone.
  LinearTransform t;
  const Resampler r(&t, 2e6, 1);
  const Vertex a = linear(0.0, -0x1.a55d2fbb99458p+4);
  const Vertex b = linear(0x1.0c91efdcb23f7p+5, -0x1.a55d2f9fe2179p+4);
  CHECK_EQ(split(r, a, b, 1).size(), 1u);
  CHECK_EQ(t.calls, 1);
}

TEST_CASE("split boundary: a chord of exactly twice the tolerance stops") {
  const Vertex a = vertex(0, 0, 0, 0);
  const Vertex b = vertex(10, 0, 2000, 0);  // d2 = 4e6
  const double settings[] = {1e6, std::nextafter(1e6, 0.0)};
  const std::size_t points[] = {0, 1};
  for (int i = 0; i < 2; ++i) {
    INFO(label(i == 0 ? "4 tolerance_sq == d2" : "4 tolerance_sq just below d2"));
    FixedTransform f(1000, 5000, true);  // far off the chord: split once reached
    Resampler r(&f, 0.0, 1);
    r.cos_tolerance = 1.0;
    r.tolerance_sq = settings[i];
    CHECK_EQ(split(r, a, b, 1).size(), points[i]);
    CHECK_EQ(f.calls, static_cast<int>(points[i]));
  }
}

TEST_CASE("split boundary: a midpoint exactly the tolerance off the chord is not split") {
  // Chord (0,0)-(10,0), midpoint (5,3): dev2 = (10*3)^2 / 100 = 9 and t = 0.5.
  const Vertex a = vertex(0, 0, 0, 0);
  const Vertex b = vertex(10, 0, 10, 0);
  const double settings[] = {9.0, std::nextafter(9.0, 0.0)};
  const std::size_t points[] = {0, 1};
  for (int i = 0; i < 2; ++i) {
    INFO(label(i == 0 ? "dev2 == tolerance_sq" : "dev2 just above tolerance_sq"));
    FixedTransform f(5, 3, true);
    Resampler r(&f, 0.0, 1);
    r.cos_tolerance = 1.0;
    r.tolerance_sq = settings[i];
    CHECK_EQ(split(r, a, b, 1).size(), points[i]);
    CHECK_EQ(f.calls, 1);
  }
}

TEST_CASE("split boundary: a foot at exactly 0.2 or 0.8 of the chord is left unsplit") {
  // Chord (0,0)-(10,0), midpoint on the chord at px: t = (10 * px) / 100.
  const Vertex a = vertex(0, 0, 0, 0);
  const Vertex b = vertex(10, 0, 10, 0);
  const double placed[] = {2.0, 8.0, 1.99, 8.01, 5.0, -1.0, 11.0};
  const std::size_t points[] = {0, 0, 1, 1, 0, 1, 1};
  CHECK_EQ((opaque(10.0) * opaque(2.0) + 0.0) / opaque(100.0), 0.2);
  CHECK_EQ((opaque(10.0) * opaque(8.0) + 0.0) / opaque(100.0), 0.8);
  for (int i = 0; i < 7; ++i) {
    INFO(label("midpoint at px ", placed[i]));
    FixedTransform f(placed[i], 0, true);
    Resampler r(&f, 1.0, 1);
    r.cos_tolerance = 1.0;
    CHECK_EQ(split(r, a, b, 1).size(), points[i]);
  }
}

TEST_CASE("split: at most 2^d - 1 points and projections, appended in order") {
  // Zero tolerance on a curved piece: every piece is split, the bound is reached,
  // and the points are the full subdivision in order (left half, midpoint, right half).
  for (int d = 1; d <= 6; ++d) {
    INFO(label("curved, zero tolerance, depth ", d));
    LinearTransform t;
    const Resampler r(&t, 0.0, d);
    const std::vector<Vertex> out = split(r, linear(0, 60), linear(20, 60), d);
    const int bound = (1 << d) - 1;
    CHECK_EQ(out.size(), static_cast<std::size_t>(bound));
    CHECK_EQ(t.calls, bound);
    check_points(out, subdivision(0, 60, 20, 60, d));
  }

  // (0,0)-(160,0) with tolerance 1000: pieces of 160, 80 and 40 degrees are split,
  // the 20-degree pieces are projected but not split.
  const std::size_t points[] = {1, 3, 7, 7, 7};
  const int calls[] = {1, 3, 7, 15, 15};
  for (int d = 1; d <= 5; ++d) {
    INFO(label("equator, tolerance 1000, depth ", d));
    LinearTransform t;
    const Resampler r(&t, 1000.0, d);
    const std::vector<Vertex> out = split(r, linear(0, 0), linear(160, 0), d);
    CHECK_EQ(out.size(), points[d - 1]);
    CHECK_EQ(t.calls, calls[d - 1]);
    CHECK(static_cast<int>(out.size()) <= (1 << d) - 1);
    CHECK(t.calls <= (1 << d) - 1);
    check_points(out, subdivision(0, 0, 160, 0, d < 3 ? d : 3));
  }
}
