// Feeds arbitrary input to veltano_new and veltano_change, then renders and drains what was
// accepted. The first byte picks how the rest is read: as raw doubles (anything, mostly refused)
// or as small numbers laid out like a packet, so the reader and the renderer are reached deeply.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "veltano/engine.h"
#include "veltano/native_bank.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A value near the interesting ranges, sometimes far outside them.
double number(Bytes& bytes) {
  const uint8_t kind = bytes.next();
  const double small = static_cast<double>(bytes.next()) - 16;
  switch (kind % 8) {
    case 0:
      return small;
    case 1:
      return small * 100 + bytes.next();
    case 2:
      return small / 7;
    case 3:
      return small * 1e9;
    case 4:
      return small * 4294967296.0;
    case 5:
      return small * 1e19;
    default:
      return static_cast<double>(bytes.next());
  }
}

// Songs laid out as packets: indices right, everything else from the input.
std::vector<double> shaped_packet(Bytes& bytes) {
  std::vector<double> values;
  const int songs = 1 + bytes.next() % 3;
  for (int s = 0; s < songs && !bytes.empty(); ++s) {
    values.push_back(bytes.next() / 255.0);
    for (int g = 0; g < 11; ++g) values.push_back(number(bytes));
    const int rows = 1 + bytes.next() % 16;
    values.push_back(bytes.next() % 32 == 0 ? number(bytes) : rows);
    for (int r = 0; r < rows; ++r) {
      values.push_back(r);
      values.push_back(bytes.next() % 52 - 1);
      values.push_back(number(bytes));
      values.push_back(number(bytes));
      values.push_back(number(bytes));
    }
    const int map_rows = bytes.next() % 8;
    values.push_back(number(bytes));
    values.push_back(number(bytes));
    values.push_back(number(bytes));
    values.push_back(map_rows);
    values.push_back(number(bytes));
    for (int j = 0; j < map_rows; ++j) {
      values.push_back(j);
      for (int f = 0; f < 5; ++f) values.push_back(number(bytes));
    }
  }
  return values;
}

std::vector<double> raw_doubles(Bytes& bytes) {
  std::vector<double> values;
  while (!bytes.empty()) {
    uint8_t raw[8];
    for (uint8_t& b : raw) b = bytes.next();
    double value;
    std::memcpy(&value, raw, sizeof value);
    values.push_back(value);
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes bytes(data, size);
  const bool shaped = bytes.next() % 4 != 0;
  const std::vector<double> packet = shaped ? shaped_packet(bytes) : raw_doubles(bytes);
  const std::vector<double> change = shaped ? shaped_packet(bytes) : std::vector<double>{};

  const auto bank = veltano::native_bank();
  veltano::OwnedStream stream(
      veltano_new(packet.data(), packet.size(), bank.data(), bank.size(), data[0] % 3));
  if (!stream) return 0;
  std::vector<float> out(512);
  std::vector<double> drained(4 + 6 * 128);
  for (int piece = 0; piece < 24; ++piece) {
    veltano_render(stream.get(), out.data(), out.size());
    if (piece == 4) veltano_change(stream.get(), change.data(), change.size());
    if (piece == 8) veltano_jump(stream.get(), data[0] % 4);
    if (piece == 12) veltano_volume(stream.get(), static_cast<float>(data[0]) / 200);
    veltano_drain(stream.get(), drained.data(), 128);
  }
  return 0;
}
