#include "foundation/platform/positional_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using ovra::platform::PositionalFileStream;

// What a caller can see of a stream after one step.
struct Seen {
  std::streamsize count = 0;
  std::string bytes;
  long long position = 0;
  bool good = false, eof = false, fail = false, bad = false;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "gcount " << seen.count << ", " << seen.bytes.size() << " bytes, tellg " << seen.position << ", good "
             << seen.good << " eof " << seen.eof << " fail " << seen.fail << " bad " << seen.bad;
}

struct Step {
  const char* name;
  std::function<std::string(std::istream&)> run;  // the bytes read, if any
};

Step readBytes(const char* name, std::streamsize count) {
  return {name, [count](std::istream& stream) {
            std::string bytes(static_cast<std::size_t>(count), '\0');
            stream.read(bytes.data(), count);
            bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
            return bytes;
          }};
}

Step seek(const char* name, std::streamoff offset, std::ios::seekdir direction = std::ios::beg) {
  return {name, [=](std::istream& stream) {
            stream.seekg(offset, direction);
            return std::string();
          }};
}

Step clear() {
  return {"clear", [](std::istream& stream) {
            stream.clear();
            return std::string();
          }};
}

std::vector<Seen> run(std::istream& stream, const std::vector<Step>& steps) {
  std::vector<Seen> seen;
  for (const Step& step : steps) {
    Seen now;
    now.bytes = step.run(stream);
    now.count = stream.gcount();
    now.good = stream.good();
    now.eof = stream.eof();
    now.fail = stream.fail();
    now.bad = stream.bad();
    // tellg last: it changes nothing, and gives -1 once the stream has failed.
    now.position = static_cast<long long>(stream.tellg());
    seen.push_back(now);
  }
  return seen;
}

void expectSameSteps(const std::vector<Seen>& expected, const std::vector<Seen>& actual,
                     const std::vector<Step>& steps) {
  ASSERT_EQ(actual.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(actual[i], expected[i]) << "step " << i << ": " << steps[i].name;
}

// Runs the steps on a std::ifstream and on a PositionalFileStream over `path`.
void expectSameAsFilebuf(const fs::path& path, const std::vector<Step>& steps) {
  std::ifstream reference(path, std::ios::in | std::ios::binary);
  ASSERT_TRUE(reference.is_open());
  PositionalFileStream stream;
  ASSERT_TRUE(stream.open(path.string()));
  expectSameSteps(run(reference, steps), run(stream, steps), steps);
}

class PositionalFileStreamTest : public ::testing::Test {
 protected:
  fs::path folder_ = fs::temp_directory_path() / ("ovra_positional_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
};

constexpr std::streamoff kFileSize = 20000;

// Seeks and reads in range, across and past the end, around the buffer's size
// and with offsets the kernel refuses, on a regular file.
TEST_F(PositionalFileStreamTest, ReadsAndSeeksAsAFilebufDoes) {
  const fs::path file = folder_ / "data_bin";
  {
    std::ofstream out(file, std::ios::binary);
    for (std::streamoff i = 0; i < kFileSize; ++i) out.put(static_cast<char>((i * 131 + i / 256) % 251));
  }
  const std::vector<Step> steps = {
      readBytes("a small read from the start", 10),
      readBytes("a small read served from the buffer", 100),
      readBytes("a large read: the buffer's rest, then straight from the file", 9000),
      readBytes("exactly the buffer's size", 8192),
      readBytes("one byte more than the buffer's size, across the end", 8193),
      readBytes("a read after a failure", 1),
      clear(),
      seek("back to the start", 5),
      readBytes("one byte", 1),
      seek("just before the end", kFileSize - 10),
      readBytes("a small read across the end", 20),
      clear(),
      seek("past the end", kFileSize + 10000),
      readBytes("a read past the end", 5),
      clear(),
      seek("a negative position", -1),
      clear(),
      seek("from the end", -10, std::ios::end),
      readBytes("the last bytes but six", 4),
      seek("ahead from here", 3, std::ios::cur),
      readBytes("two bytes", 2),
      seek("behind the start from here", -100000, std::ios::cur),
      clear(),
      seek("across a buffer's edge", 8190),
      readBytes("four bytes", 4),
      readBytes("nothing", 0),
      seek("an offset no file can have", std::streamoff{1} << 62),
      clear(),
      seek("the start", 0),
      readBytes("the whole file", kFileSize),
      readBytes("one byte at the end", 1),
      clear(),
      seek("past the end again", kFileSize + 1),
      readBytes("more than a buffer", 10000),
  };
  expectSameAsFilebuf(file, steps);
}

// A directory opens read-only, and its reads fail with EISDIR: filebuf throws
// from inside the stream, which sets badbit.
TEST_F(PositionalFileStreamTest, AReadErrorSetsBadbitAsAFilebufDoes) {
  const std::vector<Step> steps = {
      seek("the start", 0), readBytes("a small read", 10), clear(), readBytes("a large read", 10000), clear(),
      seek("ahead", 100),   readBytes("a small read", 1),
  };
  expectSameAsFilebuf(folder_, steps);
}

// A pipe cannot seek: tellg gives -1 and a seek fails, but it reads in order.
// Each stream reads a pipe of its own, which the test opens for reading and
// writing first, so that the stream's open finds a writer and does not wait
// for one; the bytes fit into the pipe, and the test closes its end once they
// are in, before the stream reads. No step waits on another thread or process.
TEST_F(PositionalFileStreamTest, APipeReadsInOrderAndCannotSeek) {
  const std::string written(12000, 'p');
  const std::vector<Step> steps = {
      readBytes("a small read", 3),         readBytes("a large read", 9000), seek("a seek", 0), clear(),
      readBytes("the rest and more", 9000),
  };
  const auto throughPipe = [&](const char* name, std::istream& stream, const std::function<bool(const fs::path&)>& open,
                               std::vector<Seen>& seen) {
    const fs::path fifo = folder_ / name;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_GE(::fcntl(writer, F_GETPIPE_SZ), static_cast<int>(written.size())) << "a pipe too small for the test";
    const bool opened = open(fifo);
    const bool wroteAll =
        opened && ::write(writer, written.data(), written.size()) == static_cast<ssize_t>(written.size());
    ::close(writer);  // the stream then reads the bytes and the end
    ASSERT_TRUE(opened);
    ASSERT_TRUE(wroteAll);
    seen = run(stream, steps);
  };
  std::ifstream reference;
  std::vector<Seen> expected;
  ASSERT_NO_FATAL_FAILURE(throughPipe(
      "reference", reference,
      [&](const fs::path& fifo) {
        reference.open(fifo, std::ios::in | std::ios::binary);
        return reference.is_open();
      },
      expected));
  PositionalFileStream stream;
  std::vector<Seen> actual;
  ASSERT_NO_FATAL_FAILURE(throughPipe(
      "stream", stream, [&](const fs::path& fifo) { return stream.open(fifo.string()); }, actual));
  expectSameSteps(expected, actual, steps);
}

TEST_F(PositionalFileStreamTest, AFileThatCannotBeOpenedFailsTheStream) {
  PositionalFileStream stream;
  EXPECT_FALSE(stream.open((folder_ / "missing").string()));
  EXPECT_FALSE(stream.isOpen());
  EXPECT_TRUE(stream.fail());
  char byte = 0;
  stream.clear();
  EXPECT_FALSE(stream.read(&byte, 1));
  EXPECT_EQ(stream.tellg(), -1);
}

}  // namespace
