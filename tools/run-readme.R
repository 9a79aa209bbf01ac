# Runs every R code block of README.md, in order and in one session (later blocks
# use what earlier ones made), and stops at the first error. Plots go to a file.
# Every line that a block draws (plot(), lines(), polygon()) is recorded: a
# drawn segment longer than half the plot's width is a streak across the map,
# and fails the run.
# Needs the package installed, and for the recipes the packages sf and maps, which
# the package itself does not use (they are not in DESCRIPTION): install them first.
# Usage, from the repository: Rscript tools/run-readme.R
local({
  readme <- readLines("README.md")
  opens <- grep("^```r\\s*$", readme)
  closes <- grep("^```\\s*$", readme)
  pdf(file.path(tempdir(), "readme-plots.pdf"))

  # The runner's state lives here, apart from the blocks' variables.
  state <- new.env()
  state$block <- ""
  state$streaks <- character(0)
  state$segments <- 0
  # Segments between consecutive drawn points; polygons are closed.
  check <- function(x, y, closed) {
    xy <- grDevices::xy.coords(x, y)
    width <- diff(graphics::par("usr")[1:2])
    run <- cumsum(is.na(xy$x) | is.na(xy$y))
    for (piece in split(seq_along(xy$x), run)) {
      piece <- piece[is.finite(xy$x[piece]) & is.finite(xy$y[piece])]
      if (closed && length(piece) > 2) piece <- c(piece, piece[1])
      if (length(piece) < 2) next
      from <- head(piece, -1)
      to <- tail(piece, -1)
      # Consecutive points only: one that cannot be projected breaks the line.
      adjacent <- to - from == 1 | (closed & to == piece[1])
      len <- sqrt((xy$x[to] - xy$x[from])^2 + (xy$y[to] - xy$y[from])^2)[adjacent]
      state$segments <- state$segments + length(len)
      if (any(len > width / 2)) {
        state$streaks <- c(state$streaks, sprintf(
          "%s: %d segments longer than half the plot's width (longest %.3g of %.3g)",
          state$block, sum(len > width / 2), max(len), width))
      }
    }
  }
  assign(".readme_check", check, globalenv())
  # plot.xy draws for plot(type = "l") and lines(); polygon() draws on its own.
  suppressMessages({
    trace("plot.xy", quote(if (type %in% c("l", "b", "o", "s", "S"))
      .readme_check(xy$x, xy$y, FALSE)), print = FALSE, where = asNamespace("graphics"))
    trace("polygon", quote(.readme_check(x, y, TRUE)), print = FALSE,
          where = asNamespace("graphics"))
  })

  for (open in opens) {
    close <- min(closes[closes > open])
    code <- readme[seq.int(open + 1, close - 1)]
    state$block <- sprintf("README.md, lines %d-%d", open + 1, close - 1)
    cat("==", state$block, "\n")
    exprs <- parse(text = code, keep.source = TRUE)
    for (i in seq_along(exprs)) {
      cat(paste0("> ", as.character(attr(exprs, "srcref")[[i]]), collapse = "\n"), "\n")
      result <- withVisible(eval(exprs[[i]], globalenv()))
      if (result$visible) print(result$value)
    }
  }
  invisible(dev.off())
  cat(length(opens), "blocks ran;", state$segments, "drawn segments checked\n")
  if (length(state$streaks)) {
    writeLines(state$streaks)
    stop("a README block draws a streak across its plot", call. = FALSE)
  }
  cat("no drawn segment is longer than half its plot's width\n")
})
