/*
 * Parses JSON text in two passes, so that oversized, malformed or too deeply nested input is
 * turned down before a value exists. ParseJsonWithin checks the byte count, runs DepthCheck over
 * the text as a SAX handler, and only then lets nlohmann build the value.
 */
#include "platform/json_read.h"

namespace platform {

namespace {

using json = nlohmann::json;

// A first pass that builds nothing: it counts the nesting and stops at the first level too deep.
class DepthCheck : public nlohmann::json_sax<json> {
 public:
  explicit DepthCheck(int maxDepth) : maxDepth_(maxDepth) {}

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_array() override { return Leave(); }
  // Returning false makes sax_parse fail; the message is kept for the caller.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = std::string("invalid JSON: ") + e.what();
    return false;
  }

  std::string error;

 private:
  // With a limit of 2, [[1]] passes, while the third bracket of [[[1]]] raises depth_ to 3 and
  // stops the parse. Objects and arrays share the one counter.
  bool Enter() {
    if (++depth_ <= maxDepth_) return true;
    error = "nested deeper than " + std::to_string(maxDepth_) + " levels";
    return false;
  }
  bool Leave() {
    --depth_;
    return true;
  }

  int maxDepth_;
  int depth_ = 0;
};

}  // namespace

std::optional<json> ParseJsonWithin(std::string_view text, const JsonLimits& limits, std::string& error) {
  // Text of exactly maxBytes is still accepted. On success error is left as the caller passed it.
  if (text.size() > limits.maxBytes) {
    error =
        std::to_string(text.size()) + " bytes, more than the " + std::to_string(limits.maxBytes) + " allowed";
    return std::nullopt;
  }
  DepthCheck check(limits.maxDepth);
  if (!json::sax_parse(text, &check)) {
    error = check.error.empty() ? std::string("invalid JSON") : check.error;
    return std::nullopt;
  }
  try {
    return json::parse(text);
  } catch (const json::exception& e) {  // not expected after the first pass
    error = std::string("invalid JSON: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace platform
