# The calls profiled by bench/shares.R under callgrind: one densify_path_cpp call
# on the NA-joined lines of the world map per projection and tolerance, in the order of
# bench_targets and bench_tolerances. Not meant to be run on its own.
source("bench/common.R")
coast <- world_lines()
# Opens PROJ's database before the first profiled call, so that every profiled
# call pays the same creation cost.
invisible(proj_coords(list(0, 0), bench_source_crs, bench_targets[[1]]))
for (target in bench_targets) {
  for (tolerance in bench_tolerances) {
    invisible(densify_path_cpp(coast$x, coast$y, bench_source_crs, target, tolerance,
                               bench_max_depth))
  }
}
