\name{proj_version_cpp}
\alias{proj_version_cpp}
\title{The PROJ release in use}
\description{
Reports which release of the PROJ library the package runs against: PROJ's own
release text, unchanged. It creates no transformation.
}
\usage{
proj_version_cpp()
}
\value{
A character vector of length one holding PROJ's release text, such as
\code{"Rel. 9.1.1, December 1st, 2022"}: the words and date around the version
number are part of it. To get the number alone, use for example
\code{sub("^Rel\\\\. ([^,]+),.*$", "\\\\1", proj_version_cpp())}.
}
\section{Errors}{
None in practice. Only if PROJ handed out no release text at all would it fail,
with \code{"basic_string: construction from null is not valid"}.
}
\examples{
proj_version_cpp()
sub("^Rel\\\\. ([^,]+),.*$", "\\\\1", proj_version_cpp())
}
