\name{proj_version_cpp}
\alias{proj_version_cpp}
\title{The PROJ release in use}
\usage{
proj_version_cpp()
}
\value{
A character vector of length one: PROJ's own release text, for example
\code{"Rel. 9.1.1, December 1st, 2022"}.
}
\examples{
proj_version_cpp()
}
