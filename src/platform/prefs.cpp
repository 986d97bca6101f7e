#include "platform/prefs.h"

#include "platform/scene.h"

namespace platform {

// In-memory only for now; the SQLite backend persists each set.
class PrefsStore::Backend {};

PrefsStore::PrefsStore(World&) {}
PrefsStore::~PrefsStore() = default;

int PrefsStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return def;
}

void PrefsStore::SetInt(std::string_view key, int v) { Write(key, v); }
void PrefsStore::SetFloat(std::string_view key, float v) { Write(key, v); }
bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::Write(std::string_view key, const Value& v) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), v);
  else
    it->second = v;
}

int PlayerPrefs::GetInt(std::string_view k, int d) { return World::Current().Get<PrefsStore>().GetInt(k, d); }
float PlayerPrefs::GetFloat(std::string_view k, float d) {
  return World::Current().Get<PrefsStore>().GetFloat(k, d);
}
void PlayerPrefs::SetInt(std::string_view k, int v) { World::Current().Get<PrefsStore>().SetInt(k, v); }
void PlayerPrefs::SetFloat(std::string_view k, float v) { World::Current().Get<PrefsStore>().SetFloat(k, v); }
bool PlayerPrefs::HasKey(std::string_view k) { return World::Current().Get<PrefsStore>().HasKey(k); }

}  // namespace platform
