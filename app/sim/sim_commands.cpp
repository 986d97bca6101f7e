// The simulator's core commands: frames, preferences, restart and dump.
#include <cmath>
#include <ostream>
#include <string>

#include "platform/compat.h"
#include "platform/prefs.h"
#include "simulator.h"

namespace sim {

namespace {

constexpr double kFramesPerSecond = 60.0;
constexpr uint64_t kMaxFrames = 100'000'000;  // about 19 simulated days; guards against a typo

// Gives the shortest decimal text that reads back as the same float, so 0.1f prints as 0.1 and not
// as its longer double expansion. The text ends at end, as to_chars writes no terminator.
std::string FloatText(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

// Zero frames is accepted. The range is checked before the first frame runs, so a refused count
// leaves the world where it was.
Status Step(Simulator& s, const Args& a) {
  uint64_t frames = 0;
  if (a.size() != 1 || !ParseUint64(a[0], frames) || frames > kMaxFrames)
    return s.Fail("step", "expected one whole number of frames, 0 to " + std::to_string(kMaxFrames));
  s.Step(frames);
  return Status::Ok;
}

// Converts seconds to the nearest whole frame: 0.02 s is 1.2 frames and runs 1, 0.03 s is 1.8 and
// runs 2, and 0.005 s is 0.3 and runs none. The product is computed in double and checked against
// the frame limit first, which keeps the rounding and the cast in range.
Status Wait(Simulator& s, const Args& a) {
  float seconds = 0.0f;
  if (a.size() != 1 || !ParseFloat(a[0], seconds) || seconds < 0.0f ||
      seconds * kFramesPerSecond > static_cast<double>(kMaxFrames))
    return s.Fail("wait", "expected one number of seconds >= 0");
  s.Step(static_cast<uint64_t>(std::llround(seconds * kFramesPerSecond)));
  return Status::Ok;
}

// A stored value is either an int or a float. An absent key is no error: it prints null and
// succeeds, so a script can test for it.
Status Get(Simulator& s, const Args& a) {
  if (a.size() != 1) return s.Fail("get", "expected one preference key");
  const platform::PrefsStore::Value* v = s.world().Get<platform::PrefsStore>().Find(a[0]);
  if (!v)
    s.out() << "null\n";
  else if (auto* i = std::get_if<int>(v))
    s.out() << *i << "\n";
  else
    s.out() << FloatText(std::get<float>(*v)) << "\n";
  // Flushed at once, so a program driving the simulator through a pipe gets the answer before it
  // sends its next command.
  s.out().flush();
  return Status::Ok;
}

// The value is parsed before the store is touched, so a bad number leaves the old preference in
// place.
Status SetInt(Simulator& s, const Args& a) {
  int value = 0;
  if (a.size() != 2 || !ParseInt(a[1], value)) return s.Fail("set-int", "expected a key and a whole number");
  s.world().Get<platform::PrefsStore>().SetInt(a[0], value);
  return Status::Ok;
}

Status SetFloat(Simulator& s, const Args& a) {
  float value = 0.0f;
  if (a.size() != 2 || !ParseFloat(a[1], value))
    return s.Fail("set-float", "expected a key and a finite number");
  s.world().Get<platform::PrefsStore>().SetFloat(a[0], value);
  return Status::Ok;
}

Status Restart(Simulator& s, const Args& a) {
  if (!a.empty()) return s.Fail("restart", "expected no argument");
  s.Restart();
  return Status::Ok;
}

Status Dump(Simulator& s, const Args& a) {
  if (!a.empty()) return s.Fail("dump", "expected no argument");
  // An indent of -1 keeps the whole dump on one line. The replace handler swaps invalid UTF-8,
  // which a log line or a name could carry, for the replacement character; the default handler
  // would throw.
  s.out() << s.Dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  s.out().flush();
  return Status::Ok;
}

Status Help(Simulator& s, const Args& a) {
  if (!a.empty()) return s.Fail("help", "expected no argument");
  for (auto& [name, command] : s.commands()) s.out() << command.usage << "\n";
  s.out().flush();
  return Status::Ok;
}

}  // namespace

// The first string is the word a script types and the second is the line `help` prints, padded by
// hand to align the descriptions.
void RegisterCoreCommands(Simulator& sim) {
  sim.AddCommand({"step", "step N            run N frames of 1/60 s", Step});
  sim.AddCommand({"wait", "wait S            run S seconds, rounded to whole frames", Wait});
  sim.AddCommand({"get", "get KEY           print a preference value (null when absent)", Get});
  sim.AddCommand({"set-int", "set-int KEY V     write an integer preference", SetInt});
  sim.AddCommand({"set-float", "set-float KEY V   write a float preference", SetFloat});
  sim.AddCommand({"restart", "restart           end the world as if killed, start again", Restart, true});
  sim.AddCommand({"dump", "dump              print the observable state as one JSON line", Dump});
  sim.AddCommand({"help", "help              list the commands", Help});
}

}  // namespace sim
