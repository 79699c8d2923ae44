// The whole program, in-process, on arbitrary input bytes and an arbitrary
// option list, through the real stream code on file descriptors 0, 1 and 2.
//
// Layout of a fuzz input:
//   byte 0      the length of the argument block (cut to what the input holds)
//   byte 1      bits 0-6: size - 1 of every read in the second run (1 to 128,
//               raised for a long input to split it in at most MaxPackets);
//               bit 7: also run once with standard output on /dev/null
//   then        the argument block: argv entries separated by NUL bytes
//   the rest    the bytes on standard input
//
// Each input runs with standard input a memory file (reads of up to 10000
// bytes) and again with standard input a packet socket that hands over the
// same bytes a few at a time. The two runs must give the same report, console
// and exit code, so any dependence on where a read request ends shows up.
// Each run must end through EndProgram or EndWithRunError with an exit code this
// program can give, and leave standard output as whole report lines followed
// by at most the run-time error line, and the console as the banner followed
// by the usage text or by notes on the input's traps. The note on data after
// an end mark is the one that may differ without -c: a socket cannot tell
// without waiting what a file tells at once; under -c the socket is read to
// its end and the two runs agree in every byte and the exit code. After a bad
// option the exit code is 224 when some parameter is -c, else 0. The input
// also runs under -u, which must give
// what the same options give on its own lines sorted stably by key, and give
// it again with every line taken the way of many keys (no key looked up plainly),
// from the file and through short reads; and with
// -t after its options, whose rows must be the fields of the standard (or
// short) lines that the options -t leaves give.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/options.h"
#include "driver/report_run.h"
#include "run_end/error_site.h"
#include "run_end/run_end.h"
#include "run_end/run_traps.h"
#include "support/own_lines.h"
#include "support/tsv_rows.h"
#include "textio/input_traps.h"
#include "textio/interrupt_signal.h"
#include "textio/text_stream.h"

