# Shared edges: a triangulated graticule whose interior edges are listed twice
# (once per triangle) against the same mesh with every edge listed once.
# Usage (from the repository root): Rscript bench/mesh.R
source("bench/common.R")

step <- 1  # degrees
lon <- seq(-180, 180, by = step)
lat <- seq(-90, 90, by = step)
nx <- length(lon)
ny <- length(lat)
x <- rep(lon, times = ny)
y <- rep(lat, each = nx)
id <- function(i, j) (j - 1L) * nx + (i - 1L)  # 0-based point index of lon i, lat j

# Each cell (i, j) becomes the triangles (p00, p10, p11) and (p00, p11, p01), and
# every triangle lists its three edges: interior edges come twice, in opposite
# directions; the mesh's outer boundary once.
cells <- expand.grid(i = seq_len(nx - 1L), j = seq_len(ny - 1L))
p00 <- id(cells$i, cells$j)
p10 <- id(cells$i + 1L, cells$j)
p11 <- id(cells$i + 1L, cells$j + 1L)
p01 <- id(cells$i, cells$j + 1L)
tri <- rbind(cbind(p00, p10), cbind(p10, p11), cbind(p11, p00),
             cbind(p00, p11), cbind(p11, p01), cbind(p01, p00))
# Triangle by triangle: the six edges of cell k sit at rows k, k + m, ... of tri.
m <- nrow(cells)
tri <- tri[as.vector(t(matrix(seq_len(6 * m), m))), ]
twice <- list(s0 = as.integer(tri[, 1]), s1 = as.integer(tri[, 2]))
# Every edge once, in the direction and order of its first listing above, so both
# meshes densify the same edges from the same ends and give the same points.
first <- !duplicated(as.double(pmin(twice$s0, twice$s1)) * length(x) + pmax(twice$s0, twice$s1))
once <- list(s0 = twice$s0[first], s1 = twice$s1[first])
# Only the inputs stay: a smaller heap keeps any collection inside a timed call short.
rm(cells, tri, p00, p10, p11, p01, first)

rows <- list()
for (name in c("robin", "ortho")) {
  target <- bench_targets[[name]]
  for (tolerance in bench_tolerances) {
    run <- function(edges) {
      densify_mesh_cpp(x, y, edges$s0, edges$s1, bench_source_crs, target, tolerance,
                       bench_max_depth)
    }
    r_twice <- run(twice)
    r_once <- run(once)
    stopifnot(identical(r_twice$x, r_once$x), identical(r_twice$y, r_once$y))
    sizes <- lapply(list(once = r_once, twice = r_twice), lengths)
    rm(r_once, r_twice)
    # The two take turns, each going first in every other round, so that neither
    # the machine's noise nor the order favours one.
    t_twice <- t_once <- numeric(bench_reps)
    for (i in seq_len(bench_reps)) {
      if (i %% 2 == 1) {
        t_once[i] <- time_once(function() run(once))
        t_twice[i] <- time_once(function() run(twice))
      } else {
        t_twice[i] <- time_once(function() run(twice))
        t_once[i] <- time_once(function() run(once))
      }
    }
    record_goal("4", sprintf("twice / once (median), %s %s m", name, fmt_int(tolerance)),
                sprintf("%.3f", median(t_twice) / median(t_once)), "<= 1.1",
                median(t_twice) / median(t_once) <= 1.1)
    rows[[length(rows) + 1]] <- data.frame(
      projection = name,
      `tolerance (m)` = fmt_int(tolerance),
      `edges listed` = paste(fmt_int(length(once$s0)), "/", fmt_int(length(twice$s0))),
      `output points` = paste(fmt_int(sizes$once[["x"]]), "/", fmt_int(sizes$twice[["x"]])),
      `segments` = paste(fmt_int(sizes$once[["s0"]]), "/", fmt_int(sizes$twice[["s0"]])),
      `once s` = fmt_fixed(median(t_once), 4),
      `twice s` = fmt_fixed(median(t_twice), 4),
      `twice / once (median)` = sprintf("%.3f", median(t_twice) / median(t_once)),
      `twice / once (fastest)` = sprintf("%.3f", min(t_twice) / min(t_once)),
      `goal <= 1.1` = if (median(t_twice) / median(t_once) <= 1.1) "met" else "missed",
      check.names = FALSE)
  }
}

cat("## 4. Mesh with shared edges\n\n")
cat(sprintf(paste0(
  "A %g-degree graticule over the whole globe (%s points, %s cells, each split into ",
  "two triangles), densified with `densify_mesh_cpp` from %s, max_depth %d. *twice*: ",
  "the edge list of the triangles, three edges each, so every interior edge comes ",
  "twice; *once*: every edge once, in the order and direction of its first listing. ",
  "Pairs of numbers are once / twice. The output points of the two runs are ",
  "checked identical. Times are medians of %d runs of each, the two taking turns ",
  "and going first in every other round (R's garbage collector runs before each ",
  "run, off the clock).\n\n"),
  step, fmt_int(length(x)), fmt_int(m), bench_source_crs, bench_max_depth, bench_reps))
print_md_table(do.call(rbind, rows))

# Refusing more points than R's integer indices can address must not read them:
# 1:2^31 is a compact sequence of doubles, never materialised.
too_many <- 1:2^31
refusal <- bench::mark(
  tryCatch(densify_mesh_cpp(too_many, too_many, integer(0), integer(0), bench_source_crs,
                            bench_targets[["robin"]], 1e4, 16L),
           error = conditionMessage),
  iterations = bench_reps
)
refused_with <- refusal$result[[1]]
if (!identical(refused_with, "too many points: at most 2147483647 are supported")) {
  stop("the mesh of 2^31 points was not refused as expected: ", refused_with)
}
cat(sprintf(paste(
  "Refusing a mesh of 2^31 points (a compact sequence, never materialised), with",
  "\"%s\": %s s (median of %d calls), the set-up of the transformation included.\n\n"),
  refused_with, fmt_num(as.numeric(refusal$median)), bench_reps))
