/*
 * Reads the tuning documents into plain records, checking ranges as it goes. Each reader wraps its
 * JSON document in a Reader, pulls the fields with their limits, calls Done and returns the record
 * by value. Some limits depend on values read earlier, so the order of reads matters there.
 * LoadAsset supplies the document and the file name that the readers take.
 */
#include "content/tuning.h"

#include <algorithm>
#include <filesystem>

#include "content/reader.h"
#include "content/sound_bank.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace content {

using Scripts::Scriptables::Data::CashOffsetData;
using Scripts::Scriptables::Data::PlayerSpeedData;

namespace {
constexpr float kMaxSpeed = 100.0f;   // units per second
constexpr float kMaxTurn = 10000.0f;  // degrees per second
}  // namespace

// The lower bound of 0.01 refuses a zero or negative speed, so no mode of movement can be
// configured to stand still.
PlayerSpeedData ReadPlayerSpeedData(const nlohmann::json& document, const std::string& file) {
  Reader r(document, file);
  PlayerSpeedData d;
  d.moveSpeedNormal = r.Float("moveSpeedNormal", 0.01f, kMaxSpeed);
  d.turnSpeedNormal = r.Float("turnSpeedNormal", 0.01f, kMaxTurn);
  d.moveSpeedChopper = r.Float("moveSpeedChopper", 0.01f, kMaxSpeed);
  d.turnSpeedChopper = r.Float("turnSpeedChopper", 0.01f, kMaxTurn);
  d.moveSpeedBoard = r.Float("moveSpeedBoard", 0.01f, kMaxSpeed);
  d.turnSpeedBoard = r.Float("turnSpeedBoard", 0.01f, kMaxTurn);
  d.moveSpeedCycle = r.Float("moveSpeedCycle", 0.01f, kMaxSpeed);
  d.turnSpeedCycle = r.Float("turnSpeedCycle", 0.01f, kMaxTurn);
  r.Done();
  return d;
}

CashOffsetData ReadCashOffsetData(const nlohmann::json& document, const std::string& file) {
  Reader r(document, file);
  CashOffsetData d;
  d.yOffset = r.Float("yOffset", 0.001f, 10.0f);
  d.xOffset = r.Float("xOffset", 0.001f, 10.0f);
  d.zOffset = r.Float("zOffset", 0.001f, 10.0f);
  d.maxXVal = r.Float("maxXVal", 0.001f, 100.0f);
  d.maxZVal = r.Float("maxZVal", 0.001f, 100.0f);
  r.Done();
  return d;
}

