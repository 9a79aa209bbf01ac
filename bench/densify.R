# Densification throughput on the world map of the maps package.
# Usage (from the repository root): Rscript bench/densify.R
source("bench/common.R")

coast <- world_lines()
n_in <- length(coast$x)
n_lines <- length(coast$lines)
points_file <- write_points(coast$x, coast$y, file.path(bench_tmp, "world.bin"))
counter <- compile_helper("count-midpoints")

# Great-circle length of every segment between neighbouring points of a polyline.
segment_km <- unlist(lapply(coast$lines, function(l) {
  k <- length(l$x)
  if (k < 2) return(numeric())
  lon <- l$x * pi / 180
  lat <- l$y * pi / 180
  c <- sin(lat[-1]) * sin(lat[-k]) + cos(lat[-1]) * cos(lat[-k]) * cos(lon[-1] - lon[-k])
  acos(pmin(1, pmax(-1, c))) * 6371.0088
}))

rows <- list()
for (name in names(bench_targets)) {
  target <- bench_targets[[name]]
  for (tolerance in bench_tolerances) {
    run_joined <- function() {
      densify_path_cpp(coast$x, coast$y, bench_source_crs, target, tolerance, bench_max_depth)
    }
    line_out <- 0
    run_lines <- function() {
      line_out <<- sum(vapply(coast$lines, function(l) {
        length(densify_path_cpp(l$x, l$y, bench_source_crs, target, tolerance,
                                bench_max_depth)$x)
      }, integer(1)))
    }
    joined <- run_joined()  # also the warm-up run
    # Runs during which R collected garbage are left out of the figures.
    seconds <- as.numeric(bench::mark(run_joined(), min_iterations = bench_reps,
                                      check = FALSE)$time[[1]])
    # One polyline per call pays PROJ's set-up ~2000 times: timed once.
    line_seconds <- time_once(run_lines)

    counts <- as.numeric(strsplit(system2(counter, c(
      shQuote(points_file), shQuote(bench_source_crs), shQuote(target),
      format(tolerance, scientific = FALSE), bench_max_depth
    ), stdout = TRUE), " ")[[1]])
    names(counts) <- c("in", "calls", "out", "lines_in", "lines_calls", "lines_out", "lines")
    # The counting run must reproduce the package's own output sizes.
    stopifnot(counts[["in"]] == n_in, counts[["out"]] == length(joined$x),
              counts[["lines_out"]] == line_out, counts[["lines"]] == n_lines)

    rows[[length(rows) + 1]] <- data.frame(
      projection = name,
      `tolerance (m)` = fmt_int(tolerance),
      `input points` = fmt_int(n_in),
      `output points` = fmt_int(length(joined$x)),
      `evaluated midpoints` = fmt_int(counts[["calls"]] - n_in),
      `median s` = fmt_fixed(median(seconds), 4),
      `min s` = fmt_fixed(min(seconds), 4),
      `input points/s` = fmt_num(n_in / median(seconds)),
      `per-line output` = fmt_int(line_out),
      `per-line evaluated` = fmt_int(counts[["lines_calls"]] - counts[["lines_in"]]),
      `per-line s` = fmt_fixed(line_seconds, 2),
      check.names = FALSE
    )
  }
}

cat("## 1. Densification of the world map\n\n")
cat(sprintf(paste0(
  "`maps::map(\"world\")`: %s points in %s polylines separated by NA (%s NA rows), ",
  "from %s, max_depth %d. Timed: one `densify_path_cpp` call on the NA-joined ",
  "vectors (median and fastest of at least %d runs after a warm-up run, by ",
  "`bench::mark`, leaving out runs with a garbage collection). Evaluated midpoints = ",
  "transform calls minus input points, counted by bench/count-midpoints.cpp, which ",
  "runs the package's resampler (src/tarnwick.h) the way densify_path_cpp does over a ",
  "counting transform; its output sizes are checked against the package's. The ",
  "per-line columns call `densify_path_cpp` once per polyline (one run): each call ",
  "creates its own PROJ transformation, which dominates that time. The lines ",
  "are dense already (segments of %s km median, %s km at the 90th percentile), so ",
  "few midpoints are kept.\n\n"),
  fmt_int(n_in), fmt_int(n_lines), fmt_int(n_in - sum(lengths(lapply(coast$lines, `[[`, "x")))),
  bench_source_crs, bench_max_depth, bench_reps,
  fmt_num(median(segment_km), 2), fmt_num(stats::quantile(segment_km, 0.9), 2)))
print_md_table(do.call(rbind, rows))
cat(paste0(
  "Targets: ", paste(sprintf("%s = `%s`", names(bench_targets), bench_targets), collapse = ", "),
  ". In the joined call every NA row is a point of the path that is never used, ",
  "whatever PROJ makes of it (this PROJ puts NaN at the pole in the polar azimuthal), ",
  "so the segments beside it get nothing and the joined call evaluates the same ",
  "midpoints as the per-line calls.\n\n"))
