// Plays arbitrary sequences of begin/chunk/discard/save/reset on the document transfer, the way
// a page could send them, and checks every saved file against the bytes that were accepted.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document.h"

namespace {

namespace document = veltano::document;

// Turns the fuzzer's input into a stream of decisions. Past the end next() yields 0, so a step
// that runs out of input still completes with defined values, and empty() then ends the loop.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t u32() { return next() | next() << 8 | next() << 16 | static_cast<uint32_t>(next()) << 24; }
  std::string text(size_t length) {
    std::string out;
    for (size_t i = 0; i < length && !empty(); ++i) out.push_back(static_cast<char>(next()));
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A folder in memory where there is one, so that saves cost no disk; it goes when the run ends
// (libFuzzer leaves through exit() after its time or runs are up).
class Folder {
 public:
  Folder() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    path_ = base / ("veltano-transfer-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& folder() {
  static const Folder made;
  return made.path();
}

// A size the transfer takes (small, so runs stay fast), or one it must refuse.
uint64_t size_of(Bytes& bytes) {
  // The four cases are 0 to 255 bytes, up to 69999 bytes, just above the limit and beyond, and
  // within 255 of the largest 64-bit value, where a careless addition would wrap.
  switch (bytes.next() % 4) {
    case 0: return bytes.next();
    case 1: return bytes.u32() % 70000;
    case 2: return document::max_size + 1 + bytes.u32();
    default: return UINT64_MAX - bytes.next();
  }
}

// Header text for a number: exact, off by -128 to +127, with a plus sign, or arbitrary text. The
// offset is unsigned and wraps: near 10 with a byte of 0 gives 18446744073709551498, so huge
// values come up as well.
std::string number_text(Bytes& bytes, uint64_t near) {
  switch (bytes.next() % 4) {
    case 0: return std::to_string(near);
    case 1: return std::to_string(near + bytes.next() - 128);
    case 2: return "+" + std::to_string(near);
    default: return bytes.text(bytes.next() % 24);
  }
}

// Does the save's work at once on the calling thread, so the file can be compared as soon as
// save() returns.
bool run_here(std::function<void()> work) {
  work();
  return true;
}

// Traps instead of using assert, so the check also stops the fuzzer in builds that define NDEBUG.
void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes bytes(data, size);
  document::Documents documents;
  uint32_t id = 0;
  std::vector<uint8_t> accepted;  // what the current transfer holds, as the page sent it
  uint64_t expected_size = 0;
  const auto target = folder() / "Veltano-fuzz.json";
  for (int step = 0; step < 64 && !bytes.empty(); ++step) {
    try {
      switch (bytes.next() % 6) {
        case 0: {
          const uint64_t wanted = size_of(bytes);
          const std::string name = bytes.next() % 4 ? "Veltano-fuzz.json" : bytes.text(bytes.next() % 100);
          // May throw, so the model below is updated only afterwards: a refused begin leaves
          // accepted and expected_size describing the transfer as it was.
          id = documents.begin(name, wanted);
          accepted.clear();
          expected_size = wanted;
          break;
        }
        case 1: {
          // One buffer for every chunk: a chunk of a mebibyte costs no allocation per run.
          static std::vector<uint8_t> buffer(document::max_chunk + 1);
          // Mostly short chunks, otherwise exactly the largest one allowed or one byte more; the
          // buffer has that extra byte.
          const size_t length = bytes.next() % 8 ? bytes.u32() % 5000 : document::max_chunk + bytes.next() % 2;
          // At most 64 bytes come from the input. The rest keep what earlier chunks left, which
          // does no harm because accepted copies the very bytes that were sent.
          for (size_t i = 0; i < std::min<size_t>(length, 64); ++i) buffer[i] = bytes.next();
          const std::span<const uint8_t> body(buffer.data(), length);
          const document::Headers headers{{"x-veltano-document", number_text(bytes, id)},
                                          {"x-veltano-offset", number_text(bytes, accepted.size())}};
          const uint64_t held = documents.chunk(body, headers);
          accepted.insert(accepted.end(), body.begin(), body.end());
          // The transfer must report exactly the bytes accepted so far and never hold more than
          // begin announced.
          check(held == accepted.size() && held <= expected_size);
          break;
        }
        case 2:
          documents.discard(bytes.next() % 2 ? id : bytes.u32());
          break;
        case 3: {
          const bool choose = bytes.next() % 8 == 0;
          const uint32_t which = bytes.next() % 8 ? id : bytes.u32();
          // Removes the last save, so that one which writes nothing cannot pass the comparison
          // with an old file.
          std::filesystem::remove(target);
          documents.save(which, [&](const std::string&) {
            return choose ? std::optional(target) : std::nullopt;
          }, run_here);
          // Reached only if save() did not throw. A file that was written must hold the accepted
          // bytes and have the full announced size, so saving an incomplete transfer would trap
          // here.
          if (choose) {
            std::ifstream in(target, std::ios::binary);
            const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            check(saved == accepted && saved.size() == expected_size);
          }
          accepted.clear();
          break;
        }
        case 4:
          documents.reset();
          accepted.clear();
          break;
        default:
          break;
      }
    } catch (const document::Error&) {
      // refused: nothing changed
    }
  }
  return 0;
}
