# Batch transform of 10^6 points: proj_coords against one bare proj_trans_generic
# call (bench/proj-batch.cpp) and against sf::sf_project.
# Usage (from the repository root): Rscript bench/batch.R
source("bench/common.R")

n <- 1e6
coast <- world_lines()
keep <- !is.na(coast$x) & !is.na(coast$y)
x <- rep_len(coast$x[keep], n)
y <- rep_len(coast$y[keep], n)
points_file <- write_points(x, y, file.path(bench_tmp, "batch.bin"))
bare <- compile_helper("proj-batch")
have_sf <- requireNamespace("sf", quietly = TRUE)
xy <- cbind(x, y)  # sf's own input form, made once outside the clock

pairs <- list(c(bench_source_crs, "EPSG:3857"), c(bench_source_crs, "+proj=robin"))
rows <- list()
for (pair in pairs) {
  from <- pair[1]
  to <- pair[2]
  # One warm-up call on each R side.
  ours <- proj_coords(list(x, y), from, to)
  if (have_sf) {
    theirs <- sf::sf_project(from, to, xy)
    # Same work on both sides: the same points come out.
    stopifnot(isTRUE(all.equal(unname(theirs[, 1]), ours$x)),
              isTRUE(all.equal(unname(theirs[, 2]), ours$y)))
  }
  # The three sides take turns, round after round, so that a busy spell of the
  # machine hits them alike. The bare program warms up in every run of its own.
  t_ours <- t_sf <- numeric(bench_reps)
  t_bare <- matrix(NA_real_, bench_reps, 3)
  for (i in seq_len(bench_reps)) {
    t_ours[i] <- time_once(function() proj_coords(list(x, y), from, to))
    if (have_sf) t_sf[i] <- time_once(function() sf::sf_project(from, to, xy))
    out <- system2(bare, c(shQuote(points_file), shQuote(from), shQuote(to), 1), stdout = TRUE)
    t_bare[i, ] <- as.numeric(strsplit(out, " ")[[1]])
  }
  pair_name <- paste0("`", from, "` -> `", to, "`")
  record_goal("3", paste("proj_coords / bare (median),", pair_name),
              sprintf("%.3f", median(t_ours) / median(t_bare[, 3])), "<= 1.05",
              median(t_ours) / median(t_bare[, 3]) <= 1.05)
  if (have_sf) {
    record_goal("3", paste("proj_coords / sf_project (median),", pair_name),
                sprintf("%.3f", median(t_ours) / median(t_sf)), "<= 1",
                median(t_ours) / median(t_sf) <= 1)
  }
  ratio <- function(a, b) sprintf("%.3f", a / b)
  ratios <- function(ours, theirs) {
    paste(ratio(ours[1], theirs[1]), ratio(median(ours), median(theirs)),
          ratio(min(ours), min(theirs)), sep = " / ")
  }
  rows[[length(rows) + 1]] <- data.frame(
    `CRS pair` = pair_name,
    `bare: create s` = fmt_fixed(median(t_bare[, 1]), 4),
    `bare: transform s` = fmt_fixed(median(t_bare[, 2]), 4),
    `bare: total s` = fmt_fixed(median(t_bare[, 3]), 4),
    `proj_coords s` = fmt_fixed(median(t_ours), 4),
    `sf_project s` = if (have_sf) fmt_fixed(median(t_sf), 4) else "n/a",
    `proj_coords / bare` = ratios(t_ours, t_bare[, 3]),
    `proj_coords / sf` = if (have_sf) ratios(t_ours, t_sf) else "n/a",
    check.names = FALSE)
}

cat("## 3. Batch transform of 10^6 points\n\n")
cat(sprintf(paste0(
  "%s points (the NA-free points of the world map of the maps package, repeated). Every side includes ",
  "creating the transformation: `proj_coords` always does, the bare C++ program ",
  "(bench/proj-batch.cpp: proj_create_crs_to_crs + proj_normalize_for_visualization, ",
  "default context, one proj_trans_generic on two arrays in place, proj_destroy) times ",
  "creation and transform together, and `sf::sf_project` (sf %s, on a two-column matrix ",
  "made beforehand) creates its own. Each side runs once untimed first, so PROJ's ",
  "database is open; then %d timed rounds in which the three sides take turns (R's ",
  "garbage collector runs before each R round, off the clock). Times are medians; ratios are ",
  "given as first round / median / fastest round. `proj_coords` also copies both ",
  "input vectors into its results and looks for points with a non-finite input (which it ",
  "returns as NA), which the bare program does not need to. Goals: ",
  "proj_coords / bare <= 1.05, proj_coords / sf <= 1.\n\n"),
  fmt_int(n), if (have_sf) as.character(utils::packageVersion("sf")) else "not installed",
  bench_reps))
print_md_table(do.call(rbind, rows))
