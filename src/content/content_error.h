// content_error.h — the one error a broken asset file raises.
//
// A content error stops start-up with one line naming the file, the field and what was expected:
//   assets/park.json: spots[2].price: expected an integer of at least 40, got 12
// It is the engine's AssetError, so an unreadable file (the resource loader) and a wrong field (the
// content readers) reach the programs as one type.
#pragma once

#include "platform/resources.h"

namespace content {

using ContentError = platform::AssetError;

}  // namespace content
