// A tiny test harness for the geometry header. The shared test transforms are in
// fixtures.h.
//
//   TEST_CASE("name") { CHECK(...); CHECK_EQ(a, b); CHECK_NEAR(a, b, tol); }
//   SCOPE(label) adds a label (e.g. the row of a table) to every failure below it
//   in the same block.
//
// check::run_all() runs every registered case and prints, as its last line,
// "N passed, N failed", counting cases.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"

namespace check {

typedef void (*CaseFn)();

struct Case {
  std::string name;
  CaseFn fn;
};

inline std::vector<Case>& cases() {
  static std::vector<Case> list;
  return list;
}

struct Registrar {
  Registrar(const char* name, CaseFn fn) {
    Case c;
    c.name = name;
    c.fn = fn;
    cases().push_back(c);
  }
};

struct State {
  std::string current;
  std::vector<std::string> labels;
  int failures;
};

inline State& state() {
  static State s = State();
  return s;
}

inline void fail(const char* file, int line, const std::string& what) {
  State& s = state();
  ++s.failures;
  std::ostringstream msg;
  msg << "FAIL [" << s.current << "]";
  for (std::size_t i = 0; i < s.labels.size(); ++i) msg << " {" << s.labels[i] << "}";
  msg << " " << file << ":" << line << ": " << what << "\n";
  std::fputs(msg.str().c_str(), stdout);
}

// Labels the failures of the enclosing block.
class Scope {
 public:
  explicit Scope(const std::string& label) { state().labels.push_back(label); }
  ~Scope() { state().labels.pop_back(); }

 private:
  Scope(const Scope&);
  Scope& operator=(const Scope&);
};

// Builds a label with <<.
class Text {
 public:
  Text() { out_.precision(17); out_ << std::boolalpha; }
  template <typename T>
  Text& operator<<(const T& v) {
    out_ << v;
    return *this;
  }
  std::string str() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

template <typename T>
std::string show(const T& v) {
  std::ostringstream o;
  o.precision(17);
  o << std::boolalpha << v;
  return o.str();
}

template <typename A, typename B>
void check_eq(const A& a, const B& b, const char* ea, const char* eb, const char* file,
              int line) {
  if (!(a == b)) {
    fail(file, line, std::string(ea) + " == " + eb + " (" + show(a) + " vs " + show(b) + ")");
  }
}

inline void check_near(double a, double b, double tol, const char* ea, const char* eb,
                       const char* file, int line) {
  if (!(std::fabs(a - b) <= tol)) {
    fail(file, line,
         std::string(ea) + " ~= " + eb + " (" + show(a) + " vs " + show(b) + ", tolerance " +
             show(tol) + ")");
  }
}

inline void check_true(bool ok, const char* expr, const char* file, int line) {
  if (!ok) fail(file, line, std::string("CHECK(") + expr + ")");
}

// Runs every case; a case passes when it records no failure and throws nothing.
inline int run_all() {
  int passed = 0, failed = 0;
  std::vector<Case>& list = cases();
  for (std::size_t i = 0; i < list.size(); ++i) {
    State& s = state();
    s.current = list[i].name;
    s.labels.clear();
    const int before = s.failures;
    try {
      list[i].fn();
    } catch (const std::exception& e) {
      fail("(case)", 0, std::string("exception: ") + e.what());
    } catch (...) {
      fail("(case)", 0, "unknown exception");
    }
    if (s.failures == before) {
      ++passed;
    } else {
      ++failed;
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace check

#define CHECK_CAT2_(a, b) a##b
#define CHECK_CAT_(a, b) CHECK_CAT2_(a, b)

#define CHECK_TEST_CASE_(name, fn)                                       \
  static void fn();                                                      \
  static const check::Registrar CHECK_CAT_(fn, _registrar)((name), fn); \
  static void fn()
#define TEST_CASE(name) CHECK_TEST_CASE_(name, CHECK_CAT_(test_case_, __LINE__))

#define SCOPE(label) check::Scope CHECK_CAT_(scope_, __LINE__)((check::Text() << label).str())

#define CHECK(cond) check::check_true(static_cast<bool>(cond), #cond, __FILE__, __LINE__)
#define CHECK_EQ(a, b) check::check_eq((a), (b), #a, #b, __FILE__, __LINE__)
#define CHECK_SIZE(v, n) \
  check::check_eq((v).size(), static_cast<std::size_t>(n), #v ".size()", #n, __FILE__, __LINE__)
#define CHECK_NEAR(a, b, tol) check::check_near((a), (b), (tol), #a, #b, __FILE__, __LINE__)
#define CHECK_NAN(a) check::check_true(std::isnan(a), "isnan(" #a ")", __FILE__, __LINE__)

