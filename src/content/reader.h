// reader.h — reading a content file field by field, so that every failure names the file and the field.
//
// Who calls it: the content builders (park, tuning records, sound table) and their tests.
//
//   content::Reader park(json, "assets/park.json");
//   int price = spot.Int("price", 40);            // spots[2].price: expected an integer of at least 40, got
//   12 platform::Vec2 at = spot.Vec2("at");          // spots[2].at: expected [x, z], got "north"
//   spot.Done();                                   // spots[2].colour: expected one of name, item, at, ...
//
// A Reader is a view of one JSON value plus its path from the document root. Reading a member marks it
// used; Done() rejects any member that was never read, so a misspelt field is an error rather than a
// silently ignored value. Members named "notes" or starting with "_" are comments and always allowed.
// Every failure throws content::ContentError with one line: file, field path, what was expected.
//
// Every number has a range, stated in the line that refuses it, and both ends are accepted (a float is
// compared as the float it is read into, so the printed limit itself passes). Without one given, numbers
// and the components of [x, z] and [x, y, z] lie within +-kSpan; sizes, positions and counts that the
// game builds from are given tighter ranges by their readers.
#pragma once

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content_error.h"
#include "platform/scene.h"

namespace content {

// The widest number a content file may hold where its reader gives no tighter range.
inline constexpr float kSpan = 1e6f;

class Reader {
 public:
  using json = nlohmann::json;

  // `value` must outlive the reader and every reader made from it.
  Reader(const json& value, std::string file, std::string path = "");

  const std::string& file() const { return *file_; }
  const std::string& path() const { return path_; }  // "" for the document itself
  const json& value() const { return *value_; }

  // Members of an object (the value must be an object).
  bool Has(std::string_view key) const;
  Reader At(std::string_view key) const;  // required
  std::optional<Reader> Find(std::string_view key) const;
  std::vector<std::string> Keys() const;  // in document order; marks them all used

  // Elements of an array (the value must be an array).
  size_t Size() const;
  Reader At(size_t index) const;

  // Required members.
  int Int(std::string_view key, int min = INT_MIN, int max = INT_MAX) const;
  float Float(std::string_view key, float min = -kSpan, float max = kSpan) const;
  bool Bool(std::string_view key) const;
  std::string String(std::string_view key) const;                                          // non-empty
  platform::Vec2 Vec2(std::string_view key, float min = -kSpan, float max = kSpan) const;  // each component
  platform::Vec3 Vec3(std::string_view key, float min = -kSpan, float max = kSpan) const;
  platform::Color Color(std::string_view key) const;  // "#rrggbb" or "#rrggbbaa"

  // Optional members: the default when absent (a present member must still be right).
  int Int(std::string_view key, int fallback, int min, int max) const;
  float Float(std::string_view key, float fallback, float min, float max) const;
  bool Bool(std::string_view key, bool fallback) const;
  std::string String(std::string_view key, std::string fallback) const;
  platform::Vec2 Vec2(std::string_view key, platform::Vec2 fallback, float min = -kSpan,
                      float max = kSpan) const;
  platform::Vec3 Vec3(std::string_view key, platform::Vec3 fallback, float min = -kSpan,
                      float max = kSpan) const;
  platform::Color Color(std::string_view key, platform::Color fallback) const;

  // The value itself.
  int AsInt(int min = INT_MIN, int max = INT_MAX) const;
  float AsFloat(float min = -kSpan, float max = kSpan) const;
  bool AsBool() const;
  std::string AsString() const;
  platform::Vec2 AsVec2(float min = -kSpan, float max = kSpan) const;  // each component in [min, max]
  platform::Vec3 AsVec3(float min = -kSpan, float max = kSpan) const;
  platform::Color AsColor() const;
  // One of `choices`; returns its index.
  size_t AsChoice(const std::vector<std::string_view>& choices) const;

  // Every member of this object has been read (comments aside).
  void Done() const;

  // Throws the error for this value: "<file>: <path>: <expected>, got <value>".
  [[noreturn]] void Fail(const std::string& expected) const;
  // The same for a member or element path below this one that has no value to show.
  [[noreturn]] void FailAt(const std::string& childPath, const std::string& expected) const;

  std::string ChildPath(std::string_view key) const;
  std::string ChildPath(size_t index) const;

 private:
  Reader(const json& value, std::shared_ptr<const std::string> file, std::string path);
  void ExpectObject() const;
  void ExpectArray() const;
  void MarkUsed(std::string_view key) const;

  const json* value_;
  std::shared_ptr<const std::string> file_;
  std::string path_;
  std::shared_ptr<std::vector<std::string>> used_;  // members read so far (shared by copies)
};

// "#rrggbb" / "#rrggbbaa" to a colour; nullopt for anything else.
std::optional<platform::Color> ParseColor(std::string_view text);

// A short form of a JSON value for error lines (long values are cut).
std::string Describe(const nlohmann::json& value);

}  // namespace content
