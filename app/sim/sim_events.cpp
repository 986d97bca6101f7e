// `raise EVENT [ARG...]`: raises any hub event whose payload can be written in a script (nothing, bools,
// ints, enumeration values by name). Object payloads are refused.
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "core/enums.h"
#include "core/events_manager.h"
#include "simulator.h"

namespace sim {

namespace {

using Scripts::Helpers::Enum::EnumFromName;
using Scripts::Helpers::Enum::EnumInfo;
using Scripts::Helpers::Enum::NamedEnum;

// The default for a payload type is unsupported. A specialisation that sets supported to true must
// also give Parse and Describe, since MakeRaise uses them for the types it accepts.
template <class A>
struct ArgParser {
  static constexpr bool supported = false;
};

template <>
struct ArgParser<bool> {
  static constexpr bool supported = true;
  static bool Parse(std::string_view t, bool& out) { return ParseBool(t, out); }
  static std::string Describe() { return "true or false"; }
};

template <>
struct ArgParser<int> {
  static constexpr bool supported = true;
  static bool Parse(std::string_view t, int& out) { return ParseInt(t, out); }
  static std::string Describe() { return "a whole number"; }
};

// One specialisation serves each enumeration that satisfies NamedEnum, so a newly named
// enumeration needs no parser here.
template <NamedEnum E>
struct ArgParser<E> {
  static constexpr bool supported = true;
  // An unknown name leaves out untouched and returns false.
  static bool Parse(std::string_view t, E& out) {
    auto v = EnumFromName<E>(t);
    if (v) out = *v;
    return v.has_value();
  }
  // Builds the type name followed by its values, in the form "Type (A, B)", so the error message
  // lists what a script may write.
  static std::string Describe() {
    std::string s = std::string(EnumInfo<E>::type) + " (";
    for (size_t i = 0; i < EnumInfo<E>::names.size(); ++i)
      s += (i ? ", " : "") + std::string(EnumInfo<E>::names[i]);
    return s + ")";
  }
};

// Joins the descriptions in payload order: a bool and an int give "true or false then a whole
// number".
template <class... A>
std::string DescribeArgs() {
  if constexpr (sizeof...(A) == 0) {
    return "no argument";
  } else {
    std::string s;
    ((s += (s.empty() ? "" : " then ") + ArgParser<A>::Describe()), ...);
    return s;
  }
}

using RaiseFn = std::function<Status(Simulator&, const Args&)>;

// Parses args[I] into the tuple's element I, from left to right, and stops parsing at the first
// failure. The caller must have matched the argument count already, because args is indexed
// without a check.
template <class... A, size_t... I>
bool ParseAll(const Args& args, std::tuple<A...>& values, std::index_sequence<I...>) {
  bool ok = true;
  ((ok = ok && ArgParser<A>::Parse(args[I], std::get<I>(values))), ...);
  return ok;
}

// Chooses the handler at compile time. The fold over an empty pack is true, so an event with no
// payload can be raised. The handler keeps a reference to the event, which must outlive it.
template <class... A>
RaiseFn MakeRaise(platform::Event<A...>& event) {
  if constexpr ((ArgParser<A>::supported && ...)) {
    return [&event](Simulator& s, const Args& args) {
      std::tuple<A...> values;
      // The count is tested first, which keeps ParseAll from indexing past the arguments. Nothing
      // is raised unless every argument parses.
      if (args.size() != sizeof...(A) || !ParseAll(args, values, std::index_sequence_for<A...>{}))
        return s.Fail("raise", std::string(event.name()) + ": expected " + DescribeArgs<A...>());
      std::apply([&event](auto&... v) { event.Raise(v...); }, values);
      return Status::Ok;
    };
  } else {
    // Such events still get an entry, so raising one explains the refusal instead of reporting an
    // unknown event.
    return [&event](Simulator& s, const Args&) {
      return s.Fail("raise",
                    std::string(event.name()) +
                        ": its payload is an object reference, which a script cannot give; expected an "
                        "event whose payload is nothing, a bool, an int or enumeration values");
    };
  }
}

}  // namespace

// The table is shared because the command's handler outlives this function; the captured pointer
// keeps it alive. The std::less<> comparator lets find compare keys with the argument's own type.
void RegisterEventCommands(Simulator& sim) {
  auto table = std::make_shared<std::map<std::string, RaiseFn, std::less<>>>();
  Scripts::Managers::EventsManager::ForEachEvent(
      [&](auto& event) { (*table)[event.name()] = MakeRaise(event); });
  sim.AddCommand({"raise", "raise EVENT [ARG]  raise a hub event (enumeration values by name)",
                  [table](Simulator& s, const Args& a) {
                    if (a.empty()) return s.Fail("raise", "expected an event name");
                    auto it = table->find(a[0]);
                    if (it == table->end())
                      return s.Fail("raise",
                                    "unknown event '" + std::string(a[0]) + "'; expected a hub event name");
                    // Drops the event name, so the handler sees only the payload arguments.
                    return it->second(s, Args(a.begin() + 1, a.end()));
                  }});
}

}  // namespace sim
