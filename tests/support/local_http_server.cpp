#include "tests/support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tavu::test {

namespace {

std::string root_at(int port) {
  return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace

LocalHttpServer::LocalHttpServer(const std::function<void(httplib::Server&)>& routes) {
  routes(server_);
  // Bound and listening on return, so requests made at once wait in the queue for the thread.
  const int port = server_.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error("no free port for the test server");
  root_ = root_at(port);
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
  if (socket_ < 0 || ::bind(socket_, any, length) != 0 || ::listen(socket_, 8) != 0 ||
      ::getsockname(socket_, any, &length) != 0) {
    throw std::runtime_error("no socket for the silent server");
  }
  root_ = root_at(ntohs(address.sin_port));
}

SilentServer::~SilentServer() {
  ::close(socket_);
}

}  // namespace tavu::test
