# Runs the testthat suite against the installed package and ends with one line,
# "N passed, N failed" (", N skipped" when any), counting test blocks.
# Usage: Rscript tools/run-tests.R [filter]
args <- commandArgs(trailingOnly = TRUE)
filter <- if (length(args)) args[[1]] else NULL

library(testthat)
results <- testthat::test_dir(
  "tests/testthat",
  package = "tarnwick",
  load_package = "installed",
  filter = filter,
  reporter = testthat::ProgressReporter$new(show_praise = FALSE),
  stop_on_failure = FALSE,
  stop_on_warning = FALSE
)
df <- as.data.frame(results)
bad <- df$failed > 0 | df$error
skipped <- !bad & df$skipped
passed <- sum(!bad & !skipped)
line <- sprintf("%d passed, %d failed", passed, sum(bad))
if (any(skipped)) line <- sprintf("%s, %d skipped", line, sum(skipped))
cat(line, "\n", sep = "")
quit(status = if (any(bad) || nrow(df) == 0) 1 else 0)
