\docType{package}
\name{tarnwick-package}
\alias{tarnwick-package}
\alias{tarnwick}
\title{tarnwick: great-circle densification of lines and meshes for map projections}
\description{
Lines drawn between longitude and latitude points as straight segments in a
map projection cut corners: a long flight route or a graticule line should
follow a great circle. tarnwick inserts great-circle midpoints, recursively,
where the projected line is not yet straight and evenly split within the
tolerance, and into every piece longer than 30 degrees of arc, however straight
it looks (see \code{\link{densify_path_cpp}} for the rule). The great-circle
midpoints are computed by tarnwick on a sphere; every projection and
transformation is done by the PROJ library.

\itemize{
\item \code{\link{densify_path_cpp}}: densify one polyline, or many joined with
\code{NA} points.
\item \code{\link{densify_mesh_cpp}}: densify the edges of a mesh given as
0-based index pairs, each shared edge once.
\item \code{\link{proj_coords}}: transform coordinate vectors between two CRSs
in one PROJ call.
\item \code{\link{proj_version_cpp}}: the PROJ release in use.
}

Coordinates are longitude first, in degrees; the output of the densifiers stays
in the source CRS, ready for \code{\link{proj_coords}}. Every call creates its
own PROJ transformation and keeps nothing afterwards. Its set-up cost depends on
the target and on how the two CRSs are written. Measured on one machine:
towards a PROJ string such as \code{"+proj=robin"}, PROJ creates it about 15
times faster from \code{"OGC:CRS84"} (0.14 ms) than from \code{"EPSG:4326"}
(2.3 ms); towards \code{"EPSG:3857"}, the other way round (1.5 ms against
0.11 ms); towards CRSs on another datum (\code{"EPSG:3338"},
\code{"EPSG:3035"}, \code{"EPSG:27700"}) every spelling took 12 to 22 ms (the
README gives the table). To densify many lines, join them with \code{NA} points
and make one call (see \code{\link{densify_path_cpp}}).
}
\examples{
# London Heathrow to Los Angeles on an orthographic globe: the straight chord
# between the projected ends, and the route densified along the great circle
ortho <- "+proj=ortho +lat_0=50 +lon_0=-60"
lon <- c(-0.4543, -118.4085)
lat <- c(51.4700, 33.9416)
route <- densify_path_cpp(lon, lat, "OGC:CRS84", ortho, 10000, 16L)
length(route$x)   # the two airports and the points inserted between them
chord <- proj_coords(list(lon, lat), "OGC:CRS84", ortho)
arc <- proj_coords(route, "OGC:CRS84", ortho)
plot(arc$x, arc$y, type = "l", asp = 1, xlab = "", ylab = "")
lines(chord$x, chord$y, lty = 2)
proj_version_cpp()
}
\seealso{\url{https://proj.org} for the CRS definitions that PROJ accepts.}
