// The JACK peer as a program the desktop tests drive over standard input, one command a line:
//   send 90 3c 64     sends the bytes (hex) at the next cycle
//   clock 25 40       sends 25 clock pulses 40 ms apart on the monotonic clock
//   follow 0 10 40    plays along with the clock received: a note-on 0, 10, 40 ms after each of the
//                     next three beats
//   joined            prints "true" once both ports are joined to something (waits up to 5 s)
//   received          prints every message received so far as JSON: [[status, micros, handled], …]
//                     (the frame's time, and when the process thread handled it)
//   sent              the same for every message sent so far, with the time it went out
//   now               prints the server's clock in microseconds (the system's monotonic clock)
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "jack_peer.h"

namespace {

void print(const std::vector<veltano::testing::PeerMessage>& messages) {
  const char* separator = "";
  std::cout << "[";
  for (const auto& message : messages) {
    std::cout << separator << "[" << unsigned(message.bytes.empty() ? 0 : message.bytes[0]) << "," << message.micros << "," << message.handled << "]";
    separator = ",";
  }
  std::cout << "]" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  veltano::testing::JackPeer peer(argc > 1 ? argv[1] : "veltano-peer");
  std::cout << "ready " << peer.output_name() << " " << peer.input_name() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "send") {
      std::vector<std::uint8_t> bytes;
      unsigned value = 0;
      while (words >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
      peer.send(bytes);
      std::cout << "sent" << std::endl;
    } else if (command == "clock") {
      int count = 0, gap = 0;
      words >> count >> gap;
      // Each pulse leaves at the start of the first JACK period after its time.
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(gap * i));
        peer.send({0xF8});
      }
      std::cout << "sent" << std::endl;
    } else if (command == "follow") {
      std::vector<std::uint32_t> delays;
      unsigned ms = 0;
      while (words >> ms) delays.push_back(ms * 1000);
      std::cout << (peer.follow(delays) ? "following" : "too many") << std::endl;
    } else if (command == "joined") {
      std::cout << (peer.wait_connected(true, true, std::chrono::seconds(5)) ? "true" : "false") << std::endl;
    } else if (command == "received") {
      print(peer.received());
    } else if (command == "sent") {
      print(peer.sent());
    } else if (command == "now") {
      std::cout << peer.now() << std::endl;
    }
  }
  return 0;
}
