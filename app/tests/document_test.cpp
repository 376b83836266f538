/*
 * Drives a Documents object through the life of a transfer: begin hands out an id, chunk adds
 * bytes at the offset its headers name, and save, discard or reset ends it. There is one slot, so
 * the tests tell a freed slot from a held one by whether the next begin succeeds, and the id it
 * returns shows that refused calls use up no number. Failures arrive as Error, whose text the
 * tests compare. The path chooser and the task runner are functions passed to save, which lets a
 * test cancel, fail or call back in the middle of it.
 */
#include "document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

namespace veltano::document {
namespace {

// Counts up from the seed and wraps after 255, so the data repeats every 256 bytes. With seed 7
// the first bytes are 7, 8, 9.
std::vector<std::uint8_t> bytes(std::size_t count, std::uint8_t seed = 1) {
  std::vector<std::uint8_t> data(count);
  std::iota(data.begin(), data.end(), seed);
  return data;
}

// Both values are taken as text, so that a test can pass numbers that are malformed or too large
// for an integer.
Headers headers_for(const std::string& id, const std::string& offset) {
  return {{"x-veltano-document", id}, {"x-veltano-offset", offset}};
}

// Turns a refusal into text that can be compared. Exceptions of another type are not caught and
// fail the test through the framework.
std::string error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

// Stands in for a task runner: it finishes the work on the calling thread before it reports
// success, so a test can read the saved file as soon as save returns.
bool run_here(std::function<void()> work) {
  work();
  return true;
}

std::vector<std::uint8_t> read(const std::filesystem::path& path) {
  // The stream buffer iterators copy bytes as they are, where formatted reading would skip white
  // space. A file that cannot be opened gives an empty vector.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TempFolder {
  // The process id and the test's name keep parallel runs and other tests out of this folder. The
  // name comes from the running test, so a TempFolder has to be created inside a test body.
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("veltano-document-test-" + std::to_string(::getpid()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { std::filesystem::create_directories(path); }
  ~TempFolder() { std::filesystem::remove_all(path); }
};

TEST(DocumentNames, FollowTheExportRule) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The prefix counts towards the length: 8 + 88 = 96 bytes is accepted and 8 + 89 = 97 is not.
  // The literal with the two UTF-8 bytes is split because the following c would otherwise be read
  // as part of the hex escape.
  const Case cases[] = {
      {"Veltano-backup.json", true},
      {"Veltano-", true},  // 8 bytes, the shortest
      {"Veltano-" + std::string(88, 'a'), true},
      {"Veltano-" + std::string(89, 'a'), false},  // 97 bytes
      {"backup.json", false},
      {"veltano-backup.json", false},
      {"Veltano-my backup.json", false},
      {"Veltano-b\xc3\xa4" "ckup.json", false},
      {"Veltano-../x", false},
      {"Veltano-a/b", false},
      {"Veltano", false},
  };
  for (const auto& c : cases) {
    // A new object for each name, so that the slot is free and an accepted name gets id 1.
    Documents documents;
    if (c.valid) {
      EXPECT_EQ(documents.begin(c.name, 1), 1u) << c.name;
    } else {
      EXPECT_EQ(error_of([&] { documents.begin(c.name, 1); }), "document") << c.name;
    }
  }
}

TEST(DocumentBegin, SizesAndBusy) {
  Documents documents;
  EXPECT_EQ(error_of([&] { documents.begin("Veltano-backup.json", 0); }), "document");
  EXPECT_EQ(error_of([&] { documents.begin("Veltano-backup.json", max_size + 1); }), "document");
  // Id 1 shows that the two refused sizes before it took no number.
  EXPECT_EQ(documents.begin("Veltano-backup.json", max_size), 1u);
  documents.discard(1);

  EXPECT_EQ(documents.begin("Veltano-a.json", 3), 2u);
  EXPECT_EQ(error_of([&] { documents.begin("Veltano-b.json", 3); }), "busy");
  // Three of three bytes, so the transfer is complete but neither saved nor discarded.
  documents.chunk(bytes(3), headers_for("2", "0"));
  EXPECT_EQ(error_of([&] { documents.begin("Veltano-b.json", 3); }), "busy") << "a complete transfer still holds the slot";
  documents.discard(99);  // not ours: nothing happens
  EXPECT_EQ(error_of([&] { documents.begin("Veltano-b.json", 3); }), "busy");
  documents.discard(2);
  EXPECT_EQ(documents.begin("Veltano-b.json", 3), 3u);
}

TEST(DocumentChunk, HeadersIdsAndOffsets) {
  Documents documents;
  // Uses up ids 1 to 6, so that the live transfer has id 7, which the malformed ids below
  // resemble.
  for (int i = 1; i < 7; ++i) documents.discard(documents.begin("Veltano-x.bin", 20));
  ASSERT_EQ(documents.begin("Veltano-x.bin", 20), 7u);
  // A leading plus sign is accepted. From here on 10 of 20 bytes are in, so the next chunk has to
  // start at offset 10.
  EXPECT_EQ(documents.chunk(bytes(10), headers_for("+7", "0")), 10u);

  struct Case {
    Headers headers;
    std::size_t length;
    const char* error;
  };
  // Each row differs from an acceptable chunk in the part its error names. 4294967303 is 2^32 + 7
  // and 18446744073709551616 is 2^64, one more than a 64-bit offset can hold. Eleven bytes at
  // offset 10 would end at 21, past the declared 20.
  const Case cases[] = {
      {headers_for("7a", "10"), 1, "id"},
      {headers_for("", "10"), 1, "id"},
      {headers_for("+", "10"), 1, "id"},
      {headers_for("-7", "10"), 1, "id"},
      {headers_for("4294967303", "10"), 1, "id"},  // 7 after a u32 overflow
      {headers_for("8", "10"), 1, "id"},
      {{{"x-veltano-document", "7"}}, 1, "header"},
      {{{"x-veltano-offset", "10"}}, 1, "header"},
      {headers_for("7", "1\x01"), 1, "header"},
      {headers_for("7\xc3\xa9", "10"), 1, "header"},
      {headers_for("7", "10 "), 1, "offset"},
      {headers_for("7", "0x0a"), 1, "offset"},
      {headers_for("7", "18446744073709551616"), 1, "offset"},
      {headers_for("7", "0"), 1, "chunk"},  // the transfer already has 10 bytes
      {headers_for("7", "11"), 1, "chunk"},
      {headers_for("7", "10"), 11, "chunk"},  // would exceed the size
      {headers_for("7", "10"), 0, "chunk"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of([&] { documents.chunk(bytes(c.length), c.headers); }), c.error)
        << c.headers.size() << " headers, " << c.length << " bytes";
  }
  EXPECT_EQ(documents.chunk(bytes(10), headers_for("7", "+10")), 20u) << "failed chunks changed nothing";
}

TEST(DocumentChunk, AtMostOneMebibyte) {
  Documents documents;
  // The declared size has room for three full chunks, so the refusal below comes from the limit on
  // one chunk and not from the transfer's size.
  documents.begin("Veltano-big.bin", 3 * max_chunk);
  EXPECT_EQ(error_of([&] { documents.chunk(bytes(max_chunk + 1), headers_for("1", "0")); }), "chunk");
  EXPECT_EQ(documents.chunk(bytes(max_chunk), headers_for("1", "0")), max_chunk);
}

TEST(DocumentSave, ExportInMebibyteChunksReachesTheChosenPath) {
  TempFolder folder;
  Documents documents;
  const std::size_t size = 2 * max_chunk + max_chunk / 2;  // 2.5 MiB
  auto content = bytes(size, 7);
  std::uint32_t id = documents.begin("Veltano-practice.pdf", size);
  std::vector<std::uint64_t> offsets;
  for (std::size_t offset = 0; offset < size; offset += max_chunk) {
    // The last piece is shorter: 2,621,440 bytes split into 1,048,576, 1,048,576 and 524,288.
    std::size_t length = std::min(max_chunk, size - offset);
    offsets.push_back(offset);
    std::span<const std::uint8_t> piece(content.data() + offset, length);
    // The answer is the number of bytes received so far, which is also the offset the next chunk
    // must name.
    EXPECT_EQ(documents.chunk(piece, headers_for(std::to_string(id), std::to_string(offset))), offset + length);
  }
  EXPECT_EQ(offsets, (std::vector<std::uint64_t>{0, 1'048'576, 2'097'152}));

  std::string proposed;
  auto target = folder.path / "chosen.pdf";
  documents.save(
      id,
      [&](const std::string& name) {
        proposed = name;
        return std::optional(target);
      },
      run_here);
  EXPECT_EQ(proposed, "Veltano-practice.pdf");
  EXPECT_EQ(read(target), content);
  EXPECT_EQ(documents.begin("Veltano-next.json", 1), id + 1) << "saving is cleared afterwards";
}

TEST(DocumentSave, IncompleteTransfersStay) {
  Documents documents;
  // A chooser that fails the test if it is called: completeness has to be checked before the user
  // is asked for a path.
  auto never = [](const std::string&) -> std::optional<std::filesystem::path> {
    ADD_FAILURE() << "no dialog for an incomplete transfer";
    return std::nullopt;
  };
  std::uint32_t id = documents.begin("Veltano-a.json", 4);
  documents.chunk(bytes(2), headers_for("1", "0"));
  EXPECT_EQ(error_of([&] { documents.save(id, never, run_here); }), "incomplete");
  // An id that was not handed out gets the same error as a transfer with missing bytes.
  EXPECT_EQ(error_of([&] { documents.save(id + 1, never, run_here); }), "incomplete");
  EXPECT_EQ(documents.chunk(bytes(2), headers_for("1", "2")), 4u) << "the transfer can still be completed";
  documents.discard(id);
  EXPECT_EQ(error_of([&] { documents.save(id, never, run_here); }), "incomplete");
}

TEST(DocumentSave, CancelConsumesTheTransferWithoutAFile) {
  Documents documents;
  std::uint32_t id = documents.begin("Veltano-a.json", 1);
  documents.chunk(bytes(1), headers_for("1", "0"));
  documents.save(id, [](const std::string&) { return std::optional<std::filesystem::path>(); }, run_here);
  // The cancelled save already took the transfer, so a second one finds nothing to save.
  EXPECT_EQ(error_of([&] { documents.save(id, [](const std::string&) { return std::optional<std::filesystem::path>(); }, run_here); }),
            "incomplete");
  EXPECT_EQ(documents.begin("Veltano-b.json", 1), 2u);
}

TEST(DocumentSave, WhileSavingTheSlotIsBusyAndAReloadKeepsItSo) {
  Documents documents;
  std::uint32_t id = documents.begin("Veltano-a.json", 1);
  documents.chunk(bytes(1), headers_for("1", "0"));
  std::string during_begin, during_chunk, during_second_save;
  documents.save(
      id,
      [&](const std::string&) {
        // These calls run inside save, while the chooser is open. The transfer has left the reach
        // of chunk and of a second save, yet the slot still counts as taken.
        during_begin = error_of([&] { documents.begin("Veltano-b.json", 1); });
        during_chunk = error_of([&] { documents.chunk(bytes(1), headers_for("1", "0")); });
        // The empty chooser is not reached, because the second save is refused first. Calling it
        // would throw std::bad_function_call, which error_of does not catch.
        during_second_save = error_of([&] { documents.save(id, {}, run_here); });
        documents.reset();  // a reload mid-dialog does not end the save
        EXPECT_EQ(error_of([&] { documents.begin("Veltano-b.json", 1); }), "busy");
        return std::optional<std::filesystem::path>();
      },
      run_here);
  EXPECT_EQ(during_begin, "busy");
  EXPECT_EQ(during_chunk, "id");
  EXPECT_EQ(during_second_save, "incomplete");
}

TEST(DocumentSave, FailedWriteAndFailedTask) {
  TempFolder folder;
  Documents documents;
  auto fill = [&] {
    std::uint32_t id = documents.begin("Veltano-a.json", 3);
    documents.chunk(bytes(3), headers_for(std::to_string(id), "0"));
    return id;
  };
  // The folder gone is not created, so the file cannot be opened for writing.
  auto missing_folder = folder.path / "gone" / "a.json";
  std::uint32_t id = fill();
  EXPECT_EQ(error_of([&] { documents.save(id, [&](const std::string&) { return std::optional(missing_folder); }, run_here); }),
            "write");
  // This fill also checks the failure before it: begin would throw busy if the failed write had
  // kept the slot.
  id = fill();
  auto target = folder.path / "a.json";
  EXPECT_EQ(error_of([&] {
              // A runner that refuses the work without running it, so no file may appear at the
              // target.
              documents.save(id, [&](const std::string&) { return std::optional(target); },
                             [](std::function<void()>) { return false; });
            }),
            "task");
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(documents.begin("Veltano-b.json", 1), id + 1) << "a failed save frees the slot";
}

TEST(DocumentReset, DropsTheTransfer) {
  Documents documents;
  std::uint32_t id = documents.begin("Veltano-a.json", 4);
  documents.chunk(bytes(2), headers_for("1", "0"));
  documents.reset();
  // The chunk would have fitted at offset 2, but its id no longer names a transfer. Ids go on
  // counting after a reset.
  EXPECT_EQ(error_of([&] { documents.chunk(bytes(2), headers_for("1", "2")); }), "id");
  EXPECT_EQ(documents.begin("Veltano-a.json", 4), id + 1);
}

}  // namespace
}  // namespace veltano::document
