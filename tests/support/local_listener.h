// local_listener.h — a TCP listener on 127.0.0.1 that a test starts, stops and can make slow, for the
// reachability probe and the connectivity watch. Never any other address.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace test_support {

class LocalListener {
 public:
  // backlog 0 holds one unaccepted connection, so FillAcceptQueue can make the port unanswering; the default
  // holds every probe a test makes (nothing is ever accepted).
  explicit LocalListener(int backlog = 64) : backlog_(backlog) { Start(); }
  ~LocalListener() {
    Stop();
    for (int c : clients_) ::close(c);
  }
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  // Connections nobody accepts fill the queue; further connects get no answer until their timeout.
  void FillAcceptQueue() {
    for (int i = 0; i < 4; ++i) {
      int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in sa{};
      sa.sin_family = AF_INET;
      sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      sa.sin_port = htons(port_);
      ::connect(c, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
      clients_.push_back(c);
    }
    usleep(50000);
  }

  // Listens (again, on the same port after a Stop).
  void Start() {
    if (fd_ >= 0) return;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(port_);  // 0 the first time: any free port
    ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    ::listen(fd_, backlog_);
  }

  // The port refuses from now on.
  void Stop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int backlog_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::vector<int> clients_;
};

}  // namespace test_support
