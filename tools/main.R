# Densifies real long-haul flight routes (airport to airport) for drawing in
# three projections, and shows what changed.
library(tarnwick)

routes <- list(
  "London - Los Angeles" = list(x = c(-0.4543, -118.4085), y = c(51.4700, 33.9416)),
  "New York - Singapore" = list(x = c(-73.7781, 103.9915), y = c(40.6413, 1.3644)),
  "Auckland - Santiago"  = list(x = c(174.7850, -70.7858), y = c(-37.0082, -33.3930))
)
targets <- c(
  orthographic = "+proj=ortho +lat_0=45 +lon_0=-30",
  robinson = "+proj=robin",
  "polar LAEA" = "+proj=laea +lat_0=90 +lon_0=0"
)
wgs84 <- "OGC:CRS84"

cat("PROJ:", proj_version_cpp(), "\n\n")
rows <- list()
for (route in names(routes)) {
  r <- routes[[route]]
  for (target in names(targets)) {
    for (tolerance in c(10000, 1000)) {
      d <- densify_path_cpp(r$x, r$y, wgs84, targets[[target]], tolerance, 16L)
      # An end that cannot be projected (beyond an orthographic horizon) leaves
      # the segment unsplit: say so, or "points_after 2" looks like a fault.
      ends <- proj_coords(r, wgs84, targets[[target]])
      hidden <- !(is.finite(ends$x) & is.finite(ends$y))
      rows[[length(rows) + 1]] <- data.frame(
        route = route, projection = target, tolerance_m = tolerance,
        points_before = length(r$x), points_after = length(d$x),
        note = if (any(hidden)) "an end is beyond the horizon" else ""
      )
    }
  }
}
options(width = 120)  # one line per row, note included
print(do.call(rbind, rows), row.names = FALSE)
cat("\n")
writeLines(strwrap(paste(
  "A segment with an end beyond the horizon of the orthographic view gains no",
  "points: that end cannot be projected, so the segment cannot be measured on",
  "the map and is left as it is. The README's globe recipe keeps such routes",
  "up to near the horizon."), 80))

r <- routes[["London - Los Angeles"]]
d <- densify_path_cpp(r$x, r$y, wgs84, targets[["robinson"]], 10000, 16L)
cat("\nLondon - Los Angeles for Robinson at 10 km: the inserted points follow the",
    "great circle north over Greenland and Canada\n")
print(data.frame(lon = round(d$x, 3), lat = round(d$y, 3)), row.names = FALSE)
