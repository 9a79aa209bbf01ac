# Draws long flight routes and a 30-degree graticule on an orthographic globe,
# as straight chords between their points (left) and densified along great
# circles by tarnwick (right), into man/figures/densify-orthographic.png.
#
# Usage, from the repository: Rscript tools/demo.R
# Needs only base R graphics and the installed tarnwick package.
library(tarnwick)

file_arg <- grep("^--file=", commandArgs(trailingOnly = FALSE), value = TRUE)
root <- if (length(file_arg)) dirname(dirname(normalizePath(sub("^--file=", "", file_arg[1])))) else "."
out_file <- file.path(root, "man", "figures", "densify-orthographic.png")

wgs84 <- "OGC:CRS84"
radius <- 6371008.8  # a spherical globe, so that its outline is a circle
ortho <- sprintf("+proj=ortho +lat_0=35 +lon_0=-35 +R=%s", radius)
tolerance <- 10000   # metres on the globe's plane
max_depth <- 16L

# Airport to airport (longitude, latitude in degrees).
airports <- rbind(
  LHR = c(-0.4543, 51.4700),   # London Heathrow
  LAX = c(-118.4085, 33.9416), # Los Angeles
  FRA = c(8.5622, 50.0379),    # Frankfurt
  GRU = c(-46.4731, -23.4356), # Sao Paulo Guarulhos
  DXB = c(55.3644, 25.2532),   # Dubai
  IAH = c(-95.3414, 29.9844),  # Houston
  JNB = c(28.2460, -26.1392),  # Johannesburg
  JFK = c(-73.7781, 40.6413),  # New York
  SCL = c(-70.7858, -33.3930), # Santiago
  MAD = c(-3.5676, 40.4983)    # Madrid
)
routes <- list(c("LHR", "LAX"), c("FRA", "GRU"), c("DXB", "IAH"),
               c("JNB", "JFK"), c("MAD", "SCL"))
route_col <- c("#d7301f", "#0570b0", "#238b45", "#6a51a3", "#e6850e")

# The graticule as a mesh: a point at every 30 degrees of longitude on the
# parallels -60 to 60, one point at each pole, and edges along the meridians
# (pole to pole) and along the parallels (all the way round).
lons <- seq(-180, 150, by = 30)
lats <- seq(-60, 60, by = 30)
grid <- expand.grid(lon = lons, lat = lats)
px <- c(grid$lon, 0, 0)
py <- c(grid$lat, -90, 90)
south <- length(px) - 2L  # 1-based indices of the poles
north <- length(px) - 1L
node <- function(i_lon, i_lat) (i_lat - 1L) * length(lons) + i_lon  # 1-based
edges <- list()
for (i in seq_along(lons)) {  # meridians
  chain <- c(south, node(i, seq_along(lats)), north)
  edges[[length(edges) + 1]] <- cbind(head(chain, -1), tail(chain, -1))
}
for (j in seq_along(lats)) {  # parallels, closed
  ring <- node(seq_along(lons), j)
  edges[[length(edges) + 1]] <- cbind(ring, c(ring[-1], ring[1]))
}
edges <- do.call(rbind, edges)
s0 <- as.integer(edges[, 1] - 1L)  # 0-based for densify_mesh_cpp
s1 <- as.integer(edges[, 2] - 1L)

# Projects points and returns the segments (from, to) whose two ends are both
# finite: points on the far side of the globe cannot be projected.
project <- function(x, y) proj_coords(list(as.double(x), as.double(y)), wgs84, ortho)
finite_segments <- function(p, from, to) {
  ok <- is.finite(p$x[from]) & is.finite(p$y[from]) & is.finite(p$x[to]) & is.finite(p$y[to])
  list(x0 = p$x[from[ok]], y0 = p$y[from[ok]], x1 = p$x[to[ok]], y1 = p$y[to[ok]])
}
mesh_segments <- function(x, y, s0, s1) finite_segments(project(x, y), s0 + 1L, s1 + 1L)
path_segments <- function(x, y) {
  n <- length(x)
  finite_segments(project(x, y), seq_len(n - 1L), seq_len(n - 1L) + 1L)
}

raw_grid <- mesh_segments(px, py, s0, s1)
dense <- densify_mesh_cpp(px, py, s0, s1, wgs84, ortho, tolerance, max_depth)
dense_grid <- mesh_segments(dense$x, dense$y, dense$s0, dense$s1)

raw_routes <- list()
dense_routes <- list()
dense_route_points <- 0L
for (k in seq_along(routes)) {
  ends <- airports[routes[[k]], ]
  raw_routes[[k]] <- path_segments(ends[, 1], ends[, 2])
  d <- densify_path_cpp(ends[, 1], ends[, 2], wgs84, ortho, tolerance, max_depth)
  dense_routes[[k]] <- path_segments(d$x, d$y)
  dense_route_points <- dense_route_points + length(d$x)
}
used <- unique(unlist(routes))
airport_xy <- project(airports[used, 1], airports[used, 2])
# Where each label sits (1 below, 2 left, 3 above, 4 right): LHR, FRA and MAD
# are close together.
label_pos <- c(LHR = 2, FRA = 4, MAD = 4)[used]
label_pos[is.na(label_pos)] <- 3

draw_panel <- function(grid, route_segs, title, subtitle) {
  plot.new()
  lim <- radius * c(-1.04, 1.04)
  plot.window(xlim = lim, ylim = lim, asp = 1)
  theta <- seq(0, 2 * pi, length.out = 721)
  polygon(radius * cos(theta), radius * sin(theta), col = "#eef4fa", border = "#5a6b7b",
          lwd = 2)
  with(grid, segments(x0, y0, x1, y1, col = "#8c9aa8", lwd = 1.2))
  for (k in seq_along(route_segs)) {
    with(route_segs[[k]], segments(x0, y0, x1, y1, col = route_col[k], lwd = 3.5))
  }
  points(airport_xy$x, airport_xy$y, pch = 21, bg = "white", col = "#222222", cex = 1.3,
         lwd = 1.5)
  shown <- is.finite(airport_xy$x) & is.finite(airport_xy$y)
  text(airport_xy$x[shown], airport_xy$y[shown], used[shown], pos = label_pos[shown],
       offset = 0.6,
       cex = 1.05, font = 2, col = "#222222")
  title(main = title, line = 1.6, cex.main = 1.45)
  mtext(subtitle, side = 3, line = 0.2, cex = 1.0, col = "#444444")
}

dir.create(dirname(out_file), recursive = TRUE, showWarnings = FALSE)
png(out_file, width = 1200, height = 600, res = 96, pointsize = 12)
par(mfrow = c(1, 2), mar = c(0.4, 0.4, 3.4, 0.4), oma = c(1.6, 0, 0, 0))
draw_panel(raw_grid, raw_routes, "Straight chords between the points",
           sprintf("%d routes (%d points), 30-degree graticule: %d points",
                   length(routes), 2L * length(routes), length(px)))
draw_panel(dense_grid, dense_routes, "Densified along great circles",
           sprintf("tolerance %g km, max_depth %d: graticule %d points, routes %d points",
                   tolerance / 1000, max_depth, length(dense$x), dense_route_points))
mtext(sprintf("Orthographic view (%s); segments with an end on the far side are dropped",
              ortho), side = 1, outer = TRUE, line = 0.4, cex = 0.95, col = "#444444")
invisible(dev.off())
cat("wrote", normalizePath(out_file), "\n")
