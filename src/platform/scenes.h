// scenes.h — the scenes of a game in build order (the start-up screen first, the game next) and loading
// one by its index.
//
// Who calls it: the program that runs the game registers the builders once; the start-up screen loads the
// one after itself. Loading destroys every root node not marked to survive (World::LoadScene) and builds.
#pragma once

#include <functional>
#include <vector>

#include "platform/scene.h"

namespace platform {

class Scenes {
 public:
  using Builder = std::function<void(World&)>;

  explicit Scenes(World& world) : world_(world) {}
  static Scenes& Get();  // the current world's

  void Add(Builder build) { builders_.push_back(std::move(build)); }
  int count() const { return static_cast<int>(builders_.size()); }
  int activeIndex() const { return active_; }  ///< -1 until a scene is loaded by index

  // False (and nothing destroyed) when no scene has that index.
  bool Load(int index);

 private:
  World& world_;
  std::vector<Builder> builders_;
  int active_ = -1;
};

}  // namespace platform
