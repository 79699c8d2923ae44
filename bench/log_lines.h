// The lines of a generated activity log, shared by the log generator and the
// micro-benchmarks: a deterministic random source, a set of commands with
// skewed frequencies, and the writing of one line in the program's own
// columns (records/record_layout.h: name, carried text, elapsed time, reads,
// writes, misc and, on about 5 % of the lines, a run count).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_layout.h"

namespace loggen {

using velta::KeyLength;
inline constexpr std::size_t PlainLineLength = velta::FixedFieldsEnd;       // up to the misc field
inline constexpr std::size_t CountedLineLength = velta::CountedLineLength;  // with a run count
inline constexpr std::size_t MaxLineBytes = CountedLineLength + 2;
inline constexpr unsigned CountedPerMille = 50;

// splitmix64: small, fast and good enough for test data.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, bound).
  std::uint64_t Below(std::uint64_t bound) {
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(Next()) * bound) >> 64);
  }

 private:
  std::uint64_t state_;
};

struct Command {
  std::string name;                   // at most KeyLength bytes
  std::uint32_t timeCs;               // typical elapsed time in hundredths
  std::uint32_t reads, writes, misc;  // typical call counts
  double weight;                      // share of the lines
};

inline constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void PutPair(char* at, unsigned value) {
  std::memcpy(at, DigitPairs + 2 * (value % 100), 2);
}

inline void PutHex4(char* at, std::uint64_t value) {
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i, value >>= 4) at[i] = HexDigits[value & 15];
}

// A name of 2 to 12 upper-case letters, now and then with a digit or ".EXE".
inline std::string MakeName(Random& random) {
  static constexpr std::string_view Consonants = "BCDFGHJKLMNPRSTVWXZ";
  static constexpr std::string_view Vowels = "AEIOU";
  std::size_t length = 2 + random.Below(9);
  std::string name;
  while (name.size() < length) {
    name += Consonants[random.Below(Consonants.size())];
    if (name.size() < length) name += Vowels[random.Below(Vowels.size())];
  }
  switch (random.Below(8)) {
    case 0:
      name += static_cast<char>('0' + random.Below(10));
      break;
    case 1:
      name.resize(std::min(name.size(), KeyLength - 4));
      name += ".EXE";
      break;
    default:
      break;
  }
  return name.substr(0, KeyLength);
}

// The commands in sorted order, with Zipf weights (1/rank) given out in a
// random order so that frequency and name are unrelated.
inline std::vector<Command> MakeCommands(std::size_t count, Random& random) {
  std::set<std::string> names;
  while (names.size() < count) names.insert(MakeName(random));
  std::vector<std::size_t> ranks(count);
  for (std::size_t i = 0; i < count; ++i) ranks[i] = i + 1;
  for (std::size_t i = count; i > 1; --i) std::swap(ranks[i - 1], ranks[random.Below(i)]);
  std::vector<Command> commands;
  double total = 0;
  std::size_t i = 0;
  for (const std::string& name : names) {
    Command c;
    c.name = name;
    // Typical times from 0.05 s to about 18 min, log-uniform.
    c.timeCs = static_cast<std::uint32_t>(5 * std::exp(random.Below(1000) / 100.0));
    c.reads = static_cast<std::uint32_t>(1 + random.Below(4000));
    c.writes = static_cast<std::uint32_t>(1 + random.Below(1500));
    c.misc = static_cast<std::uint32_t>(1 + random.Below(600));
    c.weight = 1.0 / static_cast<double>(ranks[i++]);
    total += c.weight;
    commands.push_back(c);
  }
  for (Command& c : commands) c.weight /= total;
  return commands;
}

