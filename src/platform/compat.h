// compat.h — what the web build's standard library lacks, filled in so the game's code reads the same on
// every toolchain. Include it in place of <coroutine>, and wherever floats go through <charconv>.
//
// The web build uses emscripten's libc++ 13, which has
//   - coroutines only in std::experimental: their names are brought into std (clang finds the
//     experimental traits there too), so code says std::coroutine_handle everywhere;
//   - no floating-point std::to_chars / std::from_chars: they are provided here with the same results as a
//     complete library (shortest round-trip text; the full-match parse of the general format).
// Everywhere else this header only includes <coroutine> and <charconv>.
#pragma once

#include <charconv>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace platform::compat {

// Shortest text that reads back as `value` exactly, in the form std::to_chars(first, last, value) gives:
// plain or scientific notation, whichever is shorter (plain on a tie); "inf", "-inf", "nan", "-0".
std::to_chars_result FloatToChars(char* first, char* last, double value, bool single);

// Reads the longest prefix of [first, last) in the general format ("-1.5", "2e-3", ".5", "inf", "nan"; no
// leading blanks or '+', no hex) as std::from_chars does: on no match ptr == first and invalid_argument;
// when the value is out of range, result_out_of_range and `value` untouched.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value, bool single);

}  // namespace platform::compat

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define PARKLINE_COMPAT_FLOAT_CHARCONV 1
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
  return platform::compat::FloatToChars(first, last, value, true);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return platform::compat::FloatToChars(first, last, value, false);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  double d = 0.0;
  from_chars_result r = platform::compat::FloatFromChars(first, last, d, true);
  if (r.ec == errc()) value = static_cast<float>(d);
  return r;
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return platform::compat::FloatFromChars(first, last, value, false);
}
}  // namespace std
#endif
