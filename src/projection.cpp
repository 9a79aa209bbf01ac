#include "cpp11.hpp"

#include "arguments.h"
#include "tarnwick.h"
#include "transformation.h"

#include <stdexcept>
#include <string>
#include <vector>

PjPtr create_transformation(const CrsArgument& source_crs,
                            const CrsArgument& target_crs) {
  if (source_crs.missing)
    cpp11::stop("Error creating transform: source_crs is missing (NA)");
  if (target_crs.missing)
    cpp11::stop("Error creating transform: target_crs is missing (NA)");

  // PROJ keeps the last error number, of this call or any earlier one (a point
  // that failed to project), until it is reset: the creation error must be this
  // call's. A null object stands for the default context.
  proj_errno_reset(nullptr);
  PjPtr created(proj_create_crs_to_crs(nullptr, source_crs.definition.c_str(),
                                       target_crs.definition.c_str(), nullptr));
  if (!created) stop_transform_error();

  // Without normalisation EPSG:4326 would take latitude first.
  PjPtr normalised(proj_normalize_for_visualization(nullptr, created.get()));
  return normalised ? std::move(normalised) : std::move(created);
}

void stop_transform_error() {
  const int error_number = proj_context_errno(nullptr);
  const char* text = proj_context_errno_string(nullptr, error_number);
  cpp11::stop("Error creating transform: %s",
              text != nullptr ? text : "PROJ reported no error text");
}

[[cpp11::register]] std::string proj_version_cpp() {
  const char* release = proj_info().release;
  if (release == nullptr) {
    throw std::logic_error("basic_string: construction from null is not valid");
  }
  return std::string(release);
}

namespace {

// A copy of v for PROJ to overwrite, with v's attributes. (An rvalue SEXP would be
// adopted by cpp11 as it is, not copied.)
cpp11::writable::r_vector<double> writable_copy(const cpp11::r_vector<double>& v,
                                                const char* name) {
  cpp11::writable::r_vector<double> copy(cpp11::safe[Rf_shallow_duplicate](v.data()));
  // PROJ writes as many values as the copy is told to hold. An ALTREP class whose
  // Duplicate method is faulty can hand back another length: refused rather than
  // written past its end or left half transformed.
  if (copy.size() != v.size()) {
    cpp11::stop("%s could not be copied: the copy has %.0f elements where %s has %.0f",
                name, static_cast<double>(copy.size()), name,
                static_cast<double>(v.size()));
  }
  return copy;
}

cpp11::r_vector<SEXP> transform_coords(const cpp11::r_vector<SEXP>& coords,
                                       const CrsArgument& source_crs,
                                       const CrsArgument& target_crs) {
  // Never read a list past its end: a caller that forgot y gets an error.
  if (coords.size() < 2) {
    cpp11::stop("coords must be a list whose first two elements are x and y");
  }
  const cpp11::r_vector<double> x(coords[0]);
  const cpp11::r_vector<double> y(coords[1]);

  PjPtr pj = create_transformation(source_crs, target_crs);
  // PROJ would transform the common length and leave the rest of the longer
  // vector in source units.
  check_same_length(x, y, "x", "y");

  cpp11::writable::r_vector<double> x_out = writable_copy(x, "x");
  cpp11::writable::r_vector<double> y_out = writable_copy(y, "y");
  double* x_data = cpp11::safe[REAL](x_out.data());
  double* y_data = cpp11::safe[REAL](y_out.data());
  const R_xlen_t n = x_out.size();

  // A missing point stays missing: for a non-finite input PROJ may write a real
  // position (the pole of a polar azimuthal, a finite x in a plate carree).
  std::vector<R_xlen_t> missing;
  for (R_xlen_t i = 0; i < n; ++i) {
    if (!tarnwick::is_finite_value(x_data[i]) || !tarnwick::is_finite_value(y_data[i])) {
      missing.push_back(i);
    }
  }
  proj_trans_generic(pj.get(), PJ_FWD, x_data, sizeof(double), n, y_data, sizeof(double),
                     y_out.size(), nullptr, sizeof(double), 0, nullptr, sizeof(double),
                     0);
  pj.reset();
  for (const R_xlen_t i : missing) {
    x_data[i] = NA_REAL;
    y_data[i] = NA_REAL;
  }

  using namespace cpp11::literals;
  cpp11::writable::list out({"x"_nm = SEXP(x_out), "y"_nm = SEXP(y_out)});
  return cpp11::r_vector<SEXP>(out);
}

}  // namespace

// Converted last argument first, one statement at a time (see densify.cpp).
[[cpp11::register]] cpp11::r_vector<SEXP> proj_coords(SEXP coords, SEXP source_crs,
                                                      SEXP target_crs) {
  const CrsArgument target = as_crs_argument(target_crs);
  const CrsArgument source = as_crs_argument(source_crs);
  const auto coords_list = cpp11::as_cpp<cpp11::r_vector<SEXP>>(coords);
  return transform_coords(coords_list, source, target);
}
