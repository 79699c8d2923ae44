// Writes a sorted activity log of about the given number of bytes to standard
// output, and the totals that its report must show to the file given.
//
//   stress_log BYTES TOTALS_FILE
//
// Group g is named "S" + g in 11 digits and has 1 to 64 lines. Its reads,
// writes and misc are the same on every line, so their averages are whole
// numbers; times are whole or half seconds and counts whole, so every time sum
// is exact in tenths. The totals (over all groups: runs, time sums in tenths,
// the three averages times the runs, and two sums weighted by the group
// number that catch a line credited to the wrong group) are computed here in
// integers, independently of the program.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint64_t Modulus = 1000000007;

// A small fixed generator, so that a run can be repeated byte for byte.
struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 16);
  }
};

struct Totals {
  std::uint64_t groups = 0;
  std::uint64_t runs = 0;
  std::uint64_t tenths = 0;
  std::uint64_t reads = 0;
  std::uint64_t writes = 0;
  std::uint64_t misc = 0;
  std::uint64_t runsByGroup = 0;
  std::uint64_t tenthsByGroup = 0;
};

char outBuffer[1 << 20];
std::size_t outLength = 0;

void Flush() {
  std::size_t done = 0;
  while (done < outLength) {
    ssize_t put = write(1, outBuffer + done, outLength - done);
    if (put <= 0) {
      std::perror("stress_log: write");
      std::exit(1);
    }
    done += static_cast<std::size_t>(put);
  }
  outLength = 0;
}

void PutDigits(char* at, std::uint64_t value, int width) {
  for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

void PutHex4(char* at, unsigned value) {
  for (int i = 3; i >= 0; --i, value >>= 4) at[i] = "0123456789ABCDEF"[value & 0xF];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stress_log BYTES TOTALS_FILE\n");
    return 2;
  }
  const std::uint64_t target = std::strtoull(argv[1], nullptr, 10);
  Random random;
  Totals totals;
  std::uint64_t written = 0;
  std::uint64_t lineCount = 0;
  for (std::uint64_t group = 0; written < target; ++group) {
    const unsigned reads = random.Next() & 0xFFFF;
    const unsigned writes = random.Next() & 0xFFFF;
    const unsigned misc = random.Next() & 0xFFFF;
    const unsigned lines = 1 + random.Next() % 64;
    std::uint64_t groupRuns = 0;
    std::uint64_t groupTenths = 0;
    for (unsigned i = 0; i < lines; ++i) {
      // "Sggggggggggg session-gggg      00:mm:ss.hh rrrr wwww mmmm[     n]" CR LF
      char line[66];
      std::memcpy(line, "S00000000000 session-0001      00:00:00.00 0000 0000 0000     0\r\n", 66);
      PutDigits(line + 1, group, 11);
      PutDigits(line + 21, group % 10000, 4);
      const unsigned minutes = random.Next() % 60;
      const unsigned seconds = random.Next() % 60;
      const bool half = random.Next() & 1;
      PutDigits(line + 34, minutes, 2);
      PutDigits(line + 37, seconds, 2);
      if (half) line[40] = '5';
      PutHex4(line + 43, reads);
      PutHex4(line + 48, writes);
      PutHex4(line + 53, misc);
      // A quarter of the lines carry a run count of 2 to 9; the rest stop at
      // column 57 and count once.
      unsigned count = 1;
      std::size_t length = 57;
      if (random.Next() % 4 == 0) {
        count = 2 + random.Next() % 8;
        line[62] = static_cast<char>('0' + count);
        length = 63;
      }
      line[length] = '\r';
      line[length + 1] = '\n';
      if (outLength + length + 2 > sizeof outBuffer) Flush();
      std::memcpy(outBuffer + outLength, line, length + 2);
      outLength += length + 2;
      written += length + 2;
      ++lineCount;
      groupRuns += count;
      groupTenths += count * ((minutes * 60 + seconds) * 10 + (half ? 5 : 0));
    }
    ++totals.groups;
    totals.runs += groupRuns;
    totals.tenths += groupTenths;
    totals.reads += reads * groupRuns;
    totals.writes += writes * groupRuns;
    totals.misc += misc * groupRuns;
    totals.runsByGroup = (totals.runsByGroup + group % Modulus * groupRuns) % Modulus;
    totals.tenthsByGroup =
        (totals.tenthsByGroup + group % Modulus * (groupTenths % Modulus)) % Modulus;
  }
  Flush();

  std::FILE* file = std::fopen(argv[2], "w");
  if (file == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  std::fprintf(
      file,
      "groups %llu\nruns %llu\ntenths %llu\nreads %llu\nwrites %llu\nmisc %llu\n"
      "runs_by_group %llu\ntenths_by_group %llu\n",
      static_cast<unsigned long long>(totals.groups), static_cast<unsigned long long>(totals.runs),
      static_cast<unsigned long long>(totals.tenths), static_cast<unsigned long long>(totals.reads),
      static_cast<unsigned long long>(totals.writes), static_cast<unsigned long long>(totals.misc),
      static_cast<unsigned long long>(totals.runsByGroup),
      static_cast<unsigned long long>(totals.tenthsByGroup));
  std::fclose(file);
  std::fprintf(stderr, "stress_log: %llu bytes, %llu lines, %llu groups\n",
               static_cast<unsigned long long>(written), static_cast<unsigned long long>(lineCount),
               static_cast<unsigned long long>(totals.groups));
  return 0;
}
