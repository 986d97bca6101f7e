// event.h — class-wide event lists whose storage lives in the current world.
//
// `static Event<GameState> OnChangeGameState{"OnChangeGameState"};` declares one event. The object itself is
// only a key: its list of callbacks belongs to the world current on the thread, so two worlds on two threads
// never share listeners. Who calls it: the event hub (src/core/events_manager.h) and its listeners, which
// follow one convention — add in OnEnable, remove the equal pair in OnDisable:
//
//   EventsManager::OnCashUpdated.Add(this, &OnBoardingManager::CheckCashForUnlock);     // OnEnable
//   EventsManager::OnCashUpdated.Remove(this, &OnBoardingManager::CheckCashForUnlock);  // OnDisable
//   EventsManager::OnCashUpdated.Raise();
//
// Sections: 1. Event<Args...>  2. EventLists (the per-world storage and the teardown check)  3. details.
//
// Semantics:
//   - A callback is (owner, handler); two are equal when both are the same. Add appends (a pair added twice
//     runs twice per raise); Remove takes away the most recently added equal entry, or does nothing.
//   - Add and Remove replace the list as a whole, so a raise keeps iterating the list it started with: a
//     handler that adds or removes callbacks changes only later raises.
//   - Raise calls every callback synchronously, in order of addition. With no callbacks it does nothing.
//     It allocates nothing.
//   - A callback whose owner is a scene object (Node, Component) that has been freed is skipped, never called
//     with a dangling owner. Leaks are still bugs: EventLists::NonEmpty() names every list that holds
//     callbacks, and the test fixture asserts it is empty when a world is torn down.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene.h"

namespace platform {

namespace detail {

// Room for a member-function pointer (two words on the Itanium ABI) or a free-function pointer.
using HandlerBytes = std::array<unsigned char, 2 * sizeof(void*)>;

template <class F>
HandlerBytes ToBytes(F f) {
  static_assert(sizeof(F) <= sizeof(HandlerBytes), "handler pointer does not fit");
  HandlerBytes b{};
  std::memcpy(b.data(), &f, sizeof(F));
  return b;
}

template <class F>
F FromBytes(const HandlerBytes& b) {
  F f;
  std::memcpy(&f, b.data(), sizeof(F));
  return f;
}

class EventListBase {
 public:
  explicit EventListBase(const char* name) : name_(name) {}
  virtual ~EventListBase() = default;
  virtual size_t size() const = 0;
  const char* name() const { return name_; }

 private:
  const char* name_;
};

uint32_t NextEventIndex();

}  // namespace detail

// ---------------------------------------------------------------------------------------------------------
// 2. EventLists — one per world
// ---------------------------------------------------------------------------------------------------------

class EventLists {
 public:
  explicit EventLists(World&) {}

  struct Leak {
    std::string name;  ///< the event's name
    size_t count;      ///< callbacks still in its list [Limit: >= 1]
  };
  // Every list that still holds callbacks.
  std::vector<Leak> NonEmpty() const;

  template <class L>
  L& List(uint32_t index, const char* name) {
    if (index >= lists_.size()) lists_.resize(index + 1);
    if (!lists_[index]) lists_[index] = std::make_unique<L>(name);
    return static_cast<L&>(*lists_[index]);
  }
  template <class L>
  const L* Find(uint32_t index) const {
    return index < lists_.size() ? static_cast<const L*>(lists_[index].get()) : nullptr;
  }

