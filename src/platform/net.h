// net.h — network reachability: a probe that runs on a worker thread and never blocks the frame.
//
// Who calls it: the connectivity watch (services/check_internet.h), which starts a probe and reads its
// answer at a fixed point of a later frame; tests against a listener of their own on 127.0.0.1.
//
// The target is a setting (ProbeTarget):
//   - Interfaces: reachable when any interface other than loopback is up (no server is contacted);
//   - Tcp: reachable when a TCP connection to a numeric IPv4 address and port opens within the timeout
//     (no name lookup, which could block past it);
//   - Fixed: a given answer (the simulator's scripted network, the web build, which has no interfaces).
//
// Determinism: Start hands the question to the worker; Take, called at the frame the caller chose, waits
// for the answer (at most the timeout of wall time, and only where frames run faster than real time, as in
// the simulator). So the frame in which an answer is seen depends on the frame count alone.
//
// The worker is started with the first probe and joined when the probe object is destroyed. The web build
// has one thread: there a probe answers at once (online, or the Fixed answer).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

struct ProbeTarget {
  enum class Kind { Interfaces, Tcp, Fixed };
  Kind kind = Kind::Interfaces;
  uint32_t ipv4 = 0;  ///< host byte order (Tcp)
  uint16_t port = 0;  ///< (Tcp)
  bool fixed = true;  ///< the answer (Fixed)

  // "interfaces", "up", "down", or "A.B.C.D:PORT". nullopt for anything else (a host name included).
  static std::optional<ProbeTarget> Parse(std::string_view text);
};

class ReachabilityProbe {
 public:
  ReachabilityProbe() = default;
  ~ReachabilityProbe();
  ReachabilityProbe(const ReachabilityProbe&) = delete;
  ReachabilityProbe& operator=(const ReachabilityProbe&) = delete;

  // Starts one probe (a probe still running is answered first). timeoutSeconds [Limit: > 0].
  void Start(const ProbeTarget& target, float timeoutSeconds);
  bool started() const { return pending_; }

  // The answer of the probe started last; waits for it if needed. False when none was started.
  bool Take();

  // Synchronous probe (the worker's own step), for tools and tests.
  static bool ProbeNow(const ProbeTarget& target, float timeoutSeconds);

 private:
  void Run();

  std::mutex mu_;
  std::condition_variable cv_;
  std::thread worker_;
  bool stop_ = false;
  bool hasJob_ = false;
  bool hasAnswer_ = false;
  bool answer_ = false;
  bool pending_ = false;  // main thread: Start called, Take not yet
  ProbeTarget job_;
  float timeout_ = 1.0f;
};

}  // namespace platform
