// HTTP servers on 127.0.0.1 (or another loopback address) at a free port for the tests of the
// network code, each running on its own thread for as long as the object lives.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tavu::test {

// Serves the routes that `routes` sets up on the server.
class LocalHttpServer {
 public:
  explicit LocalHttpServer(const std::function<void(httplib::Server&)>& routes,
                           const std::string& host = "127.0.0.1");
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // "http://HOST:PORT", no trailing "/".
  const std::string& root() const { return root_; }

 private:
  httplib::Server server_;
  std::string root_;
  std::thread thread_;
};

// Accepts connections (the system does, from its listen queue) and never answers.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  const std::string& root() const { return root_; }

  // How many connections have been made to it so far, waiting up to `wait` for the first one.
  int connections(std::chrono::milliseconds wait = {});

 private:
  int socket_ = -1;
  std::string root_;
  std::vector<int> accepted_;  // kept open, never answered
};

}  // namespace tavu::test