 private:
  std::vector<std::unique_ptr<detail::EventListBase>> lists_;  // by event index
};

// ---------------------------------------------------------------------------------------------------------
// 1. Event<Args...>
// ---------------------------------------------------------------------------------------------------------

template <class... Args>
class Event {
 public:
  explicit Event(const char* name = "event") : name_(name), index_(detail::NextEventIndex()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A member handler bound to its owner: `Add(this, &Listener::Handler)`.
  template <class T, class U>
  requires std::is_base_of_v<U, T>
  void Add(T* owner, void (U::*handler)(Args...)) {
    Callback c = MakeMember(owner, handler);
    if constexpr (std::is_base_of_v<Object, T>) c.ownerAlive = owner->liveness();
    Append(std::move(c));
  }
  template <class T, class U>
  requires std::is_base_of_v<U, T>
  void Remove(T* owner, void (U::*handler)(Args...)) {
    Erase(MakeMember(owner, handler));  // compares addresses only: safe with an owner already freed
  }

  // A free function under an explicit owner key.
  void Add(const void* ownerKey, void (*fn)(Args...)) { Append(MakeFree(ownerKey, fn)); }
  void Remove(const void* ownerKey, void (*fn)(Args...)) { Erase(MakeFree(ownerKey, fn)); }

  // Any callable under an explicit (owner, handler) key pair; equality is by the two keys only.
  void Add(const void* ownerKey, const void* handlerKey, std::function<void(Args...)> fn) {
    Callback c = MakeKeyed(ownerKey, handlerKey);
    c.fn = std::make_shared<const std::function<void(Args...)>>(std::move(fn));
    Append(std::move(c));
  }
  void Remove(const void* ownerKey, const void* handlerKey) { Erase(MakeKeyed(ownerKey, handlerKey)); }

  void Raise(Args... args) const {
    const List* list = World::Current().Get<EventLists>().template Find<List>(index_);
    if (!list || !list->callbacks) return;
    // Holding the snapshot keeps it alive even if a handler replaces the list.
    std::shared_ptr<const std::vector<Callback>> snapshot = list->callbacks;
    for (const Callback& c : *snapshot) {
      if (c.ownerAlive && !c.ownerAlive->alive) continue;
      c.invoke(c, args...);
    }
  }

  // Callbacks in the current world's list.
  size_t Count() const {
    const List* list = World::Current().Get<EventLists>().template Find<List>(index_);
    return list ? list->size() : 0;
  }
  const char* name() const { return name_; }

  // ---- details ----
  struct Callback {
    void* owner = nullptr;
    void (*invoke)(const Callback&, Args...) = nullptr;
    detail::HandlerBytes handler{};                          // member/free function pointer, or the key
    std::shared_ptr<const detail::Liveness> ownerAlive;      // set when the owner is a scene object
    std::shared_ptr<const std::function<void(Args...)>> fn;  // keyed callables only

    bool operator==(const Callback& o) const {
      return owner == o.owner && invoke == o.invoke && handler == o.handler;
    }
  };

 private:
  class List : public detail::EventListBase {
   public:
    using detail::EventListBase::EventListBase;
    size_t size() const override { return callbacks ? callbacks->size() : 0; }
    std::shared_ptr<const std::vector<Callback>> callbacks;
  };

  template <class U>
  static void InvokeMember(const Callback& c, Args... args) {
    auto m = detail::FromBytes<void (U::*)(Args...)>(c.handler);
    (static_cast<U*>(c.owner)->*m)(args...);
  }
  static void InvokeFree(const Callback& c, Args... args) {
    detail::FromBytes<void (*)(Args...)>(c.handler)(args...);
  }
  static void InvokeKeyed(const Callback& c, Args... args) { (*c.fn)(args...); }

  template <class T, class U>
  static Callback MakeMember(T* owner, void (U::*handler)(Args...)) {
    Callback c;
    U* base = owner;
    c.owner = static_cast<void*>(base);
    c.invoke = &InvokeMember<U>;
    c.handler = detail::ToBytes(handler);
    return c;
  }
  static Callback MakeFree(const void* ownerKey, void (*fn)(Args...)) {
    Callback c;
    c.owner = const_cast<void*>(ownerKey);
    c.invoke = &InvokeFree;
    c.handler = detail::ToBytes(fn);
    return c;
  }
  static Callback MakeKeyed(const void* ownerKey, const void* handlerKey) {
    Callback c;
    c.owner = const_cast<void*>(ownerKey);
    c.invoke = &InvokeKeyed;
    c.handler = detail::ToBytes(handlerKey);
    return c;
  }

  List& MyList() const { return World::Current().Get<EventLists>().template List<List>(index_, name_); }

  void Append(Callback c) {
    List& list = MyList();
    auto next = list.callbacks ? std::make_shared<std::vector<Callback>>(*list.callbacks)
                               : std::make_shared<std::vector<Callback>>();
    next->push_back(std::move(c));
    list.callbacks = std::move(next);
  }

  void Erase(const Callback& c) {
    List& list = MyList();
    if (!list.callbacks) return;
    const auto& cur = *list.callbacks;
    for (size_t i = cur.size(); i-- > 0;) {
      if (!(cur[i] == c)) continue;
      auto next = std::make_shared<std::vector<Callback>>();
      next->reserve(cur.size() - 1);
      for (size_t j = 0; j < cur.size(); ++j)
        if (j != i) next->push_back(cur[j]);
      list.callbacks = std::move(next);
      return;
    }
  }

  const char* name_;
  uint32_t index_;
};

}  // namespace platform
