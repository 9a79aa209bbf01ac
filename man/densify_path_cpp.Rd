\name{densify_path_cpp}
\alias{densify_path_cpp}
\title{Densify a polyline along great circles for a map projection}
\description{
Inserts points between the points of a line given in longitude and latitude so
that, drawn with straight segments in \code{target_crs}, it follows the great
circles between its points. The inserted points are great-circle midpoints, in
source coordinates; the projection decides where they are needed, except that a
piece of more than 30 degrees of arc is split however straight it looks (see
Details).
}
\usage{
densify_path_cpp(x, y, source_crs, target_crs, tolerance, max_depth)
}
\arguments{
\item{x, y}{Double vectors of equal length: longitude and latitude in degrees,
longitude first (also for \code{"EPSG:4326"}, whose official order is latitude
first). Integer vectors are refused: use \code{as.double()}. A point with a
coordinate that is not finite (\code{NA}, \code{NaN}, \code{Inf}) is kept as
given, and the segments touching it gain no points. Out-of-range values are not
checked: they go to PROJ as they are.}
\item{source_crs}{The CRS of \code{x} and \code{y}: a single string in any form
PROJ accepts (\code{"EPSG:4326"}, \code{"OGC:CRS84"}, a PROJ string, WKT,
PROJJSON, or the name of a CRS in PROJ's database). PROJ matches names loosely
(\code{"foo"} finds Amersfoort), so a misspelt name may not be an error. It
should be geographic: \code{x} and \code{y} are read as degrees on a sphere
whatever this says, and that is not checked; the output stays in this CRS. A
missing string (\code{NA_character_}, which \code{sf::st_crs(g)$wkt} gives for
a geometry without a CRS) is refused; a logical \code{NA} is not a string.}
\item{target_crs}{The CRS in which the line will be drawn, as a single string;
a missing string is refused.}
\item{tolerance}{A single number with two readings. In \code{target_crs} units
(metres for most projections): how far a projected midpoint may lie from the
straight chord between the projected ends, and half the chord length below
which a piece of at most 30 degrees of arc is left alone. In metres on a sphere
of radius 6371008.8 m: the distance between two ends below which a piece is
never split. That test compares cosines, so above about 20,015 km, half the
sphere's circumference, it wraps around: such tolerances are not meaningful
(towards \code{"+proj=eqc +to_meter=1e-6"}, London to Los Angeles gets 2 points
at a tolerance of 2.5e7 and 409 at 4e7). An integer is accepted, and so is
\code{NA}, which acts like \code{NaN} (see Details). As a rule of thumb: about
10000 for a world map in metres, and about 0.05 when \code{target_crs} is
longitude and latitude, where its units are degrees.}
\item{max_depth}{A single whole number: how many times a segment may be halved.
A segment gains at most \code{2^max_depth - 1} points. Zero, a negative number
or \code{NA} inserts nothing. A whole number beyond R's integer range (such as
\code{Inf}) counts as the largest or smallest integer. 16 is plenty for most
maps; large values with a small tolerance can ask for more points than there
is memory for. \code{NA} and \code{Inf} are accepted; \code{2.5},
\code{NaN} and \code{TRUE} are refused.}
}
\value{
A list with two double vectors, \code{x} and \code{y}: the input points,
unchanged (bit for bit, \code{NA} included) and in input order, with the
inserted points between them, all in source coordinates. The path is open: no
segment joins the last point back to the first. The result has no other
attributes, and carries none of the inputs'.
}
\details{
Each segment between neighbouring points is split at its great-circle midpoint,
and each half again, until every piece

\itemize{
\item has used up \code{max_depth}, or
\item has its ends within \code{tolerance} metres of each other on the sphere,
or
\item spans at most 30 degrees of arc and its projected chord is at most twice
\code{tolerance} long, or
\item has a midpoint that cannot be projected into \code{target_crs}, or
\item spans at most 30 degrees of arc, has its projected midpoint within
\code{tolerance} of the projected chord, and that midpoint's foot falls in the
middle 60 per cent of the chord (straight and evenly split).
}

A piece of more than 30 degrees of arc is therefore split while depth remains,
however straight it looks in \code{target_crs}, unless its ends are within
\code{tolerance} on the sphere or its midpoint cannot be projected. London to
Los Angeles (79 degrees of arc) gains 3 points in an orthographic view centred
on the route, where it is a straight line; a meridian from the equator to 60
degrees north gains one, at 30 degrees, in Mercator. A point that cannot be
projected into \code{target_crs} (for example one on the far side of an
orthographic globe) is kept, and the segments touching it gain no points, so a
segment with one end beyond an orthographic horizon gains none at all (the
README's globe recipe splits such lines into short pieces first). Each input
point is projected once.

Segments follow the shorter way round: from longitude 170 to -170 the inserted
points lie between 170 and 190, from -170 to 170 between -190 and -170. Inserted longitudes continue from the
segment's first point, so they may lie outside -180 to 180; the input points
keep their own longitudes. Lines crossing the edge of an interrupted or
world-wide projection are not cut: next to the edge, such a segment is split
again and again (until the pieces are within \code{tolerance} on the sphere or
\code{max_depth} is used up), and the line still jumps across the map.

A target in longitude and latitude (a plain \code{plot()} of the degrees,
target \code{"OGC:CRS84"}) has its units in degrees: the usual 10000 would
allow pieces 20000 degrees long, so only pieces longer than 30 degrees are split
and the line stays angular. About 0.05 follows the great circle smoothly (see
the examples).

Unusual tolerances: zero splits every curved piece down to \code{max_depth} and
a straight, evenly split one not at all; a negative tolerance acts like its
absolute value in \code{target_crs} but never stops a piece on the sphere;
\code{NaN}, and likewise \code{NA}, splits only pieces whose midpoint falls
outside the middle 60 per cent of the chord, or that span more than 30 degrees;
\code{Inf} splits only pieces of more than 30 degrees.

\subsection{Many lines at once}{
Every call creates its own PROJ transformation and releases it at the end, at a
cost that depends on how the two CRSs are written (see \code{\link{tarnwick}}
for the table). To densify many lines, join them into one path with an
\code{NA} point between neighbouring lines (the layout that
\code{maps::map()} and \code{graphics::lines()} use) and make one call: a
segment touching the \code{NA} point gains no points, so the lines stay apart,
and the result holds exactly the points that one call per line would give,
joined with the same \code{NA} separators, in every projection. Split the
result at its \code{NA}s to get the lines back. For the world map of the maps
package (\code{maps::map("world")}: 80,431 points in 1,973 lines, 82,403 rows
with the \code{NA} rows) towards \code{"+proj=ortho +lat_0=40"} at 10 km, one
call per line took 0.28 s from \code{"OGC:CRS84"} and 4.9 s from
\code{"EPSG:4326"}, and one joined call 0.014 s and 0.018 s. The repository's
bench/RESULTS.md (item 6) has the benchmark's figures.
}

\subsection{Long calls}{
A long call (a large \code{max_depth} with a small tolerance, or millions of
points) can be interrupted as any R computation (Ctrl-C, or Esc in the R GUI):
it stops, releases what it made, and the session goes on. Measured on 75
interrupts sent at random times into calls that split one segment into 16
million points or project 10 million input points: 4 to 78 ms from the
interrupt to the stop, median 14 ms; late in calls that already held 16 million
points, 39 to 145 ms (21 interrupts). The last step of a call, copying its
output into R's vectors and releasing its buffers, cannot be interrupted: it
took 0.05 to 0.1 s for 4 million output points, 0.2 to 0.4 s for 16 million and
0.5 to 1 s for 23 million. An interrupt sent then lets the call finish, and
takes effect in the R code that runs next.

Where one segment gets millions of points, one more step cannot be
interrupted: the buffer that holds the segment's points grows by copying
itself whole, and an interrupt waits for the copy. The bound grows with the
points of the largest segment. Splitting one segment into 16,777,217 points
(\code{densify_path_cpp(c(0, 90), c(0, 45), "OGC:CRS84", "+proj=robin", 0,
24L)}, about 5 s), the longest step without an interrupt check took 0.16 to
0.18 s, and the final copy 0.3 s, on one machine (bench/interrupt-delay.R:
interrupts at random times stopped it in 3 to 61 ms); on slower memory, stops
up to 0.8 s after the interrupt have been seen. Below a million points in a
segment these steps take at most a few tens of milliseconds.

When memory runs out, the call ends with an error (see Errors). On systems that
overcommit memory (Linux by default) the operating system may instead end the R
session once memory runs out, so keep \code{max_depth} moderate with small
tolerances.
}
}
\section{Errors}{
Checked in this order, so the first that applies is reported. The arguments,
last to first:
\itemize{
\item \code{"Expected single integer value"}: \code{max_depth} is not a single
integer, a single whole double or \code{NA} (for example \code{2.5},
\code{TRUE} or a vector of length 2);
\item \code{"Expected single double value"}: \code{tolerance} is not a single
number or \code{NA};
\item \code{"Expected string vector of length 1"}: a CRS is not a single
string;
\item \code{"Invalid input type, expected 'double' actual 'integer'"} (or
another actual type): \code{y} or \code{x} is not a double vector.
}
Then:
\itemize{
\item \code{"Error creating transform: source_crs is missing (NA)"}, and the
same for \code{target_crs}: a CRS is \code{NA}, as \code{sf::st_crs()} gives
for a geometry without a CRS.
\item \code{"Error creating transform: "} followed by PROJ's text for its error
number, when PROJ cannot build a transformation between the two CRSs (also for
an empty \code{x}: the transformation is made before any point is read). That
text is often generic, such as \code{"Invalid value for an argument"} for
\code{"+proj=bogus"} or \code{"Unknown error (code 4096)"} for
\code{"EPSG:999999"}, and it does not say which of the two CRSs failed. PROJ's
own reason (\code{"Unknown projection"}, \code{"crs not found"}) goes to the
standard error stream only.
\item \code{"x and y must have the same length (N and M)"}, with the two
lengths.
\item \code{"not enough memory for the input: the input is too large for the
memory available"}: the input points cannot be held (for example \code{x} and
\code{y} given as \code{as.double(1:2^40)}, a compact sequence that costs
nothing until it is read).
\item \code{"not enough memory for the densified output: a larger tolerance or a
smaller max_depth gives fewer points"}. When memory runs out just as R
allocates the result's vectors, R's own \code{"cannot allocate vector of size
..."} appears instead.
}
Points that cannot be projected are not an error. These errors have no call
(\code{conditionCall()} gives \code{NULL}). Errors that R raises itself while
converting an argument (such as \code{"translating strings with "bytes"
encoding is not allowed"}) or while reading the elements of an ALTREP vector
keep the call.
}
\examples{
# London Heathrow to Los Angeles, densified for a Robinson map at 10 km
route <- densify_path_cpp(c(-0.4543, -118.4085), c(51.4700, 33.9416),
                          "OGC:CRS84", "+proj=robin", 10000, 16L)
length(route$x)
# the great circle runs far north of the straight line on the map
max(route$y)

# A piece of more than 30 degrees is split even where the map draws it
# straight: a meridian in Mercator gains a point at 30 degrees north
densify_path_cpp(c(0, 0), c(0, 60), "OGC:CRS84", "+proj=merc", 10000, 16L)$y

# Across the antimeridian: inserted longitudes continue past 180
pacific <- densify_path_cpp(c(150, -150), c(-40, -40), "OGC:CRS84",
                            "+proj=ortho +lat_0=-40 +lon_0=180", 1000, 16L)
round(pacific$x, 2)

# A longitude/latitude target: the tolerance is in degrees
flat <- densify_path_cpp(c(-0.4543, -118.4085), c(51.4700, 33.9416),
                         "OGC:CRS84", "OGC:CRS84", 0.05, 16L)
length(flat$x)   # with a tolerance of 10000, 5
plot(flat$x, flat$y, type = "l")

# Many lines in one call, kept apart by NA points
paths <- list(list(x = c(0, 60), y = c(10, 10)),
              list(x = c(-120, -60, -10), y = c(-20, -20, -50)))
joined_x <- unlist(lapply(paths, function(l) c(NA, l$x)))[-1]
joined_y <- unlist(lapply(paths, function(l) c(NA, l$y)))[-1]
dense <- densify_path_cpp(joined_x, joined_y, "OGC:CRS84", "+proj=robin",
                          10000, 16L)
which(is.na(dense$x))
line_id <- cumsum(is.na(dense$x))
keep <- !is.na(dense$x)
back <- split(data.frame(x = dense$x, y = dense$y)[keep, ], line_id[keep])
vapply(back, nrow, integer(1))
}
\seealso{
\code{\link{densify_mesh_cpp}} for meshes with shared edges,
\code{\link{proj_coords}} to project the result.
}
