\name{densify_path_cpp}
\alias{densify_path_cpp}
\title{Densify a polyline along great circles for a map projection}
\usage{
densify_path_cpp(x, y, source_crs, target_crs, tolerance, max_depth)
}
\arguments{
\item{x, y}{Double vectors of equal length: longitude and latitude in degrees,
longitude first, in \code{source_crs}. \code{NA} points are kept and break the
line: a segment touching one gains no points.}
\item{source_crs}{The CRS of \code{x} and \code{y}, as a single string in any
form PROJ accepts (\code{"EPSG:4326"}, a PROJ string, WKT, ...). Its
coordinates are read as longitude and latitude in degrees.}
\item{target_crs}{The CRS in which the line will be drawn, as a single string.}
\item{tolerance}{A single number: how far, in target-CRS units (metres for most
projections), a straight chord may stray from the projected great circle; also
read as metres on the sphere below which a piece is never split. Zero or
negative values split every curved piece down to \code{max_depth}.}
\item{max_depth}{A single whole number: how many times a segment may be halved.
A segment gains at most \code{2^max_depth - 1} points. Zero, negative or
\code{NA} inserts nothing.}
}
\value{
A list with elements \code{"x"} and \code{"y"}: the input points, unchanged and
in order, with the inserted great-circle points between them, all in source
coordinates. The path is open: no segment joins the last point to the first.
Inserted longitudes continue from the first point of their segment, so they may
lie outside -180 to 180.
}
\details{
Each segment between neighbouring points is split at its great-circle midpoint,
recursively, until every piece is short enough on the sphere, or short or
straight and evenly split in \code{target_crs}, or its midpoint cannot be
projected, or the depth limit is reached. Pieces longer than 30 degrees of arc
are always split while depth remains. A point that cannot be projected into
\code{target_crs} is kept, and its segments gain no points.

Every call creates its own PROJ transformation, which takes a few milliseconds.
To densify many lines, join them into one path with an \code{NA} point between
neighbouring lines (the layout that \code{maps::map()} returns): the lines stay
apart, and the transformation is created once.
}
\section{Errors}{
\code{"Error creating transform: ..."} when PROJ cannot use a CRS definition
(raised before any point is read); \code{"x and y must have the same length
(...)"}; and the argument type errors \code{"Invalid input type, expected
'double' actual '...'"}, \code{"Expected string vector of length 1"},
\code{"Expected single double value"} and \code{"Expected single integer
value"}.
}
\examples{
# London to Los Angeles, densified for a Robinson map at 10 km
route <- densify_path_cpp(c(-0.45, -118.41), c(51.47, 33.94),
                          "EPSG:4326", "+proj=robin", 10000, 16L)
length(route$x)

# Two lines in one call, kept apart by an NA point
lines <- densify_path_cpp(c(0, 60, NA, -120, -60), c(10, 10, NA, -20, -20),
                          "EPSG:4326", "+proj=robin", 10000, 16L)
which(is.na(lines$x))
}
\seealso{\code{\link{densify_mesh_cpp}}, \code{\link{proj_coords}}}
