// content_error.h — the one error a broken asset file raises.
//
// A content error stops start-up with one line naming the file, the field and what was expected:
//   assets/park.json: spots[2].price: expected an integer of at least 40, got 12
#pragma once

#include <stdexcept>
#include <string>

namespace content {

class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, const std::string& field, const std::string& expected)
      : std::runtime_error(file + ": " + field + ": " + expected), file_(file), field_(field) {}
  const std::string& file() const { return file_; }
  const std::string& field() const { return field_; }

 private:
  std::string file_, field_;
};

}  // namespace content
