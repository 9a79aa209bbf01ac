\name{densify_mesh_cpp}
\alias{densify_mesh_cpp}
\title{Densify the edges of a mesh along great circles for a map projection}
\usage{
densify_mesh_cpp(x, y, s0, s1, source_crs, target_crs, tolerance, max_depth)
}
\arguments{
\item{x, y}{Double vectors of equal length: the mesh's points, longitude and
latitude in degrees in \code{source_crs}.}
\item{s0, s1}{Integer vectors of equal length: edge \code{k} runs from point
\code{s0[k]} to point \code{s1[k]}. Indices are 0-based.}
\item{source_crs, target_crs, tolerance, max_depth}{As for
\code{\link{densify_path_cpp}}.}
}
\value{
A list with elements \code{"x"}, \code{"y"} (the input points first, then the
inserted points), and \code{"s0"}, \code{"s1"}, \code{"parent"}: the densified
segments as 0-based point indices, each with the 0-based index of the input edge
it came from. Edge \code{k} becomes a chain of segments from \code{s0[k]}
through its inserted points to \code{s1[k]}.
}
\details{
Edges with the same two end points, listed in either direction, are densified
once and share their inserted points; the inserted longitudes continue from the
first end of the edge's first use. Points used by no edge are kept. An edge
touching a point that cannot be projected stays a single segment.
}
\section{Errors}{
\code{"edge index out of range"} for a negative, \code{NA} or too large index in
\code{s0} or \code{s1}; \code{"Error creating transform: ..."};
\code{"x and y must have the same length (...)"}, \code{"s0 and s1 must have the
same length (...)"}; \code{"too many points"}, \code{"too many edges"} or
\code{"too many output points"} past \code{2^31 - 1}; and the argument type
errors listed in \code{\link{densify_path_cpp}} (\code{s0} and \code{s1} must be
integer vectors: \code{"Invalid input type, expected 'integer' actual
'double'"}).
}
\examples{
# A 30-degree graticule cell, split into two triangles sharing a diagonal
x <- c(0, 30, 30, 0)
y <- c(30, 30, 60, 60)
s0 <- c(0L, 1L, 2L, 0L, 2L, 3L)
s1 <- c(1L, 2L, 0L, 2L, 3L, 0L)
mesh <- densify_mesh_cpp(x, y, s0, s1, "EPSG:4326",
                         "+proj=ortho +lat_0=45 +lon_0=15", 1000, 16L)
length(mesh$x)
table(mesh$parent)
}
\seealso{\code{\link{densify_path_cpp}}}
