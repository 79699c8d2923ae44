// Micro-benchmarks of the per-line and per-group work, on lines made by the
// log generator's line writer. Run: velta_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "log_lines.h"
#include "number/fixed_notation.h"
#include "number/fixed_notation_paths.h"
#include "number/number_text.h"
#include "number/text_buffer.h"
#include "records/group_totals.h"
#include "records/record_fields.h"
#include "records/record_layout.h"
#include "report/group_line_format.h"
#include "report/time_hex_forms.h"
#include "textio/line_scan.h"
#include "textio/text_stream.h"

namespace {

using velta::Number;

// A block of lines of a few commands, with CR LF line ends.
std::string MakeLog(std::size_t lines, bool singles) {
  loggen::Random random(7);
  std::vector<loggen::Command> commands = loggen::MakeCommands(300, random);
  loggen::Clock clock;
  std::string log(lines * loggen::MaxLineBytes, '\0');
  char* out = log.data();
  char key[loggen::KeyLength];
  for (std::size_t n = 0; n < lines; ++n) {
    const loggen::Command& c = commands[singles ? n % commands.size() : n * 8 / lines];
    loggen::PadKey(key, c.name);
    out += loggen::PutLine(out, key, c, clock, random);
  }
  log.resize(static_cast<std::size_t>(out - log.data()));
  return log;
}

// The lines of MakeLog without their line ends.
std::vector<std::string> MakeLines(std::size_t count) {
  std::string log = MakeLog(count, false);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t cr; (cr = log.find('\r', start)) != std::string::npos; start = cr + 2) {
    lines.push_back(log.substr(start, cr - start));
  }
  return lines;
}

