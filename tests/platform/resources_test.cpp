/*
 * Checks how JSON assets are loaded by extensionless relative path, cached, released and refused.
 * The fixture writes a small assets directory, and Config() points a World at it, which the static
 * Resources calls then use. A cached document outlives its handles until an unload finds it
 * unheld, so a changed file is seen only after that.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_dir.h"
#include "platform/scene.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Two good levels, a park.json cut off inside its array, and a Level_9 that exists only as .txt;
// the last two feed the failure cases.
struct AssetsFixture : testing::Test {
  AssetsFixture() {
    std::string tmpl = (fs::path(testing::TempDir()) / "parkline-assets-XXXXXX").string();
    // mkdtemp writes the generated name over the X's, so it needs this mutable buffer.
    dir = mkdtemp(tmpl.data());
    Write("Levels/Level_1.json", R"({"start": 3})");
    Write("Levels/Level_2.json", R"({"start": 5})");
    Write("park.json", R"({"spots": [)");
    Write("Levels/Level_9.txt", R"({"start": 9})");
  }
  ~AssetsFixture() override { fs::remove_all(dir); }
  void Write(const std::string& rel, const std::string& text) {
    // The temporary stream is closed at the end of its statement, so the text is in the file
    // before a following Load.
    fs::create_directories((fs::path(dir) / rel).parent_path());
    std::ofstream(fs::path(dir) / rel) << text;
  }
  WorldConfig Config() const {
    WorldConfig c;
    c.assetsDir = dir;
    return c;
  }
  std::string dir;
};

}  // namespace

TEST_F(AssetsFixture, LoadsOnceAndReleasesOnlyUnheldDocuments) {
  World w(Config());
  Resources::Handle one = Resources::Load("Levels/Level_1");
  ASSERT_TRUE(one);
  EXPECT_EQ((*one)["start"], 3);
  EXPECT_EQ(Resources::Load("Levels/Level_1"), one);  // the cached document, not a second read
  Resources::Load("Levels/Level_2");                  // loaded and dropped at once
  auto& cache = w.Get<ResourceCache>();
  EXPECT_EQ(cache.cachedCount(), 2u);

  Write("Levels/Level_1.json", R"({"start": 4})");
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(cache.cachedCount(), 1u);  // Level_2 went, Level_1 is held
  // Still 3 although the file now says 4: the held document stayed cached through the unload.
  EXPECT_EQ((*Resources::Load("Levels/Level_1"))["start"], 3);

  one.reset();
  // Level_1 alone is left to release, as Level_2 went in the earlier unload.
  EXPECT_EQ(cache.UnloadUnused(), 1u);
  EXPECT_EQ((*Resources::Load("Levels/Level_1"))["start"], 4);  // read again after release
}

TEST_F(AssetsFixture, BrokenContentThrowsNamingTheFile) {
  World w(Config());
  struct Case {
    const char* path;
    // A path refused for its form is reported as given; one that passes is reported with .json
    // added.
    const char* fileFragment;
    const char* what;
  };
  const Case cases[] = {
      {"Levels/Level_3", "Levels/Level_3.json", "expected a readable JSON file"},
      {"Levels/Level_9", "Levels/Level_9.json", "expected a readable JSON file"},  // only the .json is read
      {"park", "park.json", "expected valid JSON"},
      {"../outside", "../outside", "expected a relative path"},
      {"/etc/passwd", "/etc/passwd", "expected a relative path"},
      {"Levels//Level_1", "Levels//Level_1", "expected a relative path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      Resources::Load(c.path);
      // Reached only if Load did not throw; the failure is non-fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
      EXPECT_NE(e.file().find(c.fileFragment), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  // A failed load must leave no entry behind, not even for park.json, which was found but did not
  // parse.
  EXPECT_EQ(w.Get<ResourceCache>().cachedCount(), 0u);
}

// The build tree is laid out as an install: the programs (this test too) find assets/ beside them.
TEST(Resources, EmptyAssetsDirIsTheShippedOneBesideTheProgram) {
  // No config here, so the directory is the default one.
  World w;
  EXPECT_EQ(w.Get<ResourceCache>().assetsDir(), ProgramDir() + "/assets");
  EXPECT_TRUE(fs::exists(w.Get<ResourceCache>().assetsDir() + "/park.json"));
}
