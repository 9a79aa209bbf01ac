# Shared set-up of the benchmark scripts: the workload, timing and table output.
# Sourced by the scripts in bench/; run them from the repository root.

suppressPackageStartupMessages(library(tarnwick))

bench_source_crs <- "OGC:CRS84"
bench_targets <- c(
  ortho = "+proj=ortho +lat_0=40 +lon_0=10",
  robin = "+proj=robin",
  laea = "+proj=laea +lat_0=90"
)
bench_tolerances <- c(1000, 10000)  # metres
bench_max_depth <- 16L

# Repetitions of every timed call; the median is reported. BENCH_REPS overrides.
bench_reps <- as.integer(Sys.getenv("BENCH_REPS", "7"))

# Scratch space for data files, compiled helpers and profiles (never the repo).
bench_tmp <- Sys.getenv("BENCH_TMP", file.path(tempdir(), "tarnwick-bench"))
dir.create(bench_tmp, showWarnings = FALSE, recursive = TRUE)

# The world map of the maps package (country outlines, coasts and land borders):
# the NA-joined vectors as maps gives them, and the polylines they separate (every run of non-NA points).
world_lines <- function() {
  if (!requireNamespace("maps", quietly = TRUE)) {
    stop("the maps package is needed: run bash bench/setup.sh")
  }
  world <- maps::map("world", plot = FALSE)
  x <- world$x
  y <- world$y
  gap <- is.na(x) | is.na(y)
  run <- cumsum(gap)
  keep <- !gap
  pieces <- split(seq_along(x)[keep], run[keep])
  list(x = x, y = y,
       lines = lapply(pieces, function(i) list(x = x[i], y = y[i])))
}

# Wall-clock seconds of one evaluation of f(), for scripts whose contenders take
# turns. R's garbage collector runs first, off the clock, so that no evaluation
# pays for collecting the garbage of the ones before it.
time_once <- function(f) {
  gc(verbose = FALSE)
  as.numeric(bench::bench_time(f())[["real"]])
}

fmt_int <- function(v) formatC(v, format = "d", big.mark = ",")
fmt_num <- function(v, digits = 3) trimws(formatC(v, format = "g", digits = digits))
fmt_fixed <- function(v, digits = 3) formatC(v, format = "f", digits = digits)
fmt_pct <- function(v) sprintf("%.1f %%", 100 * v)

# Prints a data frame of strings as a markdown table.
print_md_table <- function(df) {
  cells <- lapply(df, as.character)
  cat("| ", paste(names(df), collapse = " | "), " |\n", sep = "")
  cat("|", paste(rep("---", ncol(df)), collapse = "|"), "|\n", sep = "")
  for (i in seq_len(nrow(df))) {
    cat("| ", paste(vapply(cells, `[`, "", i), collapse = " | "), " |\n", sep = "")
  }
  cat("\n")
}

# Adds a line to the table of goals that run-all.sh puts at the top of RESULTS.md.
record_goal <- function(item, measure, value, goal, met) {
  cat(sprintf("| %s | %s | %s | %s | %s |\n", item, measure, value, goal,
              if (met) "met" else "missed"),
      file = file.path(bench_tmp, "goals.md"), append = TRUE)
}

# Compiles one C++ helper of bench/ against the installed PROJ; returns its path.
compile_helper <- function(name) {
  src <- file.path("bench", paste0(name, ".cpp"))
  exe <- file.path(bench_tmp, name)
  if (file.exists(exe) && file.mtime(exe) >= file.mtime(src) &&
      file.mtime(exe) >= file.mtime("src/tarnwick.h")) {
    return(exe)
  }
  cxx <- trimws(system2(file.path(R.home("bin"), "R"), c("CMD", "config", "CXX"), stdout = TRUE))
  flags <- system2("pkg-config", c("--cflags", "--libs", "proj"), stdout = TRUE)
  cmd <- sprintf("%s -O2 -Isrc %s %s -o %s", cxx, shQuote(src), paste(flags, collapse = " "),
                 shQuote(exe))
  if (system(cmd) != 0) stop("compiling ", src, " failed")
  exe
}

# Writes doubles to a file the C++ helpers read: all x values, then all y values.
write_points <- function(x, y, file) {
  con <- file(file, "wb")
  on.exit(close(con))
  writeBin(as.double(x), con)
  writeBin(as.double(y), con)
  invisible(file)
}

# Runs a bench script in a fresh Rscript under GNU time: the child's peak resident
# set size in bytes and the lines it printed.
run_with_peak <- function(script, args) {
  time_bin <- "/usr/bin/time"
  if (!file.exists(time_bin)) stop("/usr/bin/time is needed: run bash bench/setup.sh")
  log <- file.path(bench_tmp, "time.log")
  out <- system2(time_bin, c("-v", "-o", log, file.path(R.home("bin"), "Rscript"), script,
                             args), stdout = TRUE)
  kb <- as.numeric(sub(".*: *", "", grep("Maximum resident set size", readLines(log),
                                            value = TRUE)))
  list(bytes = kb * 1024, out = out)
}
