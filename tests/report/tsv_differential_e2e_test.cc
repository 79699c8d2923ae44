// The tab-separated report held to the standard one: random logs run with
// and without -t under every mix of -i, -j, -u and -v (and after -s or -x,
// which -t overrides). Each row, split at its tabs and its command unescaped,
// must be the matching standard or short line's fields with their blanks
// trimmed; the exit code and the console must be the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "report/headings.h"
#include "support/run_binary.h"

namespace velta {
namespace {

using testing::RunResult;
using testing::RunVelta;

// Names with the bytes a row must escape or pass through, blanks only,
// leading blanks, and keys that differ only in trailing blanks (a short line
// is all key).
const std::string_view Names[] = {
    "ASM",    "CC",        "A\tB", "C:\\DOS\\", "LF\nIN",   "\xFF\xE9TE\x80",
    "  LEAD", "TWO WORDS", "",     "\\t\\n",    "END\t",    "X",
    "X ",     "WIDE",      "MANY", "\x01\x7F",  "**others", "TAB\t\t\t\t\t\t\t\t"};

class TsvLogs {
 public:
  explicit TsvLogs(unsigned seed) : random_(seed) {}

  std::string Log() {
    std::vector<std::string> lines;
    std::size_t groups = 1 + Pick(12);
    for (std::size_t g = 0; g < groups; ++g) {
      std::string_view name = Names[Pick(std::size(Names))];
      bool bare = Pick(10) == 0;  // a line of the key alone, shorter than 12
      bool mixedSigns = Pick(6) == 0;
      std::size_t count = 1 + Pick(5);
      for (std::size_t i = 0; i < count; ++i)
        lines.push_back(bare ? std::string(name) : LineOf(name, mixedSigns, i));
    }
    // A third of the logs are not sorted: a sorted run writes more groups,
    // -u the groups of the sorted log.
    if (Pick(3) == 0) std::shuffle(lines.begin(), lines.end(), random_);
    std::string log;
    for (const std::string& line : lines) log += line + "\r\n";
    return log;
  }

  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

 private:
  std::string Pair(unsigned bound) {
    char text[3];
    std::snprintf(text, sizeof text, "%02u", static_cast<unsigned>(Pick(bound)));
    return text;
  }

  std::string Hex() {
    static const char* wide[] = {"FFFF", "ffff", "0000", "8000"};
    if (Pick(4) == 0) return wide[Pick(std::size(wide))];
    char text[5];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(Pick(0x400)));
    return text;
  }

  // Counts of every kind (2E9 twice in a group takes its runs beyond 32
  // bits: the run ends with an error); in a group of mixed signs, a large count and then
  // nearly as large a negative one, whose few runs leave averages far wider
  // than their columns.
  std::string Count(bool mixedSigns, std::size_t index) {
    if (mixedSigns) return index % 2 == 0 ? "99999" : "-9998";
    static const char* counts[] = {"",      "",      "",      "",      "    0", "    2", "   17",
                                   "  2.5", "99999", "  1E5", "   -3", "  3E4", "  abc", "  2E9"};
    return counts[Pick(std::size(counts))];
  }

  std::string LineOf(std::string_view name, bool mixedSigns, std::size_t index) {
    std::string line(name);
    line.resize(12, ' ');
    line += " carried-" + Pair(100) + "        ";
    line +=
        Pick(5) == 0 ? "99:99:99.99" : Pair(3) + ":" + Pair(60) + ":" + Pair(60) + "." + Pair(100);
    line += " " + Hex() + " " + Hex() + " " + Hex();
    std::string count = Count(mixedSigns, index);
    if (!count.empty()) line += " " + count;
    return line;
  }

  std::mt19937 random_;
};

// The lines of a text split at end, the last one ended too.
std::vector<std::string> Split(std::string_view text, std::string_view end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(end, start)) != std::string_view::npos;
       start = at + end.size())
    lines.emplace_back(text.substr(start, at - start));
  if (start != text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      text += field[i];
      continue;
    }
    char letter = i + 1 < field.size() ? field[++i] : '?';
    switch (letter) {
      case 't':
        text += '\t';
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case '\\':
        text += '\\';
        break;
      default:
        text += "<bad escape>";
    }
  }
  return text;
}

// The fields of a standard (numbers 6) or short (numbers 3) line: each
// number without its leading blanks, then the name after the three blanks
// without its trailing ones.
std::vector<std::string> LineFields(const std::string& line, int numbers) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (int i = 0; i < numbers; ++i) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) return {"<line too short>"};
    std::size_t end = line.find(' ', at);
    if (end == std::string::npos) return {"<line too short>"};
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  if (line.compare(at, 3, "   ") != 0) return {"<no three blanks before the name>"};
  std::string name = line.substr(at + 3);
  name.erase(name.find_last_not_of(' ') + 1);
  fields.push_back(name);
  return fields;
}

std::vector<std::string> RowFields(const std::string& row) {
  std::vector<std::string> fields = Split(row + "\t", "\t");
  if (!fields.empty()) fields.back() = Unescaped(fields.back());
  return fields;
}

