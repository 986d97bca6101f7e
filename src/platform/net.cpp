/*
 * Decides whether the device has a network, by a scripted answer, a look at the interfaces or a
 * TCP connection to a given address. Text is parsed into a target, and the probe runs it on a
 * worker thread started on first use, or answers at once under Emscripten. One job is in flight at
 * a time: Start hands it over under the mutex and Take blocks until its answer is there. The
 * pending flag is touched outside the mutex, so Start and Take belong on the same thread.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <ifaddrs.h>
#endif

#include <cerrno>
#include <charconv>
#include <cmath>

namespace platform {

std::optional<ProbeTarget> ProbeTarget::Parse(std::string_view text) {
  ProbeTarget t;
  if (text == "interfaces") return t;
  if (text == "up" || text == "down") {
    t.kind = Kind::Fixed;
    t.fixed = text == "up";
    return t;
  }
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string host(text.substr(0, colon));
  std::string_view port = text.substr(colon + 1);
  in_addr addr{};
  if (host.empty() || inet_pton(AF_INET, host.c_str(), &addr) != 1) return std::nullopt;
  unsigned p = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
  // The end check refuses trailing characters such as "80x"; port 0 and anything above 65535 are
  // refused too.
  if (ec != std::errc() || end != port.data() + port.size() || p == 0 || p > 65535) return std::nullopt;
  t.kind = Kind::Tcp;
  t.ipv4 = ntohl(addr.s_addr);
  t.port = static_cast<uint16_t>(p);
  return t;
}

namespace {

bool AnyInterfaceUp() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) up = true;
  }
  freeifaddrs(list);
  return up;
#endif
}

bool TcpOpens(uint32_t ipv4, uint16_t port, float timeoutSeconds) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(ipv4);
  bool ok = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
    ok = true;
  } else if (errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    // 0.25 s becomes 250 ms. A negative value is raised to 0 because poll would take it as no time
    // limit.
    int ms = static_cast<int>(std::lround(std::max(0.0f, timeoutSeconds) * 1000.0f));
    if (::poll(&p, 1, ms) == 1) {
      int err = 0;
      socklen_t len = sizeof err;
      // A refused connection also wakes poll, so only SO_ERROR tells whether the connect
      // succeeded.
      ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool ReachabilityProbe::ProbeNow(const ProbeTarget& target, float timeoutSeconds) {
  switch (target.kind) {
    case ProbeTarget::Kind::Interfaces:
      return AnyInterfaceUp();
    case ProbeTarget::Kind::Tcp:
      return TcpOpens(target.ipv4, target.port, timeoutSeconds);
    case ProbeTarget::Kind::Fixed:
      return target.fixed;
  }
  return false;
}

ReachabilityProbe::~ReachabilityProbe() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ReachabilityProbe::Start(const ProbeTarget& target, float timeoutSeconds) {
  // Waits out the earlier job; otherwise its late answer could be taken for the new one's.
  if (pending_) Take();
#ifdef __EMSCRIPTEN__
  // The page has one thread and no sockets of its own: the browser is taken as online unless scripted.
  answer_ = target.kind == ProbeTarget::Kind::Fixed ? target.fixed : true;
  hasAnswer_ = true;
  pending_ = true;
  (void)timeoutSeconds;
#else
  {
    std::lock_guard lock(mu_);
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    job_ = target;
    timeout_ = timeoutSeconds > 0.0f ? timeoutSeconds : 1.0f;
    hasJob_ = true;
    hasAnswer_ = false;
  }
  pending_ = true;
  cv_.notify_all();
#endif
}

bool ReachabilityProbe::Take() {
  if (!pending_) return false;
  pending_ = false;
  std::unique_lock lock(mu_);
  cv_.wait(lock, [this] { return hasAnswer_; });
  return answer_;
}

void ReachabilityProbe::Run() {
  std::unique_lock lock(mu_);
  for (;;) {
    cv_.wait(lock, [this] { return stop_ || hasJob_; });
    if (stop_) return;
    ProbeTarget target = job_;
    float timeout = timeout_;
    hasJob_ = false;
    // Unlocked while probing, so the other methods are not held at the mutex for the whole
    // timeout.
    lock.unlock();
    bool up = ProbeNow(target, timeout);
    lock.lock();
    answer_ = up;
    hasAnswer_ = true;
    cv_.notify_all();
  }
}

}  // namespace platform
