/*
 * Turns an asset path into a parsed JSON document and keeps it in a per-world map, so the disk is
 * read only on a miss. Load checks the path, reads and parses the file, then stores a shared
 * handle; a failure on the way throws AssetError. UnloadUnused later drops the entries that only
 * the map still holds.
 */
#include "platform/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/data_dir.h"
#include "platform/scene.h"

namespace platform {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// A resource path is relative and stays inside the assets dir: no root, no "..", no empty part.
bool IsPlainRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  size_t start = 0;
  // Checks one part between slashes at a time: "a//b" gives "a", then an empty part, and is
  // refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos)
      return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

ResourceCache::ResourceCache(World& w)
    : assetsDir_(w.config().assetsDir.empty() ? FindShippedDir("assets") : w.config().assetsDir) {}

ResourceCache::Handle ResourceCache::Load(std::string_view path) {
  // A hit returns before any check, as only paths that loaded once are in the map.
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;

  // Reported on the first load that misses, not in the constructor, so a world that loads no
  // assets can run without the folder.
  if (assetsDir_.empty()) {
    std::string looked;
    for (const std::string& c : ShippedDirCandidates("assets")) looked += (looked.empty() ? "" : ", ") + c;
    throw AssetError("assets", "(dir)",
                     "expected the game's assets folder (looked in " + (looked.empty() ? "none" : looked) +
                         "); give --assets DIR");
  }
  std::string file = (fs::path(assetsDir_) / (std::string(path) + std::string(kExtension))).string();
  if (!IsPlainRelative(path))
    throw AssetError(std::string(path), "(path)", "expected a relative path inside the assets dir");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError(file, "(file)", "expected a readable JSON file, found none");
  std::ostringstream text;
  text << in.rdbuf();
  json doc;
  try {
    doc = json::parse(std::move(text).str());
  } catch (const json::parse_error& e) {
    throw AssetError(file, "(document)", std::string("expected valid JSON: ") + e.what());
  }
  Handle handle = std::make_shared<const json>(std::move(doc));
  // Stored only after a successful parse, so a failed load leaves no entry and the next call tries
  // the file again.
  cache_.emplace(std::string(path), handle);
  return handle;
}

size_t ResourceCache::UnloadUnused() {
  size_t released = 0;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // A count of one is the map's own handle. Dropping it frees the document, and a later Load
    // reads the file again.
    if (it->second.use_count() == 1) {
      it = cache_.erase(it);
      ++released;
    } else {
      ++it;
    }
  }
  return released;
}

Resources::Handle Resources::Load(std::string_view path) {
  return World::Current().Get<ResourceCache>().Load(path);
}
void Resources::UnloadUnusedAssets() { World::Current().Get<ResourceCache>().UnloadUnused(); }

}  // namespace platform
