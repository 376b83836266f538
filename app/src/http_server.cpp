/*
 * Accepts connections in an endless loop and answers one request on each, in a detached thread of
 * its own. respond reads the request head, looks the path up among the embedded assets, writes the
 * answer and leaves the socket to be closed by the thread. A count guarded by a mutex limits how
 * many threads run at once. The threads refer to the mutex, condition and count on serve_http's
 * stack, which holds only because the loop never returns.
 */
#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <cstring>
#include <span>
#include <string>
#include <thread>

#include "document.h"
#include "assets.h"
#include "configuration.h"

namespace veltano {
namespace {

// A connection must deliver its request head within this time, and at most this many are served
// at once; further ones wait in the listen queue. Idle or slow clients cannot pile up threads.
constexpr auto request_time_limit = std::chrono::seconds(5);
constexpr int max_connections = 32;

// Waits for the next bytes until `deadline`; nothing on time-out, end or error.
ssize_t receive_before(int client, char* buffer, std::size_t size, std::chrono::steady_clock::time_point deadline) {
  // The deadline is fixed for the whole request, so a client that sends one byte at a time does
  // not gain time with each.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return -1;
  pollfd readable{client, POLLIN, 0};
  if (::poll(&readable, 1, static_cast<int>(left.count())) != 1) return -1;
  return ::recv(client, buffer, size, 0);
}

void respond(int client) {
  // Writes to a client that stopped reading give up too.
  const timeval send_limit{std::chrono::seconds(request_time_limit).count(), 0};
  ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &send_limit, sizeof send_limit);
  const auto deadline = std::chrono::steady_clock::now() + request_time_limit;
  std::string request;
  char buffer[4096];
  // The whole text is searched each time because the blank line may be split between two reads.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    ssize_t got = receive_before(client, buffer, sizeof buffer, deadline);
    if (got <= 0) return;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  auto line_end = request.find("\r\n");
  std::string line = request.substr(0, line_end);
  // For "GET /index.html HTTP/1.1" the spaces are at 3 and 15, so the target is the 11 characters
  // from position 4.
  auto first = line.find(' ');
  auto second = line.find(' ', first + 1);
  if (first == std::string::npos || second == std::string::npos) return;
  std::string method = line.substr(0, first);
  std::string path = assets::asset_path(line.substr(first + 1, second - first - 1));

  const assets::Asset* asset = (method == "GET" || method == "HEAD") ? assets::interface_assets.find(path) : nullptr;
  std::string head;
  std::vector<unsigned char> body;
  if (asset) {
    // HEAD loads the asset too, since Content-Length must be the size a GET would send.
    body = assets::interface_assets.load(*asset);
    head = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(asset->mime) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  } else {
    head = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n";
  }
  head += "Content-Security-Policy: " + std::string(configuration::content_security_policy) +
          "\r\nX-Content-Type-Options: nosniff\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  // An exception that left the thread would end the process. A send that exceeds the time limit
  // ends up here as well.
  try {
    document::write_all(client, std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()));
    if (method != "HEAD") document::write_all(client, body);
  } catch (const std::system_error&) {
    // The browser went away; nothing to tell it.
  }
}

}  // namespace

int serve_http(std::uint16_t port) {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 64) != 0) {
    std::fprintf(stderr, "Veltano: cannot listen on 127.0.0.1:%u: %s\n", port, std::strerror(errno));
    return 1;
  }
  // With port 0 the system chose the port, so the real one is read back for the message.
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::printf("Veltano is served at http://127.0.0.1:%u/\n", ntohs(address.sin_port));
  std::fflush(stdout);
  std::mutex mutex;
  std::condition_variable freed;
  int connections = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex);
      // Waiting before accept keeps extra clients in the listen queue. Only this thread raises the
      // count, so it cannot grow between this check and the increment.
      freed.wait(lock, [&] { return connections < max_connections; });
    }
    int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    {
      std::lock_guard lock(mutex);
      ++connections;
    }
    const auto release = [&mutex, &freed, &connections] {
      std::lock_guard lock(mutex);
      --connections;
      freed.notify_one();
    };
    try {
      std::thread([client, release] {
        respond(client);
        ::close(client);
        release();
      }).detach();
    } catch (const std::system_error&) {
      ::close(client);  // no thread to spare: the browser retries
      // The thread that would have given the place back never started.
      release();
    }
  }
}

}  // namespace veltano
