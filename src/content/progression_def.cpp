#include "content/progression_def.h"

#include "content/park_def.h"
#include "content/reader.h"

namespace content {

namespace {

template <class E>
std::vector<std::string_view> Names() {
  const auto& names = Scripts::Helpers::Enum::EnumInfo<E>::names;
  return {names.begin(), names.end()};
}

XpDef ReadXp(const Reader& r) {
  XpDef d;
  d.xpOffsetPerRank = r.Int("xpOffsetPerRank", 1, 1'000'000);
  d.openingDelay = r.Float("openingDelay", d.openingDelay, 0.01f, 10.0f);
  Reader cycle = r.At("upgradesToGive");
  if (cycle.Size() == 0) cycle.Fail("expected at least one upgrade");
  d.upgradesToGive.clear();
  const auto names = Names<Scripts::XpUpgradeType>();
  for (size_t i = 0; i < cycle.Size(); ++i)
    d.upgradesToGive.push_back(static_cast<Scripts::XpUpgradeType>(cycle.At(i).AsChoice(names)));
  r.Done();
  return d;
}

}  // namespace

void ParseProgression(const Reader& doc, ParkDef& park) {
  auto section = doc.Find("progression");
  if (!section) return;
  if (auto xp = section->Find("xp")) park.progression.xp = ReadXp(*xp);
  section->Done();
}

}  // namespace content
