\docType{package}
\name{tarnwick-package}
\alias{tarnwick-package}
\alias{tarnwick}
\title{tarnwick: great-circle densification of lines and meshes for map projections}
\description{
Lines drawn between longitude and latitude points as straight segments in a
map projection cut corners: a long flight route or a graticule line should
follow a great circle. tarnwick inserts great-circle midpoints, recursively,
wherever the projected line needs them, and nowhere else. All coordinate work
is done by the PROJ library.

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
own PROJ transformation and keeps nothing afterwards.
}
\seealso{\url{https://proj.org} for the CRS definitions that PROJ accepts.}
