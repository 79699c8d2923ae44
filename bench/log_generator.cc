// velta_loggen: writes a deterministic, sorted activity log to standard output,
// fast enough to feed the program through a pipe.
//
//   velta_loggen [--bytes N[K|M|G]] [--commands C] [--singles | --even] [--seed S]
//
// Sizes are decimal (1M = 10^6 bytes); the log ends at the first line end at
// or after N bytes. Lines end with CR LF (layout in log_lines.h). Command
// frequencies are skewed (Zipf over C commands, 300 by default) and every
// command has its own typical time and call counts. --singles gives every line
// a key of its own, so that each input line makes one report line. --even
// gives every command the same share of the lines, dealt out one line each in
// turn: not a sorted log, but one to shuffle for -u with many keys of equal
// weight.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "log_lines.h"

namespace {

using namespace loggen;

// Average bytes per line with its CR LF, a little high, so that the planned
// lines undershoot and the last command fills up to the requested size.
constexpr double PlannedLineBytes = 60.0;
constexpr std::size_t OutputChunk = 1 << 20;

class Output {
 public:
  Output() : buffer_(OutputChunk + 128) {}
  ~Output() { Flush(); }
  // Room for one line; Commit its length afterwards.
  char* Line() { return buffer_.data() + used_; }
  void Commit(std::size_t length) {
    used_ += length;
    total_ += length;
    if (used_ >= OutputChunk) Flush();
  }
  std::uint64_t total() const { return total_; }

 private:
  void Flush() {
    const char* p = buffer_.data();
    while (used_ > 0) {
      ssize_t put = write(STDOUT_FILENO, p, used_);
      if (put < 0) {
        if (errno == EINTR) continue;
        std::perror("velta_loggen: write");
        std::exit(1);
      }
      p += put;
      used_ -= static_cast<std::size_t>(put);
    }
  }

  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::uint64_t total_ = 0;
};

// Lines are copied from a pool of rendered lines per command and get their key
// on the way out: about 10 ns a line, several times faster than the program
// that reads them, so that a pipe from here measures the reader. The pool
// gives every command PoolSize distinct times, call counts and run counts
// (fewer past 32,768 commands, below).
constexpr std::size_t PoolSize = 128;
constexpr std::size_t SlotBytes = 80;  // a whole line, copied in fixed-size moves
static_assert(SlotBytes >= MaxLineBytes);

class LinePool {
 public:
  // poolSize lines a command, at most PoolSize.
  LinePool(const std::vector<Command>& commands, std::uint64_t seed,
           std::size_t poolSize = PoolSize)
      : commands_(commands),
        seed_(seed),
        poolSize_(poolSize),
        slots_(new char[commands.size() * poolSize * SlotBytes]),
        lengths_(commands.size() * poolSize),
        built_(commands.size()) {}

  // Copies a line of command c, chosen by pick, with key in front.
  std::size_t Put(char* out, std::size_t c, std::uint64_t pick, const char* key) {
    if (!built_[c]) Build(c);
    std::size_t slot = c * poolSize_ + pick % poolSize_;
    // Sixteen bytes a move: a single 80-byte memcpy became rep movs, which
    // took two thirds of the generator's time.
    for (std::size_t i = 0; i < SlotBytes; i += 16)
      std::memcpy(out + i, &slots_[slot * SlotBytes + i], 16);
    std::memcpy(out, key, KeyLength);
    return lengths_[slot];
  }

 private:
  // A command's lines are made when its first line is written, so that the
  // output starts at once, and from a random source of the command's own, so
  // that they do not depend on the order of use.
  void Build(std::size_t c) {
    Random random(seed_ + 0x9E3779B97F4A7C15ull * (c + 1));
    Clock clock;
    char key[KeyLength];
    PadKey(key, commands_[c].name);
    for (std::size_t i = 0; i < poolSize_; ++i) {
      std::size_t slot = c * poolSize_ + i;
      lengths_[slot] = static_cast<std::uint8_t>(
          PutLine(&slots_[slot * SlotBytes], key, commands_[c], clock, random));
    }
    built_[c] = true;
  }