// The start time in columns 14-31, "MM/DD/YY hh:mm:ss ", moving forward a few
// seconds per line.
class Clock {
 public:
  void Advance(Random& random) {
    seconds_ += static_cast<unsigned>(random.Below(8));
    if (seconds_ < 86400) return;
    seconds_ -= 86400;
    day_ = day_ % 28 + 1;
    if (day_ == 1) month_ = month_ % 12 + 1;
  }
  void Put(char* at) const {
    PutPair(at, month_);
    at[2] = '/';
    PutPair(at + 3, day_);
    at[5] = '/';
    PutPair(at + 6, 92);
    at[8] = ' ';
    PutPair(at + 9, seconds_ / 3600);
    at[11] = ':';
    PutPair(at + 12, seconds_ / 60 % 60);
    at[14] = ':';
    PutPair(at + 15, seconds_ % 60);
    at[17] = ' ';
  }

 private:
  unsigned month_ = 3, day_ = 6, seconds_ = 8 * 3600;
};

// A value scattered around typical: mostly within a factor of 1.5, one time in
// 64 up to 32 times larger. Uses 19 bits.
inline std::uint64_t Scatter(std::uint64_t typical, std::uint64_t bits) {
  std::uint64_t factor = 128 + (bits & 255);
  std::uint64_t boost = ((bits >> 8) & 63) == 0 ? ((bits >> 14) & 31) + 1 : 1;
  return (typical * factor * boost) >> 8;
}

inline void PutCalls(char* at, std::uint64_t typical, std::uint64_t bits) {
  PutHex4(at, std::min<std::uint64_t>(Scatter(typical, bits), 0xFFFF));
}

inline void PutElapsed(char* at, std::uint64_t cs) {
  cs = std::min<std::uint64_t>(cs, 100ull * 360000 - 1);  // hours 0..99
  PutPair(at, static_cast<unsigned>(cs / 360000));
  at[2] = ':';
  PutPair(at + 3, static_cast<unsigned>(cs / 6000 % 60));
  at[5] = ':';
  PutPair(at + 6, static_cast<unsigned>(cs / 100 % 60));
  at[8] = '.';
  PutPair(at + 9, static_cast<unsigned>(cs % 100));
}

// One line of command c, its key key (padded to 12 bytes), at out, which has
// room for MaxLineBytes. Returns its length with the CR LF.
// The byte of a 1-based column.
inline char* At(char* out, std::size_t column) { return out + column - 1; }

// The clock writes the whole carried text, its last byte a blank.
static_assert(velta::CarriedLength == 18 && velta::TimeColumn == velta::CarriedEnd);

inline std::size_t PutLine(char* out, const char* key, const Command& c, Clock& clock,
                           Random& random) {
  using namespace velta;
  std::memset(out, ' ', CountedLineLength);
  std::memcpy(At(out, KeyColumn), key, KeyLength);
  clock.Advance(random);
  clock.Put(At(out, CarriedColumn));
  std::uint64_t bits = random.Next();
  PutElapsed(At(out, TimeColumn), Scatter(c.timeCs, bits));
  std::uint64_t calls = random.Next();
  PutCalls(At(out, ReadsColumn), c.reads, calls);
  PutCalls(At(out, WritesColumn), c.writes, calls >> 20);
  PutCalls(At(out, MiscColumn), c.misc, calls >> 40);
  std::size_t length = PlainLineLength;
  if ((bits >> 32) % 1000 < CountedPerMille) {
    // The run count right-aligned in its columns: this line stands for 2 to
    // 31 runs.
    unsigned runs = 2 + static_cast<unsigned>((bits >> 42) % 30);
    char* last = At(out, CountedLineLength);
    if (runs >= 10) last[-1] = DigitPairs[2 * runs];
    last[0] = DigitPairs[2 * runs + 1];
    length = CountedLineLength;
  }
  out[length] = '\r';
  out[length + 1] = '\n';
  return length + 2;
}

// The 12-byte key of a name: the name, then blanks.
inline void PadKey(char* key, std::string_view name) {
  std::memset(key, ' ', KeyLength);
  std::memcpy(key, name.data(), std::min(name.size(), KeyLength));
}

}  // namespace loggen
