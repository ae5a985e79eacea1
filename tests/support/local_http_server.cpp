#include "tests/support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tavu::test {

namespace {

std::string root_at(const std::string& host, int port) {
  return "http://" + host + ":" + std::to_string(port);
}

}  // namespace

LocalHttpServer::LocalHttpServer(const std::function<void(httplib::Server&)>& routes,
                                 const std::string& host) {
  routes(server_);
  // Bound and listening on return, so requests made at once wait in the queue for the thread.
  const int port = server_.bind_to_any_port(host);
  if (port <= 0) throw std::runtime_error("no free port for the test server");
  root_ = root_at(host, port);
  // The thread uses this object's server_, so the destructor must join it before the members are
  // destroyed.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() does nothing until the loop runs: wait for it, so the destructor always ends it.
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer() {
  server_.stop();
  thread_.join();
}

SilentServer::SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* any = reinterpret_cast<sockaddr*>(&address);
  // sin_port stays zero, so bind takes a free port; getsockname then writes the bound address back
  // into `address`, port included.
  if (socket_ < 0 || ::bind(socket_, any, length) != 0 || ::listen(socket_, 8) != 0 ||
      ::getsockname(socket_, any, &length) != 0) {
    throw std::runtime_error("no socket for the silent server");
  }
  root_ = root_at("127.0.0.1", ntohs(address.sin_port));
}

SilentServer::~SilentServer() {
  for (const int connection : accepted_) ::close(connection);
  ::close(socket_);
}

int SilentServer::connections(std::chrono::milliseconds wait) {
  pollfd waiting{socket_, POLLIN, 0};
  // Only a call that finds nothing accepted yet blocks, for up to `wait`; later calls just take in
  // what has arrived since.
  if (accepted_.empty()) ::poll(&waiting, 1, static_cast<int>(wait.count()));
  waiting.revents = 0;
  // Takes in every connection already queued, with no further waiting.
  while (::poll(&waiting, 1, 0) == 1) {
    const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) break;
    accepted_.push_back(connection);
  }
  return static_cast<int>(accepted_.size());
}

}  // namespace tavu::test
