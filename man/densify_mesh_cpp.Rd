\name{densify_mesh_cpp}
\alias{densify_mesh_cpp}
\title{Densify the edges of a mesh along great circles for a map projection}
\description{
Densifies every edge of a mesh or graph (points in longitude and latitude,
edges as pairs of 0-based point indices) the way \code{\link{densify_path_cpp}}
densifies a segment, and returns all points with the densified edges as
segments between point indices. An edge shared by two faces, or listed more than
once in either direction, is densified once and its points are shared.
}
\usage{
densify_mesh_cpp(x, y, s0, s1, source_crs, target_crs, tolerance, max_depth)
}
\arguments{
\item{x, y}{Double vectors of equal length: the mesh's points, longitude and
latitude in degrees, longitude first. Points used by no edge are allowed. A
point with a coordinate that is not finite (\code{NA}, \code{NaN}, \code{Inf})
is kept as given, and the edges touching it gain no points.}
\item{s0, s1}{Integer vectors of equal length, one element per edge: the
0-based indices of each edge's first and second point (0 stands for the first
element of \code{x} and \code{y}). Double vectors are refused: use
\code{as.integer()}, and subtract 1 from R's 1-based positions.}
\item{source_crs, target_crs, tolerance, max_depth}{As for
\code{\link{densify_path_cpp}}: the CRS definitions as single strings (a
missing string is refused); the tolerance in \code{target_crs} units and in
metres on the sphere (\code{NA} acts like \code{NaN}); the depth limit, which
allows at most \code{2^max_depth - 1} new points per edge.}
}
\value{
A list of five vectors:
\item{x, y}{Doubles: all input points, unchanged and in order (point \code{i}
keeps index \code{i}), followed by the inserted points, in the order in which
their edges were first densified, and along each edge from the end it was first
densified from.}
\item{s0, s1}{Integers: the densified segments as 0-based indices into
\code{x} and \code{y}. Each input edge becomes a chain of consecutive segments
from its first point through its inserted points to its second point; the
chains follow the order of the input edges.}
\item{parent}{Integers, one per segment: the 0-based index of the input edge
that the segment belongs to.}
The list has no other attributes.
}
\details{
Edges are densified as in \code{\link{densify_path_cpp}}: along the shorter
great circle between their two ends, each piece split at its midpoint until its
ends are within \code{tolerance} on the sphere, it spans at most 30 degrees of
arc and is short or straight and evenly split in \code{target_crs}, its
midpoint cannot be projected, or \code{max_depth} is reached.

Two edges with the same two end points share their inserted points: the second
use adds no points, and its segments run through the first use's points, in
reverse order when it is listed the other way round. The shared points keep
the longitudes of the first use: across the antimeridian they continue from the
first use's first end, also for the second use.

An edge that touches a point which cannot be projected (for example one on the
far side of an orthographic globe) gains no points and stays a single segment.
An edge from a point to itself is kept as one segment. Each input point is
projected once, whether or not an edge uses it; each distinct pair of end
points is densified once per call. A long call can be interrupted as usual
(see \code{\link{densify_path_cpp}} for how soon it stops).
}
\section{Errors}{
Checked in this order, so the first that applies is reported. The arguments,
last to first: \code{"Expected single integer value"} (\code{max_depth}),
\code{"Expected single double value"} (\code{tolerance}), \code{"Expected string
vector of length 1"} (a CRS), \code{"Invalid input type, expected 'integer'
actual 'double'"} or another actual type (\code{s1}, \code{s0}), \code{"Invalid
input type, expected 'double' actual 'integer'"} or another actual type
(\code{y}, \code{x}). Then:
\itemize{
\item \code{"Error creating transform: source_crs is missing (NA)"}, and the
same for \code{target_crs};
\item \code{"Error creating transform: "} followed by PROJ's text for its error
number, when PROJ cannot build the transformation (also when there are no
points or edges). The text is often generic (\code{"Invalid value for an
argument"}, \code{"Unknown error (code 4096)"}) and does not say which CRS
failed; PROJ's own reason goes to the standard error stream only.
\item \code{"x and y must have the same length (N and M)"};
\item \code{"s0 and s1 must have the same length (N and M)"};
\item \code{"too many points: at most 2147483647 are supported"} and
\code{"too many edges: at most 2147483647 are supported"};
\item \code{"not enough memory for the input: the input is too large for the
memory available"}: the input points, room for the segments of the input's
edges, or the record of its distinct edges cannot be held (the last is found
while the edges are read, so it can come before an out-of-range index further
on);
\item \code{"edge index out of range"}: an index in \code{s0} or \code{s1} is
negative, \code{NA}, or not below \code{length(x)}. Nothing is returned, even
when earlier edges were valid.
\item \code{"too many output points: at most 2147483647 are supported"}, when
the inserted points would take the total past R's integer range.
\item \code{"not enough memory for the densified output: a larger tolerance or a
smaller max_depth gives fewer points"}. When memory runs out just as R
allocates the result's vectors, R's own \code{"cannot allocate vector of size
..."} appears instead.
}
These errors have no call. Errors that R raises itself while converting an
argument, or while reading the elements of an ALTREP vector, keep the call.
}
\examples{
# A 30-degree graticule cell split into two triangles along a diagonal:
# points 0 to 3 counter-clockwise, the diagonal 0-2 used by both triangles
x <- c(0, 30, 30, 0)
y <- c(30, 30, 60, 60)
s0 <- c(0L, 1L, 2L,   0L, 2L, 3L)
s1 <- c(1L, 2L, 0L,   2L, 3L, 0L)
mesh <- densify_mesh_cpp(x, y, s0, s1, "OGC:CRS84",
                         "+proj=ortho +lat_0=45 +lon_0=15", 10000, 16L)
length(mesh$x)        # 4 input points and the inserted ones
table(mesh$parent)    # segments per input edge
# the diagonal, as edge 2 (from 2 to 0) and edge 3 (from 0 to 2):
# the same points, walked in opposite directions
chain <- function(k) with(mesh, c(s0[parent == k], s1[parent == k][sum(parent == k)]))
chain(2)
chain(3)

# Draw it projected
p <- proj_coords(mesh[c("x", "y")], "OGC:CRS84",
                 "+proj=ortho +lat_0=45 +lon_0=15")
plot(p$x, p$y, asp = 1, pch = 20, cex = 0.5, xlab = "", ylab = "")
segments(p$x[mesh$s0 + 1], p$y[mesh$s0 + 1],
         p$x[mesh$s1 + 1], p$y[mesh$s1 + 1])
}
\seealso{\code{\link{densify_path_cpp}}, \code{\link{proj_coords}}}