// ReadLine over a log read by requests of a memory
// file, in the stream buffers size: the marks of each block, the lines
// found from them, the CR LF.
void BM_ReadLine(benchmark::State& state) {
  std::string log = MakeLog(20000, false);
  int fd = memfd_create("log", 0);
  if (write(fd, log.data(), log.size()) != static_cast<ssize_t>(log.size())) std::abort();
  std::vector<char> storage(velta::StreamBufferSize);
  char text[velta::LineCapacity];
  std::int64_t lines = 0;
  for (auto _ : state) {
    lseek(fd, 0, SEEK_SET);
    velta::InputStream stream;
    stream.Attach(fd);
    stream.UseBuffer(storage.data(), storage.size());
    while (!stream.AtEnd()) {
      benchmark::DoNotOptimize(stream.ReadLine(text, velta::LineCapacity));
      ++lines;
    }
  }
  close(fd);
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(BM_ReadLine);

// The marks of one full input block, by each scan: 0 portable, 1 SSE2,
// 2 AVX2 (skipped where the build or the CPU has none).
void BM_MarkPossibleStops(benchmark::State& state) {
  velta::MarkPossibleStopsFunction mark = velta::portable_scan::MarkPossibleStops;
#if defined(VELTA_SSE2_LINE_SCAN)
  if (state.range(0) == 1) mark = velta::sse2_scan::MarkPossibleStops;
#endif
#if defined(VELTA_AVX2_LINE_SCAN)
  if (state.range(0) == 2 && velta::avx2_scan::CpuHasAvx2())
    mark = velta::avx2_scan::MarkPossibleStops;
#endif
  if (state.range(0) != 0 && mark == velta::portable_scan::MarkPossibleStops) {
    state.SkipWithError("this build or CPU has no such scan");
    return;
  }
  std::string log = MakeLog(200, false).substr(0, velta::StreamBufferSize);
  std::vector<std::uint64_t> words(log.size() / 64 + 1);
  for (auto _ : state) {
    mark(log.data(), log.size(), words.data());
    benchmark::DoNotOptimize(words.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(BM_MarkPossibleStops)->Arg(0)->Arg(1)->Arg(2)->ArgName("scan");

// Decoding one line's fields alone.
void BM_DecodeFields(benchmark::State& state) {
  std::vector<std::string> lines = MakeLines(4096);
  bool withIo = state.range(0) != 0;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velta::DecodeFields(lines[i], withIo));
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeFields)->Arg(0)->Arg(1)->ArgName("withIo");

// Decoding one line's fields and adding them into a group's sums.
void BM_AccumulateRecord(benchmark::State& state) {
  std::vector<std::string> lines = MakeLines(4096);
  bool excludeIo = state.range(0) != 0;
  velta::GroupTotals totals;
  std::size_t i = 0;
  for (auto _ : state) {
    velta::AccumulateRecord(totals, lines[i], excludeIo);
    if (++i == lines.size()) {
      i = 0;
      totals = velta::GroupTotals();  // keep the sums far from the range limit
    }
  }
  benchmark::DoNotOptimize(totals);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccumulateRecord)->Arg(0)->Arg(1)->ArgName("excludeIo");

// The whole group loop's per-line work on a line of the same group: the key
// compare and the sums.
void BM_KeyCompareAndAccumulate(benchmark::State& state) {
  std::vector<std::string> lines = MakeLines(4096);
  velta::GroupName name;
  velta::GroupTotals totals;
  velta::StartGroup(name, totals, lines[0]);
  std::size_t i = 0;
  std::int64_t groups = 0;
  for (auto _ : state) {
    std::string_view line = lines[i];
    if (!velta::ContinuesGroup(line, name)) {
      velta::StartGroup(name, totals, line);
      ++groups;
    }
    velta::AccumulateRecord(totals, line, false);
    if (++i == lines.size()) i = 0;
  }
  benchmark::DoNotOptimize(totals);
  benchmark::DoNotOptimize(groups);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyCompareAndAccumulate);

// Values as the report's columns meet them: sums of times, averages of times
// and of call counts, spread over many decades.
std::vector<Number> MakeValues(double scale) {
  loggen::Random random(11);
  std::vector<Number> values(4096);
  for (Number& value : values) {
    double mantissa = static_cast<double>(random.Next() >> 11) * 0x1p-53;
    double decade = static_cast<double>(random.Below(7));
    value = Number(mantissa * scale * std::pow(10.0, decade));
  }
  return values;
}

// WriteFixed by width and decimals: (10, 1) is the time sum, (9, 2) the average
// time, (7, 0) a call average.
void BM_WriteFixed(benchmark::State& state) {
  auto width = static_cast<std::size_t>(state.range(0));
  int decimals = static_cast<int>(state.range(1));
  std::vector<Number> values = MakeValues(decimals == 0 ? 1.0 : 10.0);
  std::size_t i = 0;
  for (auto _ : state) {
    velta::TextBuffer out;  // a fresh buffer a round, as a line gets
    velta::WriteFixed(out, values[i], width, decimals);
    benchmark::DoNotOptimize(out.View().data());
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteFixed)->Args({10, 1})->Args({9, 2})->Args({7, 0})->Args({0, 11});

// The exact wide-integer path alone, for comparison.
void BM_WriteFixedExact(benchmark::State& state) {
  std::vector<Number> values = MakeValues(10.0);
  std::size_t i = 0;
  for (auto _ : state) {
    velta::TextBuffer out;  // a fresh buffer a round, as a line gets
    velta::WriteFixedExact(out, values[i], 9, 2);
    benchmark::DoNotOptimize(out.View().data());
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteFixedExact);

// WriteInteger as the call averages and run counts of a report meet it.
void BM_WriteInteger(benchmark::State& state) {
  loggen::Random random(5);
  std::vector<std::int32_t> values(4096);
  for (std::int32_t& value : values) value = static_cast<std::int32_t>(random.Below(5000));
  std::size_t i = 0;
  for (auto _ : state) {
    velta::TextBuffer out;  // a fresh buffer a round, as a line gets
    velta::WriteInteger(out, values[i], 7);
    benchmark::DoNotOptimize(out.View().data());
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteInteger);

// A whole group line in each layout, built from groups of one line (the log
// where every line is a new command) or of four.
void BM_FormatGroupLine(benchmark::State& state) {
  auto layout = static_cast<velta::LineLayout>(state.range(0));
  auto linesPerGroup = static_cast<std::size_t>(state.range(1));
  std::vector<std::string> lines = MakeLines(4096);
  std::vector<velta::GroupTotals> groups(lines.size() / linesPerGroup);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    velta::AccumulateRecord(groups[i / linesPerGroup], lines[i], false);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    velta::TextBuffer out;  // a fresh buffer a round, as a line gets
    std::string_view first = lines[linesPerGroup * i];
    velta::FormatGroupLine(out, layout, groups[i], groups[i].runs, first.substr(0, 12), first);
    benchmark::DoNotOptimize(out.View().data());
    if (++i == groups.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatGroupLine)
    ->ArgsProduct({{static_cast<int>(velta::LineLayout::Standard),
                    static_cast<int>(velta::LineLayout::Short),
                    static_cast<int>(velta::LineLayout::Summary)},
                   {1, 4}})
    ->ArgNames({"layout", "lines"});

}  // namespace
