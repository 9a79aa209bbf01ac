# Densifying many lines: one call per line, or one call on all of them joined
# with NA points in between?
#
# Needs the 'maps' package for its world coastlines (Debian: apt-get install
# r-cran-maps; elsewhere: install.packages("maps")), and tarnwick installed.
#
# Usage: Rscript tools/many-lines.R [target_crs] [tolerance] [max_depth] [runs]
#   defaults: "+proj=robin" 10000 16 5
#
# Every call of densify_path_cpp() creates its own PROJ transformation. This
# script times (a) one call per polyline against (b) one call on the whole
# NA-separated x/y, reports the medians, and checks that (b) returns exactly the
# points of (a), joined with the same NA separators.

if (!requireNamespace("maps", quietly = TRUE)) {
  stop("tools/many-lines.R needs the 'maps' package ",
       "(Debian: apt-get install r-cran-maps; elsewhere: install.packages(\"maps\"))",
       call. = FALSE)
}
library(tarnwick)

args <- commandArgs(trailingOnly = TRUE)
target <- if (length(args) >= 1) args[[1]] else "+proj=robin"
tolerance <- if (length(args) >= 2) as.numeric(args[[2]]) else 10000
max_depth <- if (length(args) >= 3) as.integer(args[[3]]) else 16L
runs <- if (length(args) >= 4) as.integer(args[[4]]) else 5L
source <- "EPSG:4326"

world <- maps::map("world", plot = FALSE)
x <- world$x
y <- world$y
if (!identical(is.na(x), is.na(y))) stop("x and y have NA at different places")

# The polylines between the NA separators.
line_id <- cumsum(is.na(x))
keep <- !is.na(x)
xs <- split(x[keep], line_id[keep])
ys <- split(y[keep], line_id[keep])

# The NA separators only keep the lines apart when PROJ cannot project an NA
# point into the target (a few projections map NaN to a finite point).
na_image <- proj_coords(list(NA_real_, NA_real_), source, target)
if (all(is.finite(c(na_image$x, na_image$y)))) {
  warning("PROJ projects an NA point to a finite position in this target: ",
          "segments next to each NA separator will gain NaN points, ",
          "so (b) will not equal (a)", call. = FALSE)
}

one_call_per_line <- function() {
  lapply(seq_along(xs), function(i) {
    densify_path_cpp(xs[[i]], ys[[i]], source, target, tolerance, max_depth)
  })
}
one_call_for_all <- function() {
  densify_path_cpp(x, y, source, target, tolerance, max_depth)
}
elapsed <- function(f) {
  gc()
  t0 <- proc.time()[["elapsed"]]
  f()
  proc.time()[["elapsed"]] - t0
}

per_line <- one_call_per_line()
together <- one_call_for_all()

# (b) must hold the points of (a), line after line, with one NA between lines.
joined_x <- unlist(lapply(seq_along(per_line), function(i) {
  if (i == 1) per_line[[i]]$x else c(NA_real_, per_line[[i]]$x)
}), use.names = FALSE)
joined_y <- unlist(lapply(seq_along(per_line), function(i) {
  if (i == 1) per_line[[i]]$y else c(NA_real_, per_line[[i]]$y)
}), use.names = FALSE)
same <- identical(together$x, joined_x) && identical(together$y, joined_y)

times_a <- vapply(seq_len(runs), function(i) elapsed(one_call_per_line), numeric(1))
times_b <- vapply(seq_len(runs), function(i) elapsed(one_call_for_all), numeric(1))

# The fixed cost of one call: creating and releasing the transformation.
empty <- numeric(0)
empty_call <- function() {
  densify_path_cpp(empty, empty, source, target, tolerance, max_depth)
}
reps <- 200L
for (k in seq_len(20)) empty_call()  # warm up
setup_ms <- median(vapply(seq_len(runs), function(i) {
  elapsed(function() for (k in seq_len(reps)) empty_call())
}, numeric(1))) / reps * 1000

cat("date:       ", format(Sys.time(), "%Y-%m-%d %H:%M %Z"), "\n")
cat("PROJ:       ", proj_version_cpp(), "\n")
cat("R:          ", R.version.string, "\n")
cat("maps:       ", format(utils::packageVersion("maps")), "(world)\n")
cat("target:     ", target, " tolerance", tolerance, " max_depth", max_depth, "\n")
cat("input:      ", length(xs), "polylines,", sum(keep), "points,",
    sum(!keep), "NA separators\n")
cat("output:     ", sum(!is.na(together$x)), "points (plus the separators)\n")
cat(sprintf("(a) one call per polyline: median %.3f s of %d runs (%s)\n",
            median(times_a), runs, paste(sprintf("%.3f", times_a), collapse = ", ")))
cat(sprintf("(b) one call for all:      median %.3f s of %d runs (%s)\n",
            median(times_b), runs, paste(sprintf("%.3f", times_b), collapse = ", ")))
cat(sprintf("one call on no points (transformation set-up): %.2f ms\n", setup_ms))
cat("(b) equals (a) joined with NA separators:", same, "\n")
if (!same) quit(status = 1)
