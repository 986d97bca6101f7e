// resources.h — the content loader: JSON assets read by path, cached per world.
//
// Who calls it: the content builders and the components that load an asset by name at run time
// ("Levels/Level_3" for the level being entered).
//
// Resources::Load("Levels/Level_3") reads <assets dir>/Levels/Level_3.json once and hands out a shared,
// read-only handle; later loads of the same path return the same document. UnloadUnusedAssets drops the
// documents no one holds a handle to. The assets dir is WorldConfig::assetsDir, or the shipped assets/
// found next to the program (data_dir.h) when that is empty.
//
// A missing file, invalid JSON, a path that leaves the assets dir or no assets dir at all throws AssetError:
// broken content stops start-up (unlike the player's data, which falls back to defaults). The content
// builders raise the same error for a wrong field, so a program catches one type and prints one line.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class World;

// A broken asset: one line naming the file, the field and what was expected, as
//   assets/park.json: spots[2].price: expected an integer of at least 40, got 12
class AssetError : public std::runtime_error {
 public:
  AssetError(const std::string& file, const std::string& field, const std::string& expected)
      : std::runtime_error(file + ": " + field + ": " + expected), file_(file), field_(field) {}
  const std::string& file() const { return file_; }
  const std::string& field() const { return field_; }

 private:
  std::string file_, field_;
};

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
