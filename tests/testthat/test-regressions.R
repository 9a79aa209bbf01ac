# Inputs that once brought R down.

# Two ends one ulp apart in each coordinate. Their great-circle midpoint rounds
# onto the ends, so with a zero tolerance the piece never becomes straight and
# evenly split: it is split again at every level, one level deeper each time,
# until the depth runs out. A subdivision that nests on the C stack overflowed it
# a few tens of thousands of levels down ("segfault from C stack overflow", which
# ends a non-interactive R session).
test_that("a degenerate piece split down to a very deep limit does not exhaust the C stack", {
  eps <- .Machine$double.eps
  x <- c(1, 1 + eps)
  y <- c(10, 10 * (1 + eps))
  geo <- "+proj=longlat +R=6371008.8"
  merc <- "+proj=merc +R=6371008.8"
  routines <- list(
    path = function(depth) densify_path_cpp(x, y, geo, merc, 0, depth),
    mesh = function(depth) densify_mesh_cpp(x, y, 0L, 1L, geo, merc, 0, depth)
  )
  for (name in names(routines)) {
    densify <- routines[[name]]
    # The premise: the piece is still being split 50 levels down.
    shallow <- densify(50L)
    expect_gt(length(shallow$x), 2 + 25, label = paste(name, "points at depth 50"))

    deep <- densify(100000L)
    n <- length(deep$x)
    expect_gt(n, length(shallow$x), label = paste(name, "points at depth 100000"))
    expect_identical(length(deep$y), n, label = name)
    inserted <- if (name == "path") seq.int(2, n - 1) else seq.int(3, n)
    if (name == "path") {
      expect_identical(c(deep$x[1], deep$x[n]), x, label = name)
      expect_identical(c(deep$y[1], deep$y[n]), y, label = name)
    } else {
      expect_identical(deep$x[1:2], x, label = name)
      expect_identical(deep$y[1:2], y, label = name)
      # One chain of segments from point 0 through every inserted point to 1.
      expect_identical(deep$s0, c(0L, inserted - 1L), label = name)
      expect_identical(deep$s1, c(inserted - 1L, 1L), label = name)
      expect_identical(deep$parent, integer(n - 1), label = name)
    }
    # Every inserted point lies between the two ends.
    expect_true(all(deep$x[inserted] >= x[1] & deep$x[inserted] <= x[2]), label = name)
    expect_true(all(deep$y[inserted] >= y[1] & deep$y[inserted] <= y[2]), label = name)
  }
})