namespace {

struct RunEnded {
  int exitCode;
};

void ThrowRunEnded(int exitCode) { throw RunEnded{exitCode}; }

struct RunOutcome {
  std::string out;
  std::string console;
  int exitCode = -1;
};

// Descriptors kept for the whole fuzzing session.
int savedStdin = -1;
int savedStdout = -1;
int savedStderr = -1;
int inputFile = -1;
int outputFile = -1;
int consoleFile = -1;
int devNull = -1;

[[noreturn]] void Fail(const char* what, const RunOutcome& outcome) {
  dprintf(savedStderr, "fuzz_run: %s (exit code %d, %zu bytes out, %zu bytes on the console)\n",
          what, outcome.exitCode, outcome.out.size(), outcome.console.size());
  std::abort();
}

void Check(bool ok, const char* what, const RunOutcome& outcome) {
  if (!ok) Fail(what, outcome);
}

void Require(bool ok, const char* what) {
  if (!ok) {
    std::perror(what);
    std::abort();
  }
}

void Refill(int fd, std::string_view bytes) {
  Require(ftruncate(fd, 0) == 0, "ftruncate");
  Require(lseek(fd, 0, SEEK_SET) == 0, "lseek");
  while (!bytes.empty()) {
    ssize_t put = write(fd, bytes.data(), bytes.size());
    Require(put > 0, "write");
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  Require(lseek(fd, 0, SEEK_SET) == 0, "lseek");
}

std::string Contents(int fd) {
  std::string contents;
  Require(lseek(fd, 0, SEEK_SET) == 0, "lseek");
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0)
    contents.append(chunk, static_cast<std::size_t>(got));
  return contents;
}

// One run of the program as main runs it, with fd 0 and fd 1 as given and the
// console on a memory file. Restores the descriptors and the signal
// dispositions that the run changes.
// plainKeys: the distinct keys that -u looks up plainly, the program's own
// unless a run takes every line the way of many keys (0).
RunOutcome RunProgram(int stdinFd, int stdoutFd, const std::vector<const char*>& argv,
                      std::size_t plainKeys = velta::PlainKeysOfUnsortedPass) {
  struct sigaction oldInt, oldPipe, oldXfsz;
  sigaction(SIGINT, nullptr, &oldInt);
  sigaction(SIGPIPE, nullptr, &oldPipe);
  sigaction(SIGXFSZ, nullptr, &oldXfsz);
  Refill(outputFile, "");
  Refill(consoleFile, "");
  Require(dup2(stdinFd, 0) == 0, "dup2 0");
  Require(dup2(stdoutFd, 1) == 1, "dup2 1");
  Require(dup2(consoleFile, 2) == 2, "dup2 2");

  RunOutcome outcome;
  // A fresh state for every run, as a process starts with.
  auto run = std::make_unique<velta::RunState>();
  run->unsortedPlainKeys = plainKeys;
  velta::ResetStreamsForTesting();
  try {
    velta::OpenStandardStreams();
    velta::RunReport(*run, static_cast<int>(argv.size()) - 1, argv.data());
  } catch (const RunEnded& ended) {
    outcome.exitCode = ended.exitCode;
  }

  dup2(savedStdin, 0);
  dup2(savedStdout, 1);
  dup2(savedStderr, 2);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  sigaction(SIGXFSZ, &oldXfsz, nullptr);
  // A Ctrl-C meant for the fuzzer that the run took as its own: hand it on.
  if (velta::interruptCount != 0 || outcome.exitCode == velta::ExitInterrupted) raise(SIGINT);
  if (stdoutFd == outputFile) outcome.out = Contents(outputFile);
  outcome.console = Contents(consoleFile);
  return outcome;
}

// Standard input as a packet socket: every read returns one packet of at most
// chunk bytes, so the stream code sees its buffer end at every chunk.
RunOutcome RunWithChunkedInput(std::string_view input, std::size_t chunk,
                               const std::vector<const char*>& argv,
                               std::size_t plainKeys = velta::PlainKeysOfUnsortedPass) {
  int sockets[2];
  Require(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sockets) == 0, "socketpair");
  std::thread writer([&] {
    std::string_view rest = input;
    while (!rest.empty()) {
      std::size_t size = std::min(chunk, rest.size());
      if (send(sockets[1], rest.data(), size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) break;
      rest.remove_prefix(size);
    }
    shutdown(sockets[1], SHUT_WR);
  });
  RunOutcome outcome = RunProgram(sockets[0], outputFile, argv, plainKeys);
  // A run that stopped early leaves the writer blocked; this wakes it.
  shutdown(sockets[0], SHUT_RDWR);
  writer.join();
  close(sockets[0]);
  close(sockets[1]);
  return outcome;
}

constexpr std::string_view BannerLine = VELTA_BANNER "\r\n";
constexpr std::string_view UsageStart = "\r\ninvald option: ";
constexpr std::string_view UsageEnd = "\r\nINFILE must be a sorted QUARIX.LOG activity file\r\n";

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

constexpr std::string_view NoteStart = "velta: ";
constexpr std::string_view EndMarkNoteStart = "velta: 1 end mark ";
// At most one note per kind, each a line of its own, after the line that
// says a run-time error in words where there is one.
bool IsNotes(std::string_view console) {
  std::size_t notes = 0;
  for (std::size_t start = 0; start < console.size(); ++notes) {
    std::size_t end = console.find("\r\n", start);
    if (end == std::string_view::npos || console.substr(start, NoteStart.size()) != NoteStart)
      return false;
    start = end + 2;
  }
  return notes <= velta::TrapNoteCount + 1;
}

// The console without the note on data after an end mark.
std::string WithoutEndMarkNote(std::string_view console) {
  std::size_t at = console.find(EndMarkNoteStart);
  if (at == std::string_view::npos) return std::string(console);
  std::size_t end = console.find("\r\n", at);
  end = end == std::string_view::npos ? console.size() : end + 2;
  return std::string(console.substr(0, at)) + std::string(console.substr(end));
}

// "Runtime error NNN at 0000:SSSS." CR LF with NNN the exit code.
bool IsErrorLine(std::string_view line, int exitCode) {
  char expected[] = "Runtime error NNN at 0000:";
  std::snprintf(expected + 14, 4, "%03d", exitCode);
  expected[17] = ' ';
  if (line.size() != 33 || line.substr(0, 26) != expected) return false;
  for (char c : line.substr(26, 4))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return line.substr(30) == ".\r\n";
}

// Every CR is followed by an LF, and the text is empty or ends with CR LF.
bool IsWholeLines(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return text.empty() || EndsWith(text, "\r\n");
}

// Rows of tab-separated values: no CR, and the text empty or ending with LF.
bool IsWholeRows(std::string_view text) {
  return text.find('\r') == std::string_view::npos && (text.empty() || text.back() == '\n');
}

// The exit code as a run without -c gives it.
int WithoutNotClean(int exitCode) { return exitCode == velta::ExitNotClean ? 0 : exitCode; }

// lineEnd: what ends each line of the report, LF for the rows of -t;
// checkAsked: some parameter is -c.
void CheckOutcome(const RunOutcome& outcome, std::string_view input, std::string_view lineEnd,
                  bool checkAsked) {
  const int code = outcome.exitCode;
  // Output to a memory file cannot fail; only the report's arithmetic can stop
  // a run (200 cannot happen: a group of zero runs is never divided), and
  // under -c a log with a note ends a whole report with ExitNotClean.
  const bool notClean = code == velta::ExitNotClean;
  Check(code == 0 || code == 205 || code == 207 || code == 215 || notClean ||
            code == velta::ExitOptionsNotUnderstood,
        "unexpected exit code", outcome);
  Check(outcome.console.substr(0, BannerLine.size()) == BannerLine, "no banner first", outcome);

  std::string_view console = std::string_view(outcome.console).substr(BannerLine.size());
  Check(!notClean || console.substr(0, NoteStart.size()) == NoteStart,
        "a run that wrote no note did not end clean", outcome);
  if (console.substr(0, NoteStart.size()) == NoteStart) {
    Check(IsNotes(console), "the notes on traps are not one line per kind", outcome);
  } else if (!console.empty()) {
    Check(console.substr(0, UsageStart.size()) == UsageStart && EndsWith(console, UsageEnd),
          "console holds more than the banner and the usage text", outcome);
    Check(outcome.out.empty(), "a bad option wrote a report", outcome);
    Check(code == (checkAsked ? velta::ExitOptionsNotUnderstood : 0),
          "a bad option's exit code is not that of its -c", outcome);
    return;
  }

  std::string_view report = outcome.out;
  if (code != 0 && !notClean) {
    Check(report.size() >= 33 && IsErrorLine(report.substr(report.size() - 33), code),
          "a failed run does not end with its run-time error line", outcome);
    report.remove_suffix(33);
  }
  if (lineEnd == "\n") {
    Check(IsWholeRows(report), "the rows are not whole LF lines", outcome);
  } else {
    Check(IsWholeLines(report), "the report is not whole CR LF lines", outcome);
  }

  // Each report line is a heading, a group that ended, or "**others"; a
  // summary of more runs than its count column holds takes several lines
  // that begin with the same name, counted once.
  std::size_t reportLines = 0;
  std::string_view previousStart;
  for (std::size_t start = 0, end; (end = report.find(lineEnd, start)) != std::string_view::npos;
       start = end + lineEnd.size()) {
    std::string_view lineStart = report.substr(start, std::min<std::size_t>(end - start, 12));
    if (reportLines == 0 || lineStart != previousStart) ++reportLines;
    previousStart = lineStart;
  }
  std::string_view read = input.substr(0, input.find('\x1A'));
  std::size_t inputLines = 1;
  for (char c : read) inputLines += c == '\r';
  Check(reportLines <= 3 + inputLines + 1, "more report lines than the input can give", outcome);
}

// The options that give the lines the -t run's rows stand for: those that
// -t leaves as they were, written out again.
std::vector<const char*> StandardOptions(const velta::Options& options) {
  std::vector<const char*> argv = {"velta"};
  if (options.excludeIo) argv.push_back("-i");
  if (options.combineSingles) argv.push_back("-j");
  if (options.noHeadings) argv.push_back("-v");
  if (options.unsortedInput) argv.push_back("-u");
  if (options.failOnTraps) argv.push_back("-c");
  argv.push_back(nullptr);
  return argv;
}

// -t after the options: after a bad option what the run without it gives,
// else the rows of the standard or short lines.
void CheckTabSeparated(const std::vector<const char*>& argv, std::string_view input,
                       const RunOutcome& whole) {
  std::vector<const char*> tabbedArgv = argv;
  tabbedArgv.insert(tabbedArgv.end() - 1, "-t");
  velta::OptionsResult read =
      velta::ReadOptions(static_cast<int>(tabbedArgv.size()) - 1, tabbedArgv.data());
  Refill(inputFile, input);
  RunOutcome tabbed = RunProgram(inputFile, outputFile, tabbedArgv);
  if (read.badOption) {
    Check(tabbed.exitCode == whole.exitCode && tabbed.out == whole.out &&
              tabbed.console == whole.console,
          "-t after a bad option changes the run", tabbed);
    return;
  }
  Refill(inputFile, input);
  RunOutcome lines = RunProgram(inputFile, outputFile, StandardOptions(read.options));
  Check(tabbed.exitCode == lines.exitCode, "-t changes the exit code", tabbed);
  Check(tabbed.console == lines.console, "-t changes the console", tabbed);
  // A run that ends not clean under -c ends a whole report, with no error line.
  const int errorNumber = lines.exitCode == velta::ExitNotClean ? 0 : lines.exitCode;
  std::string differs = velta::testing::TsvRowsDiffer(
      lines.out, tabbed.out, errorNumber, !read.options.noHeadings, !read.options.excludeIo);
  if (!differs.empty()) {
    dprintf(savedStderr, "fuzz_run: %s\n", differs.c_str());
    Fail("-t rows are not the fields of the standard lines", tabbed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  savedStdin = dup(0);
  savedStdout = dup(1);
  savedStderr = dup(2);
  Require(savedStdin >= 0 && savedStdout >= 0 && savedStderr >= 0, "dup");
  // Sanitizer reports must reach the real standard error, not the console
  // file that fd 2 is during a run.
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(savedStderr)));
  inputFile = memfd_create("stdin", 0);
  outputFile = memfd_create("stdout", 0);
  consoleFile = memfd_create("console", 0);
  devNull = open("/dev/null", O_WRONLY);
  Require(inputFile >= 0 && outputFile >= 0 && consoleFile >= 0 && devNull >= 0, "open");
  velta::SetProcessEnd(ThrowRunEnded);
  return 0;
}

// The second run splits a long input in at most this many reads: every read
// still ends the stream's buffer somewhere new, while a byte-by-byte run of a
// long input, a send and a thread switch a byte, took most of the fuzzing
// time.
constexpr std::size_t MaxPackets = 64;

std::size_t ReadSize(std::uint8_t chosen, std::size_t inputSize) {
  std::size_t fewest = (inputSize + MaxPackets - 1) / MaxPackets;
  return std::max<std::size_t>((chosen & 0x7F) + 1, fewest);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t argumentLength = std::min<std::size_t>(data[0], size - 2);
  bool alsoOnDevice = (data[1] & 0x80) != 0;
  std::string_view arguments = bytes.substr(2, argumentLength);
  std::string_view input = bytes.substr(2 + argumentLength);
  std::size_t chunk = ReadSize(data[1], input.size());

  std::vector<std::string> entries;
  if (!arguments.empty()) {
    std::size_t start = 0;
    for (std::size_t nul; (nul = arguments.find('\0', start)) != std::string_view::npos;
         start = nul + 1)
      entries.emplace_back(arguments.substr(start, nul - start));
    entries.emplace_back(arguments.substr(start));
  }
  std::vector<const char*> argv = {"velta"};
  for (const std::string& entry : entries) argv.push_back(entry.c_str());
  argv.push_back(nullptr);

  Refill(inputFile, input);
  RunOutcome whole = RunProgram(inputFile, outputFile, argv);
  velta::OptionsResult read = velta::ReadOptions(static_cast<int>(argv.size()) - 1, argv.data());
  CheckOutcome(whole, input, read.options.tabSeparated ? "\n" : "\r\n", read.checkAsked);
  if (!read.badOption) {
    const bool noted = whole.console.size() > BannerLine.size();
    const bool clean = whole.exitCode == 0 || whole.exitCode == velta::ExitNotClean;
    Check(!clean || (whole.exitCode == velta::ExitNotClean) == (read.options.failOnTraps && noted),
          "-c does not fail exactly the runs with a note", whole);
  }

  RunOutcome chunked = RunWithChunkedInput(input, chunk, argv);
  // The one note a socket may not give can decide -c's exit code.
  Check(WithoutNotClean(chunked.exitCode) == WithoutNotClean(whole.exitCode),
        "short reads change the exit code", chunked);
  Check(chunked.out == whole.out, "short reads change the report", chunked);
  Check(WithoutEndMarkNote(chunked.console) == WithoutEndMarkNote(whole.console),
        "short reads change the console", chunked);
  Check(chunked.console.find(EndMarkNoteStart) == std::string::npos ||
            whole.console.find(EndMarkNoteStart) != std::string::npos,
        "a socket tells of data after an end mark that a file does not", chunked);
  Check(!read.options.failOnTraps ||
            (chunked.exitCode == whole.exitCode && chunked.console == whole.console),
        "under -c short reads change the exit code or the console", chunked);

  // -u on the same bytes against the run on the reordered lines.
  std::vector<const char*> unsortedArgv = argv;
  unsortedArgv.insert(unsortedArgv.begin() + 1, "-u");
  Refill(inputFile, input);
  RunOutcome unsorted = RunProgram(inputFile, outputFile, unsortedArgv);
  Refill(inputFile, velta::testing::JoinedWithCrLf(
                        velta::testing::SortedByKey(velta::testing::OwnLines(input))));
  RunOutcome reordered = RunProgram(inputFile, outputFile, argv);
  // The reordered lines are clean where the log was not, so -c's exit code
  // may differ.
  Check(WithoutNotClean(unsorted.exitCode) == WithoutNotClean(reordered.exitCode),
        "-u changes the exit code", unsorted);
  Check(unsorted.out == reordered.out, "-u differs from the run on the reordered lines", unsorted);
  Check(velta::testing::WithoutInputNotes(unsorted.console) ==
            velta::testing::WithoutInputNotes(reordered.console),
        "-u changes the console", unsorted);

  // -u with every line taken the way of many keys, as only a log of more
  // keys than a fuzz input holds takes it: from the memory file and through
  // short reads, the same as the plain -u run.
  Refill(inputFile, input);
  RunOutcome ahead = RunProgram(inputFile, outputFile, unsortedArgv, 0);
  RunOutcome aheadChunked = RunWithChunkedInput(input, chunk, unsortedArgv, 0);
  Check(ahead.exitCode == unsorted.exitCode && ahead.out == unsorted.out &&
            ahead.console == unsorted.console,
        "-u of many keys differs from -u of few", ahead);
  // The one note a socket may not give can decide -c's exit code.
  Check(WithoutNotClean(aheadChunked.exitCode) == WithoutNotClean(unsorted.exitCode) &&
            aheadChunked.out == unsorted.out &&
            WithoutEndMarkNote(aheadChunked.console) == WithoutEndMarkNote(unsorted.console),
        "-u of many keys through short reads differs from -u of few", aheadChunked);
  Check(!read.options.failOnTraps || (aheadChunked.exitCode == unsorted.exitCode &&
                                      aheadChunked.console == unsorted.console),
        "under -c, -u of many keys through short reads differs from -u of few", aheadChunked);

  CheckTabSeparated(argv, input, whole);

  if (alsoOnDevice) {
    // A character device: the report is written out at every line end.
    Refill(inputFile, input);
    RunOutcome onDevice = RunProgram(inputFile, devNull, argv);
    Check(onDevice.exitCode == whole.exitCode, "a device as standard output changes the exit code",
          onDevice);
    Check(onDevice.console == whole.console, "a device as standard output changes the console",
          onDevice);
  }
  return 0;
}
