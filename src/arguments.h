// Conversions of the routines' R arguments. Included by every source file that
// converts one, before its first conversion, so that all of them use the same.
#pragma once

#include <climits>
#include <cmath>
#include <stdexcept>

#include "cpp11/R.hpp"
#include "cpp11/as.hpp"

namespace cpp11 {

// The depth conversion as cpp11 defines it, except that a whole double outside
// the range of int (the infinities included) saturates to INT_MAX or INT_MIN
// instead of converting out of range, which C++ leaves undefined.
template <>
inline int as_cpp<int>(SEXP from) {
  if (Rf_isInteger(from)) {
    if (Rf_xlength(from) == 1) return INTEGER_ELT(from, 0);
  } else if (Rf_isReal(from)) {
    if (Rf_xlength(from) == 1) {
      const double value = REAL_ELT(from, 0);
      if (ISNA(value)) return NA_INTEGER;
      if (is_convertable_without_loss_to_integer(value)) {
        if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(value);
      }
    }
  } else if (Rf_isLogical(from)) {
    if (Rf_xlength(from) == 1 && LOGICAL_ELT(from, 0) == NA_LOGICAL) return NA_INTEGER;
  }
  throw std::length_error("Expected single integer value");
}

}  // namespace cpp11
