// HTTP servers on 127.0.0.1 at a free port for the tests of the network code, each running on its
// own thread for as long as the object lives.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

namespace tavu::test {

// Serves the routes that `routes` sets up on the server.
class LocalHttpServer {
 public:
  explicit LocalHttpServer(const std::function<void(httplib::Server&)>& routes);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // "http://127.0.0.1:PORT", no trailing "/".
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

 private:
  int socket_ = -1;
  std::string root_;
};

}  // namespace tavu::test
