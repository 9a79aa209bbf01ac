# Runs every R code block of README.md, in order and in one session (later blocks
# use what earlier ones made), and stops at the first error. Plots go to a file.
# Needs the package installed, and for the recipes the packages sf and maps, which
# the package itself does not use (they are not in DESCRIPTION): install them first.
# Usage, from the repository: Rscript tools/run-readme.R
lines <- readLines("README.md")
opens <- grep("^```r\\s*$", lines)
closes <- grep("^```\\s*$", lines)
pdf(file.path(tempdir(), "readme-plots.pdf"))
for (open in opens) {
  close <- min(closes[closes > open])
  code <- lines[seq.int(open + 1, close - 1)]
  cat(sprintf("== README.md, lines %d-%d\n", open + 1, close - 1))
  exprs <- parse(text = code, keep.source = TRUE)
  for (i in seq_along(exprs)) {
    cat(paste0("> ", as.character(attr(exprs, "srcref")[[i]]), collapse = "\n"), "\n")
    result <- withVisible(eval(exprs[[i]], globalenv()))
    if (result$visible) print(result$value)
  }
}
invisible(dev.off())
cat(length(opens), "blocks ran\n")