// Builds the reward table in document order and refuses an empty one.
Scripts::Scriptables::Data::RewardData ReadRewardData(const nlohmann::json& document,
                                                      const std::string& file) {
  Reader r(document, file);
  Reader sheets = r.At("rewardSheets");
  if (sheets.Size() == 0) sheets.Fail("expected at least one sheet");
  Scripts::Scriptables::Data::RewardData data;
  auto& out = data.rewardSheets;
  for (size_t i = 0; i < sheets.Size(); ++i) {
    Reader s = sheets.At(i);
    Scripts::Scriptables::Data::RewardSheet d;
    d.levelRequired = s.Int("levelRequired", 0, 10'000);
    // `out.back()` is the previous sheet, so comparing neighbours is enough to keep the whole
    // table ascending. Equal levels pass: 5, 5, 8 is accepted, while 5, 3 fails at the second
    // sheet.
    if (!out.empty() && d.levelRequired < out.back().levelRequired)
      s.At("levelRequired")
          .Fail("expected levels in ascending order (at least " + std::to_string(out.back().levelRequired) +
                ")");
    d.rewardAmount = s.Int("rewardAmount", 0, 100'000'000);
    s.Done();
    out.push_back(d);
  }
  r.Done();
  return data;
}

PlayerStackTuning ReadPlayerStackTuning(const nlohmann::json& document, const std::string& file) {
  Reader r(document, file);
  PlayerStackTuning t;
  // Read before stackData, whose stackCount is capped by it.
  t.stackLimit = r.Int("stackLimit", 1, 100'000);
  t.yOffset = r.Float("yOffset", 0.001f, 10.0f);
  t.smoothTimeNormal = r.Float("smoothTimeNormal", 0.0001f, 10.0f);
  t.smoothInStart = r.Float("smoothInStart", 0.0001f, 10.0f);
  t.tweenDelay = r.Float("tweenDelay", 0.01f, 10.0f);
  t.jumpPower = r.Float("jumpPower", 0.0f, 100.0f);
  t.stackFollowSpeed = r.Float("stackFollowSpeed", 0.01f, 1000.0f);
  // Optional: without it both counts keep the struct's 0. With a stackLimit of 500, a stackCount
  // of 501 is refused.
  if (auto data = r.Find("stackData")) {
    t.stackCount = data->Int("stackCount", 0, t.stackLimit);
    t.totalCounter = data->Int("totalCounter", 0, 100'000'000);
    data->Done();
  }
  t.pickRadius = r.Float("pickRadius", 0.01f, 100.0f);
  t.radiusIncrementPercent = r.Float("radiusIncrementPercent", 0.0f, 1000.0f);
  // The configured radius is the lower bound, so pickRadius has to be read first. With a
  // pickRadius of 1.2, a maxRadius of 1.0 is refused and 1.2 leaves no room for growth.
  t.maxRadius = r.Float("maxRadius", t.pickRadius, 100.0f);
  r.Done();
  return t;
}

// The list is built once, on the first call, and its views point at string literals, so the
// returned reference and the names stay valid until the program's static objects are destroyed. A
// name added here makes ReadSounds demand an entry for it.
const std::vector<std::string_view>& RequiredSoundNames() {
  static const std::vector<std::string_view> names = {
      "BG-Park", "BG-Train", "Arrival",  "Btn",     "SmallDamage", "BigDamage", "CheckIn", "Hit",
      "PopIn",   "PopOut",   "WallDrop", "BlowAir", "GiftOpen",    "Serve",     "Happy"};
  return names;
}

// Checks each entry on its own first, then the table as a whole against RequiredSoundNames.
std::vector<SoundDef> ReadSounds(const nlohmann::json& document, const std::string& file) {
  Reader r(document, file);
  Reader sounds = r.At("sounds");
  const auto bank = GameClipRecipes();
  std::vector<SoundDef> out;
  for (size_t i = 0; i < sounds.Size(); ++i) {
    Reader s = sounds.At(i);
    SoundDef d;
    d.name = s.String("name");
    // The entry is not in `out` yet, so it is compared only with earlier ones, and the error lands
    // on the later duplicate.
    for (auto& o : out)
      if (o.name == d.name) s.At("name").Fail("expected a sound name not used by another entry");
    Reader clips = s.At("clip");
    if (clips.Size() == 0) clips.Fail("expected at least one clip name");
    for (size_t c = 0; c < clips.Size(); ++c) {
      std::string clip = clips.At(c).AsString();
      // Matching is by exact name, so a difference in letter case is refused too.
      if (std::none_of(bank.begin(), bank.end(),
                       [&](const platform::ClipRecipe& r) { return r.name == clip; }))
        clips.At(c).Fail("expected a clip of the clip bank");
      d.clips.push_back(std::move(clip));
    }
    d.volume = s.Float("volume", 0.5f, 0.0f, 1.0f);
    d.pitch = s.Float("pitch", 1.0f, 0.01f, 10.0f);
    d.loop = s.Bool("loop", false);
    d.useRandomClip = s.Bool("useRandomClip", false);
    s.Done();
    out.push_back(std::move(d));
  }
  // Runs after the loop because a required sound may stand anywhere in the table. An empty table
  // gets through the loop and fails here on "BG-Park". The error is put on the table, as there is
  // no entry to point at.
  for (auto name : RequiredSoundNames())
    if (std::none_of(out.begin(), out.end(), [name](const SoundDef& d) { return d.name == name; }))
      sounds.Fail("expected an entry named \"" + std::string(name) + "\" (the game plays it)");
  r.Done();
  return out;
}

// Needs a current World, whose ResourceCache does the loading.
Asset LoadAsset(std::string_view path) {
  auto& cache = platform::World::Current().Get<platform::ResourceCache>();
  Asset a;
  // Only for error messages: the cache is given the bare path, while `file` adds the assets folder
  // and the extension.
  a.file = (std::filesystem::path(cache.assetsDir()) /
            (std::string(path) + std::string(platform::ResourceCache::kExtension)))
               .string();
  a.doc = cache.Load(path);
  return a;
}

}  // namespace content
