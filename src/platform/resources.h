// resources.h — the content loader: JSON assets read by path, cached per world.
//
// Who calls it: the content builders and the components that load an asset by name at run time
// ("Levels/Level_3" for the level being entered).
//
// Resources::Load("Levels/Level_3") reads <assets dir>/Levels/Level_3.json once and hands out a shared,
// read-only handle; later loads of the same path return the same document. UnloadUnusedAssets drops the
// documents no one holds a handle to. The assets dir is WorldConfig::assetsDir, or the source tree's
// assets/ when that is empty.
//
// A missing file, invalid JSON or a path that leaves the assets dir throws content::ContentError: content
// errors stop start-up (unlike the player's data, which falls back to defaults).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class World;

// Static spelling for game code: the current world's cache.
class Resources {
 public:
  using Handle = std::shared_ptr<const nlohmann::json>;
  static Handle Load(std::string_view path);
  static void UnloadUnusedAssets();
};

// The per-world cache behind Resources.
class ResourceCache {
 public:
  using Handle = Resources::Handle;
  static constexpr std::string_view kExtension = ".json";

  explicit ResourceCache(World& w);

  Handle Load(std::string_view path);
  // Releases every cached document whose only holder is the cache; returns how many went.
  size_t UnloadUnused();
  size_t cachedCount() const { return cache_.size(); }
  const std::string& assetsDir() const { return assetsDir_; }

 private:
  std::string assetsDir_;
  std::map<std::string, Handle, std::less<>> cache_;  // by path, in path order
};

}  // namespace platform