constexpr std::size_t ErrorLineLength = 33;  // "Runtime error NNN at SSSS:LLLL." CR LF

// The report without the run-time error line that ends a failed run.
std::string_view WithoutErrorLine(const RunResult& run) {
  std::string_view out = run.out;
  if (run.exitCode != 0 && out.size() >= ErrorLineLength) out.remove_suffix(ErrorLineLength);
  return out;
}

struct Mix {
  std::vector<std::string> standard;  // the options of the standard report
  std::vector<std::string> tabbed;    // the same report as rows
  bool headings;
  bool short_;
};

// Every subset of -i, -j, -u and -v, with -t after them; and the same after
// -s or -x, which clear nothing given after them and set -v, and which the
// later -t overrides.
std::vector<Mix> Mixes() {
  std::vector<Mix> mixes;
  const char* letters[] = {"-i", "-j", "-u", "-v"};
  for (unsigned bits = 0; bits < 16; ++bits) {
    std::vector<std::string> options;
    for (unsigned b = 0; b < 4; ++b)
      if (bits & (1u << b)) options.push_back(letters[b]);
    bool short_ = (bits & 1u) != 0;
    bool headings = (bits & 8u) == 0;
    std::vector<std::string> tabbed = options;
    tabbed.push_back("-t");
    mixes.push_back({options, tabbed, headings, short_});
    std::vector<std::string> summary = {bits % 2 == 0 ? "-s" : "-x"};
    summary.insert(summary.end(), tabbed.begin(), tabbed.end());
    std::vector<std::string> standard = options;
    standard.push_back("-v");
    mixes.push_back({standard, summary, false, short_});
  }
  return mixes;
}

std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const std::string& arg : args) shown += " " + arg;
  return shown;
}

// The differences of the rows from the lines: "" when there are none.
std::string Differences(const RunResult& standard, const RunResult& tabbed, const Mix& mix) {
  if (tabbed.exitCode != standard.exitCode) return "exit codes differ";
  if (tabbed.console != standard.console) return "consoles differ";
  std::string_view rowText = WithoutErrorLine(tabbed);
  if (rowText.find('\r') != std::string_view::npos) return "a CR in the rows";
  if (tabbed.out.substr(rowText.size()) != standard.out.substr(WithoutErrorLine(standard).size()))
    return "error lines differ";
  std::vector<std::string> lines = Split(WithoutErrorLine(standard), "\r\n");
  std::vector<std::string> rows = Split(rowText, "\n");
  if (!rowText.empty() && rowText.back() != '\n') return "the rows do not end with LF";
  LineLayout layout = mix.short_ ? LineLayout::TabSeparatedShort : LineLayout::TabSeparated;
  if (mix.headings) {
    if (lines.size() < 3 || rows.empty()) return "no headings";
    if (rows.front() != HeadingsOf(layout)[0]) return "not the header row: " + rows.front();
    lines.erase(lines.begin(), lines.begin() + 3);
    rows.erase(rows.begin());
  }
  if (rows.size() != lines.size())
    return std::to_string(rows.size()) + " rows, " + std::to_string(lines.size()) + " lines";
  const int numbers = mix.short_ ? 3 : 6;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> fields = RowFields(rows[i]);
    if (fields.size() != static_cast<std::size_t>(numbers + 1))
      return "row " + std::to_string(i) + " has " + std::to_string(fields.size()) + " fields";
    if (fields != LineFields(lines[i], numbers))
      return "row " + std::to_string(i) + " [" + rows[i] + "] is not line [" + lines[i] + "]";
  }
  return "";
}

// Each case starts two processes.
#if defined(_WIN32)
constexpr int LogsPerSeed = 2;
#else
constexpr int LogsPerSeed = 8;
#endif

class TsvDifferentialTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(TsvDifferentialTest, RowsAreTheStandardLinesFields) {
  TsvLogs logs(GetParam());
  const std::vector<Mix> mixes = Mixes();
  int cases = 0;
  int differing = 0;
  for (int log = 0; log < LogsPerSeed; ++log) {
    std::string input = logs.Log();
    for (const Mix& mix : mixes) {
      RunResult standard = RunVelta(input, mix.standard);
      RunResult tabbed = RunVelta(input, mix.tabbed);
      ++cases;
      std::string differences = Differences(standard, tabbed, mix);
      if (differences.empty()) continue;
      ++differing;
      ADD_FAILURE() << "log " << log << ", velta" << Shown(mix.tabbed) << ": " << differences;
    }
  }
  EXPECT_EQ(cases, LogsPerSeed * static_cast<int>(mixes.size()));
  EXPECT_EQ(differing, 0);
  RecordProperty("cases", cases);
  RecordProperty("differing", differing);
  std::printf("tsv differential, seed %u: %d cases, %d differing\n", GetParam(), cases, differing);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TsvDifferentialTest,
                         ::testing::Values(26u, 1992u, 7u, 42u, 2026u, 99u, 5u, 314u));

}  // namespace
}  // namespace velta
