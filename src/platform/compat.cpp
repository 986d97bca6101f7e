#include "platform/compat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::compat {

namespace {

double ReadBack(const char* text, bool single) {
  return single ? static_cast<double>(std::strtof(text, nullptr)) : std::strtod(text, nullptr);
}

// The significant digits (no trailing zeros) and decimal exponent of the shortest decimal that reads back
// as `v` (finite, positive). printf's correctly rounded digits are the nearest decimal of each length; at a
// power of two the interval that reads back is lopsided, so a neighbour one unit away can read back where
// the nearest does not, and is then the answer of that length.
void ShortestDigits(double v, bool single, std::string& digits, int& exponent) {
  const int maxDigits = single ? 9 : 17;
  char buf[64];
  for (int n = 1; n <= maxDigits; ++n) {
    std::snprintf(buf, sizeof buf, "%.*e", n - 1, v);
    // buf = d[.ddd]e±XX
    std::string mantissa;
    const char* p = buf;
    for (; *p != 'e'; ++p)
      if (*p != '.') mantissa += *p;
    int e = std::atoi(p + 1);
    const int scale = e - (n - 1);  // v ~ mantissa * 10^scale
    auto accept = [&](const std::string& m, int at) {
      char text[64];
      std::snprintf(text, sizeof text, "%se%d", m.c_str(), at);
      if (ReadBack(text, single) != v) return false;
      size_t lead = m.find_first_not_of('0');
      digits = m.substr(lead);
      exponent = at + int(m.size()) - 1 - int(lead);
      while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
      return true;
    };
    if (accept(mantissa, scale)) return;
    unsigned long long m = std::strtoull(mantissa.c_str(), nullptr, 10);
    if (accept(std::to_string(m + 1), scale)) return;
    // Below 10^(n-1) the next n-digit decimal is 99...9 one decade down.
    if (mantissa.find_first_not_of('0', 1) == std::string::npos
            ? accept(std::string(size_t(n), '9'), scale - 1)
            : accept(std::to_string(m - 1), scale))
      return;
  }
  // Unreachable: maxDigits always read back. Keep the full-precision form.
  std::snprintf(buf, sizeof buf, "%.*e", maxDigits - 1, v);
  digits.clear();
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  exponent = std::atoi(p + 1);
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (last - first < static_cast<std::ptrdiff_t>(text.size())) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool MatchWord(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || (*p | 0x20) != *word) return false;
  return true;
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, double value, bool single) {
  std::string text = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return Put(first, last, text.append("nan"));
  value = std::fabs(value);
  if (std::isinf(value)) return Put(first, last, text.append("inf"));
  if (value == 0.0) return Put(first, last, text.append("0"));

  std::string digits;
  int e = 0;
  ShortestDigits(value, single, digits, e);
  const int n = int(digits.size());

  std::string sci(1, digits[0]);
  if (n > 1) sci.append(".").append(digits, 1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', std::abs(e));
  sci += exp;

  std::string fixed;
  if (e >= n - 1) {
    // A whole number: its exact digits (as printf gives them), which the shortest digits padded with zeros
    // would only approximate past the type's precision.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", value);
    fixed = whole;
  } else if (e >= 0) {
    fixed.append(digits, 0, size_t(e) + 1).append(".").append(digits, size_t(e) + 1);
  } else {
    fixed.append("0.").append(size_t(-e - 1), '0').append(digits);
  }
  text.append(fixed.size() <= sci.size() ? fixed : sci);
  return Put(first, last, text);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value, bool single) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const char* end = nullptr;
  bool finite = true;
  bool nonZero = false;
  if (MatchWord(p, last, "inf")) {
    end = MatchWord(p, last, "infinity") ? p + 8 : p + 3;
    finite = false;
  } else if (MatchWord(p, last, "nan")) {
    end = p + 3;
    finite = false;
    // nan(n-char-sequence): letters, digits and '_' up to the closing parenthesis.
    if (end != last && *end == '(') {
      const char* q = end + 1;
      while (q != last && (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
      if (q != last && *q == ')') end = q + 1;
    }
  } else {
    const char* q = p;
    int count = 0;
    for (; q != last && IsDigit(*q); ++q, ++count) nonZero |= *q != '0';
    if (q != last && *q == '.')
      for (++q; q != last && IsDigit(*q); ++q, ++count) nonZero |= *q != '0';
    if (count == 0) return {first, std::errc::invalid_argument};
    end = q;
    if (q != last && (*q == 'e' || *q == 'E')) {
      const char* r = q + 1;
      if (r != last && (*r == '+' || *r == '-')) ++r;
      if (r != last && IsDigit(*r)) {
        while (r != last && IsDigit(*r)) ++r;
        end = r;
      }
    }
  }
  if (!end) return {first, std::errc::invalid_argument};

  std::string text(first, end);
  double v = ReadBack(text.c_str(), single);
  if (finite && (std::isinf(v) || (v == 0.0 && nonZero))) return {end, std::errc::result_out_of_range};
  value = v;
  return {end, std::errc()};
}

}  // namespace platform::compat
