# Peak resident memory of densifying 10^6 points, against the memory the design
# needs. Usage (from the repository root): Rscript bench/memory.R
# Each measurement is a fresh Rscript under /usr/bin/time -v running this file
# with one of the stages below as its argument.
stage <- commandArgs(trailingOnly = TRUE)
n <- 1e6
source_crs <- "OGC:CRS84"
target <- "+proj=robin"
tolerance <- 10000

if (length(stage) == 2) {
  # A measured child: stage and points file. Reading the points allocates exactly
  # the two input vectors, and nothing else of size is made.
  suppressPackageStartupMessages(library(tarnwick))
  if (stage[1] == "idle") quit(save = "no")
  con <- file(stage[2], "rb")
  x <- readBin(con, "double", n)
  y <- readBin(con, "double", n)
  close(con)
  if (stage[1] == "proj") {
    # PROJ's own memory: its database and one transformation, on two points.
    r <- densify_path_cpp(x[1:2], y[1:2], source_crs, target, tolerance, 16L)
  }
  if (stage[1] == "densify") {
    r <- densify_path_cpp(x, y, source_crs, target, tolerance, 16L)
    cat(length(r$x), "\n")
  }
  quit(save = "no")
}

source("bench/common.R")
coast <- world_lines()
points_file <- write_points(rep_len(coast$x, n), rep_len(coast$y, n),
                            file.path(bench_tmp, "memory.bin"))

# Peak resident set of one child run, in bytes, and what it printed.
peak <- function(stage) run_with_peak("bench/memory.R", c(stage, shQuote(points_file)))
runs <- 3
stages <- c("idle", "inputs", "proj", "densify")
peaks <- sapply(stages, function(s) median(replicate(runs, peak(s)$bytes)))
out_points <- as.numeric(peak("densify")$out)

mb <- function(b) sprintf("%.1f", b / 2^20)
vertex_size <- 40  # sizeof(tarnwick::Vertex): four doubles and a bool, padded
inputs <- 2 * 8 * n
vertices <- vertex_size * n
buffers_used <- 2 * 8 * out_points  # pages of the two output buffers written to
buffers_reserved <- 2 * 8 * max(2 * n, out_points)  # their capacity
results <- 2 * 8 * out_points
own <- peaks[["densify"]] - peaks[["inputs"]]
with_inputs <- peaks[["densify"]] - peaks[["idle"]]
design_used <- vertices + buffers_used + results
design_reserved <- vertices + buffers_reserved + results

record_goal("5", "the call's own peak / design (buffers written)",
            sprintf("%.2f", own / design_used), "<= 1.2", own / design_used <= 1.2)
cat("## 5. Peak memory of densifying 10^6 points\n\n")
cat(sprintf(paste0(
  "%s points (the world map's points repeated, NA rows included) from %s to `%s`, ",
  "tolerance %s m, max_depth 16, %s output points. Peak resident set size from ",
  "`/usr/bin/time -v` of a fresh Rscript (median of %d runs per stage): *idle*, ",
  "the package loaded; *inputs*, the two input vectors read as well; *PROJ*, plus a ",
  "2-point densify call (PROJ's database and one transformation); *densify*, the ",
  "inputs plus the full call. The design needs, beside its inputs (%s MB): the vertex list ",
  "(40 bytes a point, %s MB), two output buffers (%s MB written, %s MB reserved: ",
  "pages never written are not resident) and the two result vectors (%s MB).\n\n"),
  fmt_int(n), source_crs, target, fmt_int(tolerance), fmt_int(out_points), runs, mb(inputs),
  mb(vertices), mb(buffers_used), mb(buffers_reserved), mb(results)))
print_md_table(data.frame(
  stage = c("idle", "inputs", "PROJ", "densify"),
  `peak RSS (MB)` = mb(peaks),
  `above idle (MB)` = mb(peaks - peaks[["idle"]]),
  `above inputs (MB)` = c("", "", mb(peaks[3:4] - peaks[["inputs"]])),
  check.names = FALSE))
print_md_table(data.frame(
  measure = c("the call's own peak (densify - inputs)",
              "inputs and call (densify - idle)"),
  `measured (MB)` = mb(c(own, with_inputs)),
  `design, buffers written (MB)` = mb(c(design_used, design_used + inputs)),
  `ratio` = sprintf("%.2f", c(own / design_used, with_inputs / (design_used + inputs))),
  `design, buffers reserved (MB)` = mb(c(design_reserved, design_reserved + inputs)),
  `ratio ` = sprintf("%.2f", c(own / design_reserved, with_inputs / (design_reserved + inputs))),
  check.names = FALSE))
cat(sprintf("PROJ's own share of the call's peak: %s MB (PROJ - inputs). Goal: ratio <= 1.2.\n\n",
            mb(peaks[["proj"]] - peaks[["inputs"]])))