  const std::vector<Command>& commands_;
  std::uint64_t seed_;
  std::size_t poolSize_;
  std::unique_ptr<char[]> slots_;
  std::vector<std::uint8_t> lengths_;
  std::vector<bool> built_;
};

// The commands in sorted order, each in one block of as many lines as its
// weight asks for; the last command fills up to the size.
void WriteGrouped(const std::vector<Command>& commands, LinePool& pool, std::uint64_t bytes,
                  Random& random) {
  Output out;
  double plannedLines = static_cast<double>(bytes) / PlannedLineBytes;
  for (std::size_t c = 0; c < commands.size() && out.total() < bytes; ++c) {
    char key[KeyLength];
    PadKey(key, commands[c].name);
    bool last = c + 1 == commands.size();
    auto lines = std::max<std::uint64_t>(1, std::llround(commands[c].weight * plannedLines));
    for (std::uint64_t n = 0; (last || n < lines) && out.total() < bytes; ++n) {
      out.Commit(pool.Put(out.Line(), c, random.Next(), key));
    }
  }
}

// Every command in turn, one line each, until the size is reached: the
// commands' shares differ by at most one line.
void WriteDealt(const std::vector<Command>& commands, LinePool& pool, std::uint64_t bytes,
                Random& random) {
  Output out;
  std::vector<std::array<char, KeyLength>> keys(commands.size());
  for (std::size_t c = 0; c < commands.size(); ++c) PadKey(keys[c].data(), commands[c].name);
  for (std::size_t c = 0; out.total() < bytes; c = c + 1 == commands.size() ? 0 : c + 1) {
    out.Commit(pool.Put(out.Line(), c, random.Next(), keys[c].data()));
  }
}

// Every line its own key: the first four bytes of a command's name (the
// commands taking turns in sorted blocks), then the line number in base 36.
void WriteSingles(const std::vector<Command>& commands, LinePool& pool, std::uint64_t bytes,
                  Random& random) {
  static constexpr char Base36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  Output out;
  auto plannedLines = static_cast<std::uint64_t>(static_cast<double>(bytes) / PlannedLineBytes) + 1;
  char key[KeyLength];
  for (std::uint64_t n = 0; out.total() < bytes; ++n) {
    std::size_t c =
        std::min<std::uint64_t>(n * commands.size() / plannedLines, commands.size() - 1);
    PadKey(key, std::string_view(commands[c].name).substr(0, 4));
    std::uint64_t serial = n;
    for (std::size_t i = KeyLength; i-- > 4;) {
      key[i] = Base36[serial % 36];
      serial /= 36;
    }
    out.Commit(pool.Put(out.Line(), c, random.Next(), key));
  }
}

std::uint64_t ParseSize(const char* text) {
  char* end = nullptr;
  double value = std::strtod(text, &end);
  switch (*end) {
    case 'K':
    case 'k':
      value *= 1e3;
      break;
    case 'M':
    case 'm':
      value *= 1e6;
      break;
    case 'G':
    case 'g':
      value *= 1e9;
      break;
    case '\0':
      break;
    default:
      std::fprintf(stderr, "velta_loggen: bad size %s\n", text);
      std::exit(2);
  }
  return static_cast<std::uint64_t>(value);
}

[[noreturn]] void Usage() {
  std::fputs(
      "usage: velta_loggen [--bytes N[K|M|G]] [--commands C] [--singles | --even] [--seed S]\n",
      stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t bytes = 1000000;
  std::size_t commandCount = 300;
  std::uint64_t seed = 1992;
  bool singles = false;
  bool even = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--bytes" && hasValue) {
      bytes = ParseSize(argv[++i]);
    } else if (arg == "--commands" && hasValue) {
      commandCount = std::max<std::size_t>(1, std::strtoull(argv[++i], nullptr, 10));
    } else if (arg == "--seed" && hasValue) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--singles") {
      singles = true;
    } else if (arg == "--even") {
      even = true;
    } else {
      Usage();
    }
  }
  // A larger pipe means fewer switches between the generator and its reader;
  // the request fails harmlessly when standard output is not a pipe.
  fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
  Random random(seed);
  std::vector<Command> commands = MakeCommands(commandCount, random);
  // At most 2^22 pooled lines (320 MB) in all: past 32,768 commands each has
  // fewer, so that a million commands, every one of which is built, do not
  // take 10 GB.
  std::size_t poolSize =
      std::clamp<std::size_t>((std::size_t{1} << 22) / commands.size(), 1, PoolSize);
  LinePool pool(commands, seed, poolSize);
  if (singles && even) Usage();
  if (singles) {
    WriteSingles(commands, pool, bytes, random);
  } else if (even) {
    WriteDealt(commands, pool, bytes, random);
  } else {
    WriteGrouped(commands, pool, bytes, random);
  }
  return 0;
}
