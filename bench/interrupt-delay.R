# The delay from an interrupt to the stop of a long call, for interrupts sent at
# random times into calls that hold millions of points. Each call runs in a child
# R process, which is interrupted once, at a time drawn uniformly from the call's
# span; the child notes when the interrupt reached R.
# Usage (from the repository root): Rscript bench/interrupt-delay.R [interrupts]
# (default 20 for each call). Needs callr.
args <- commandArgs(trailingOnly = TRUE)
interrupts <- if (length(args)) as.integer(args[[1]]) else 20L

calls <- list(
  # One segment split into 2^24 + 1 points: zero tolerance, depth 24.
  one_segment = quote(densify_path_cpp(c(0, 90), c(0, 45), "OGC:CRS84", "+proj=robin", 0, 24L)),
  # 10 million input points, projected and copied, no subdivision.
  input_points = quote(densify_path_cpp(as.double(1:1e7) %% 360 - 180, rep(0, 1e7),
                                        "OGC:CRS84", "+proj=robin", 1e9, 0L))
)

child <- function(call) {
  library(tarnwick)
  cat("start\n")
  flush(stdout())
  tryCatch({
    eval(call)
    NA_real_
  }, interrupt = function(e) as.numeric(Sys.time()))
}

# How long each call lasts uninterrupted, measured in a child of its own.
span <- vapply(calls, function(call) {
  callr::r(function(call) {
    library(tarnwick)
    system.time(eval(call))[["elapsed"]]
  }, list(call = call))
}, 0)

set.seed(20261214)
rows <- list()
for (name in names(calls)) {
  for (k in seq_len(interrupts)) {
    p <- callr::r_bg(child, list(call = calls[[name]]), stdout = "|", stderr = NULL)
    while (!grepl("start", p$read_output(), fixed = TRUE)) p$poll_io(1000)
    at <- runif(1, 0.2, span[[name]])
    Sys.sleep(at)
    sent <- as.numeric(Sys.time())
    p$interrupt()
    p$wait(60000)
    # An interrupt that arrives after the call has ended fails the child instead.
    stopped <- tryCatch(p$get_result(), error = function(e) NA_real_)
    rows[[length(rows) + 1]] <- data.frame(call = name, at = at,
                                           delay = stopped - sent)
  }
}
res <- do.call(rbind, rows)
cat(sprintf("%s: %.1f s uninterrupted\n", names(span), span), sep = "")
for (name in names(calls)) {
  d <- res$delay[res$call == name]
  caught <- d[!is.na(d)]
  cat(sprintf(paste("%s: %d interrupts, %d caught before the end; delay min %.3f,",
                    "median %.3f, max %.3f s\n"),
              name, length(d), length(caught), min(caught), median(caught), max(caught)))
}
print(res[order(res$call, res$at), ], row.names = FALSE, digits = 3)
