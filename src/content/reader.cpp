/*
 * Implements Reader, a light view of one JSON value that carries its path so that errors can name
 * the field. Stepping into a member or element makes a new Reader sharing the file name, while the
 * As... methods convert the value at hand and the keyed shortcuts combine the two steps. Members
 * looked up are recorded in a list, which Done compares with the object's actual keys, so Done
 * belongs after the last read. Failures end in Fail or FailAt, which throw ContentError.
 */
#include "content/reader.h"

#include <algorithm>
#include <cmath>

#include "platform/compat.h"

namespace content {

namespace {

// Characters of a value shown in an error line, the three dots included: a longer text keeps its
// first 37.
constexpr size_t kDescribeLimit = 40;

bool IsComment(std::string_view key) { return key == "notes" || key.starts_with("_"); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Numbers in error lines in their shortest form (a float limit of 1.2 reads 1.2, not 1.2000000476837158).
std::string NumberText(double v, bool asFloat) {
  // Integer limits come in as doubles, which hold every int exactly, so the cast back loses
  // nothing.
  if (!asFloat) return std::to_string(static_cast<long long>(v));
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  return std::string(buf, r.ptr);
}

// Words a range for an error line, leaving out a bound that equals the type's own extreme. An int
// range of 40 to INT_MAX reads "of at least 40", 1 to 10 reads "from 1 to 10", and the full range
// adds nothing.
std::string Range(const char* what, double min, double max, double lowest, double highest, bool asFloat) {
  std::string s = what;
  if (min > lowest && max < highest)
    return s + " from " + NumberText(min, asFloat) + " to " + NumberText(max, asFloat);
  if (min > lowest) return s + " of at least " + NumberText(min, asFloat);
  if (max < highest) return s + " of at most " + NumberText(max, asFloat);
  return s;
}

// A JSON number as the float it is read into, when that is finite and within [min, max]. The comparison is
// of floats, so a limit printed in its shortest form and written back into a file is accepted.
std::optional<float> Number(const nlohmann::json& value, float min, float max) {
  if (!value.is_number()) return std::nullopt;
  const double d = value.get<double>();
  const float f = static_cast<float>(d);
  // Both forms are tested because a value such as 1e39 is finite as a double but beyond the range
  // of a float.
  if (!std::isfinite(d) || !std::isfinite(f) || f < min || f > max) return std::nullopt;
  return f;
}

// ", each from MIN to MAX" for the components of a vector.
std::string Components(float min, float max) {
  return Range(", each", min, max, -HUGE_VALF, HUGE_VALF, true);
}

}  // namespace

// Accepts exactly seven or nine characters, with hex digits in either case. Alpha stays at 1 when
// only three pairs are given.
std::optional<platform::Color> ParseColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // `i` steps over pairs of digits, with the # skipped by the + 1. For "#ff8000" it takes 0, 2 and
  // 4, filling red with 255/255, green with 128/255 and blue with 0.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return platform::Color(c[0], c[1], c[2], c[3]);
}

std::string Describe(const nlohmann::json& value) {
  std::string s = value.dump();
  if (s.size() > kDescribeLimit) s = s.substr(0, kDescribeLimit - 3) + "...";
  return s;
}

Reader::Reader(const json& value, std::string file, std::string path)
    : Reader(value, std::make_shared<const std::string>(std::move(file)), std::move(path)) {}

// Every Reader made here starts with an empty list of its own; only copies share one. Stepping
// into the same object twice therefore gives two Readers that do not know what the other has read.
Reader::Reader(const json& value, std::shared_ptr<const std::string> file, std::string path)
    : value_(&value),
      file_(std::move(file)),
      path_(std::move(path)),
      used_(std::make_shared<std::vector<std::string>>()) {}

// The document itself has an empty path, so its members get no leading dot: "progression", then
// "progression.xp".
std::string Reader::ChildPath(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

std::string Reader::ChildPath(size_t index) const {
  return (path_.empty() ? std::string("(document)") : path_) + "[" + std::to_string(index) + "]";
}

void Reader::Fail(const std::string& expected) const {
  throw ContentError(*file_, path_.empty() ? "(document)" : path_, expected + ", got " + Describe(*value_));
}

// Takes the full path, not just the key, and adds no "got" part.
void Reader::FailAt(const std::string& childPath, const std::string& expected) const {
  throw ContentError(*file_, childPath, expected);
}

void Reader::ExpectObject() const {
  if (!value_->is_object()) Fail("expected an object");
}

void Reader::ExpectArray() const {
  if (!value_->is_array()) Fail("expected an array");
}

// Const like the reading methods that call it: the list is changed through the shared pointer, not
// in the Reader itself. A key read several times is listed once.
void Reader::MarkUsed(std::string_view key) const {
  if (std::find(used_->begin(), used_->end(), key) == used_->end()) used_->emplace_back(key);
}

// Asking whether a member exists does not mark it as used, so Done still rejects it unless it is
// read as well.
bool Reader::Has(std::string_view key) const {
  ExpectObject();
  return value_->contains(key);
}

Reader Reader::At(std::string_view key) const {
  ExpectObject();
  auto it = value_->find(key);
  if (it == value_->end()) FailAt(ChildPath(key), "expected a value, found none");
  MarkUsed(key);
  return Reader(*it, file_, ChildPath(key));
}

// Only an absent key gives nullopt. A member written as null is present, so it yields a Reader and
// then fails in whichever conversion expects another type.
std::optional<Reader> Reader::Find(std::string_view key) const {
  ExpectObject();
  auto it = value_->find(key);
  if (it == value_->end()) return std::nullopt;
  MarkUsed(key);
  return Reader(*it, file_, ChildPath(key));
}

// Since all the keys returned count as read, Done cannot catch a misspelt one afterwards; judging
// the names is left to the caller.
std::vector<std::string> Reader::Keys() const {
  ExpectObject();
  std::vector<std::string> keys;
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    if (IsComment(it.key())) continue;
    keys.push_back(it.key());
    MarkUsed(it.key());
  }
  return keys;
}

size_t Reader::Size() const {
  ExpectArray();
  return value_->size();
}

Reader Reader::At(size_t index) const {
  ExpectArray();
  if (index >= value_->size()) FailAt(ChildPath(index), "expected a value, found none");
  return Reader((*value_)[index], file_, ChildPath(index));
}

int Reader::AsInt(int min, int max) const {
  std::string expected = Range("expected an integer", min, max, INT_MIN, INT_MAX, false);
  // A number written with a fraction, even 2.0, is stored as floating point by the JSON library
  // and is refused here.
  if (!value_->is_number_integer()) Fail(expected);
  // Above the signed range an unsigned value would wrap round to a small or negative one.
  if (value_->is_number_unsigned() && value_->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    Fail(expected);
  auto v = value_->get<int64_t>();
  // Compared in 64 bits before narrowing, so 3000000000 is reported as out of range and not
  // wrapped into an int.
  if (v < min || v > max) Fail(expected);
  return static_cast<int>(v);
}

float Reader::AsFloat(float min, float max) const {
  std::string expected = Range("expected a number", min, max, -HUGE_VALF, HUGE_VALF, true);
  if (!value_->is_number()) Fail(expected);
  if (auto v = Number(*value_, min, max)) return *v;
  Fail(expected);
}

bool Reader::AsBool() const {
  if (!value_->is_boolean()) Fail("expected true or false");
  return value_->get<bool>();
}

std::string Reader::AsString() const {
  if (!value_->is_string() || value_->get_ref<const std::string&>().empty())
    Fail("expected a non-empty string");
  return value_->get<std::string>();
}

// A component that is no number or out of range leaves its slot empty, as does an array of the
// wrong length. All these cases end in the same message, which shows the whole value.
platform::Vec2 Reader::AsVec2(float min, float max) const {
  std::optional<float> c[2];
  if (value_->is_array() && value_->size() == 2)
    for (size_t i = 0; i < 2; ++i) c[i] = Number((*value_)[i], min, max);
  if (!c[0] || !c[1]) Fail("expected [x, z]" + Components(min, max));
  return {*c[0], *c[1]};
}

platform::Vec3 Reader::AsVec3(float min, float max) const {
  std::optional<float> c[3];
  if (value_->is_array() && value_->size() == 3)
    for (size_t i = 0; i < 3; ++i) c[i] = Number((*value_)[i], min, max);
  if (!c[0] || !c[1] || !c[2]) Fail("expected [x, y, z]" + Components(min, max));
  return {*c[0], *c[1], *c[2]};
}

platform::Color Reader::AsColor() const {
  if (value_->is_string())
    if (auto c = ParseColor(value_->get_ref<const std::string&>())) return *c;
  Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
}

// Matches exactly, including case, and returns the first match. The index only means something
// with the same list in the same order.
size_t Reader::AsChoice(const std::vector<std::string_view>& choices) const {
  if (value_->is_string()) {
    const auto& s = value_->get_ref<const std::string&>();
    for (size_t i = 0; i < choices.size(); ++i)
      if (choices[i] == s) return i;
  }
  std::string list;
  for (auto c : choices) list += (list.empty() ? "" : ", ") + std::string(c);
  Fail("expected one of " + list);
}

int Reader::Int(std::string_view key, int min, int max) const { return At(key).AsInt(min, max); }
float Reader::Float(std::string_view key, float min, float max) const { return At(key).AsFloat(min, max); }
bool Reader::Bool(std::string_view key) const { return At(key).AsBool(); }
std::string Reader::String(std::string_view key) const { return At(key).AsString(); }
platform::Vec2 Reader::Vec2(std::string_view key, float min, float max) const {
  return At(key).AsVec2(min, max);
}
platform::Vec3 Reader::Vec3(std::string_view key, float min, float max) const {
  return At(key).AsVec3(min, max);
}
platform::Color Reader::Color(std::string_view key) const { return At(key).AsColor(); }

// The fallback is returned as given, without a range check; a member that is present but wrong
// throws and does not fall back.
int Reader::Int(std::string_view key, int fallback, int min, int max) const {
  auto r = Find(key);
  return r ? r->AsInt(min, max) : fallback;
}
float Reader::Float(std::string_view key, float fallback, float min, float max) const {
  auto r = Find(key);
  return r ? r->AsFloat(min, max) : fallback;
}
bool Reader::Bool(std::string_view key, bool fallback) const {
  auto r = Find(key);
  return r ? r->AsBool() : fallback;
}
std::string Reader::String(std::string_view key, std::string fallback) const {
  auto r = Find(key);
  return r ? r->AsString() : fallback;
}
platform::Vec2 Reader::Vec2(std::string_view key, platform::Vec2 fallback, float min, float max) const {
  auto r = Find(key);
  return r ? r->AsVec2(min, max) : fallback;
}
platform::Vec3 Reader::Vec3(std::string_view key, platform::Vec3 fallback, float min, float max) const {
  auto r = Find(key);
  return r ? r->AsVec3(min, max) : fallback;
}
platform::Color Reader::Color(std::string_view key, platform::Color fallback) const {
  auto r = Find(key);
  return r ? r->AsColor() : fallback;
}

// Stops at the first unread key. It looks at this object only, so nested objects need a Done call
// on their own Reader.
void Reader::Done() const {
  ExpectObject();
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    if (IsComment(it.key())) continue;
    if (std::find(used_->begin(), used_->end(), it.key()) != used_->end()) continue;
    FailAt(ChildPath(it.key()), "expected no such field: it is not read here (misspelt?)");
  }
}

}  // namespace content
