// What the stream makes of each answer that a read request can get, through
// the request seam: a handle that brings part of the data, none at the end,
// fails, or is cut short by a signal or a Ctrl-C. The lines are read as the
// driver reads them, and each is looked at after the AtEnd that follows it,
// which may have read a new block over the buffer.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "textio/input_stream.h"
#include "textio/interrupt_signal.h"
#include "textio/pending_io.h"
#include "textio/request_seam.h"
#include "textio/text_stream.h"

namespace velta {
namespace {

// One answer of the played handle.
struct Reply {
  enum Kind { Data, Fails, Interrupted, CtrlC, CtrlCCutShort } kind;
  std::string bytes;  // Data, CtrlC: the bytes brought, none at the end of the data
  int error = 0;      // Fails: the error number
};
Reply Brings(std::string bytes) { return {Reply::Data, std::move(bytes)}; }
const Reply End{Reply::Data, ""};
Reply Fails(int error) { return {Reply::Fails, "", error}; }
// A signal cut the request short before it brought a byte.
const Reply Interrupted{Reply::Interrupted, ""};
// A Ctrl-C came while the request waited: it is counted, and the request
// brings what it got (nothing at the end of the data) or is cut short.
Reply CtrlC(std::string bytes) { return {Reply::CtrlC, std::move(bytes)}; }
const Reply CtrlCCutShort{Reply::CtrlCCutShort, ""};

// The played handle: its kind, its answers in order (then End), and the
// requests made of it.
struct PlayedHandle {
  HandleKind kind = HandleKind::Other;
  std::vector<Reply> script;
  std::size_t requests = 0;
};
PlayedHandle played;

HandleKind PlayedKind(SystemHandle) { return played.kind; }

Transfer PlayedRequest(SystemHandle, char* bytes, std::size_t size) {
  Reply reply = played.requests < played.script.size() ? played.script[played.requests] : End;
  ++played.requests;
  switch (reply.kind) {
    case Reply::Data:
      break;
    case Reply::Fails:
      return {0, reply.error};
    case Reply::Interrupted:
      return {0, RequestInterrupted};
    case Reply::CtrlC:
      CountInterrupt();
      break;
    case Reply::CtrlCCutShort:
      CountInterrupt();
      return {0, RequestInterrupted};
  }
  if (reply.bytes.size() > size) {
    ADD_FAILURE() << "a reply of " << reply.bytes.size() << " bytes to a request of " << size;
    return {0, 0};
  }
  reply.bytes.copy(bytes, reply.bytes.size());
  return {reply.bytes.size(), 0};
}

struct Outcome {
  std::vector<std::string> lines;
  int pending = 0;  // pendingIoError at the end
  std::size_t requests = 0;
  TrapTally afterEndMark;
};

// The driver's loop: a first line, then lines while not at the end, each
// step checked for what it left pending.
Outcome ReadThrough(HandleKind kind, std::vector<Reply> script, std::size_t bufferSize,
                    bool readOn) {
  played = PlayedHandle{kind, std::move(script), 0};
  ResetStreamsForTesting();
  ScopedRequestSeam seam({.kindOf = PlayedKind, .read = PlayedRequest});
  InputStream stream;
  stream.Attach(0);
  if (readOn) stream.ReadOnAfterEndMark();
  std::vector<char> storage(bufferSize);
  stream.UseBuffer(storage.data(), storage.size());
  Outcome outcome;
  char text[80];
  for (;;) {
    std::string_view line = stream.ReadLine(text, sizeof text);
    if (pendingIoError != 0) break;
    bool atEnd = stream.AtEnd();
    outcome.lines.emplace_back(line);
    if (atEnd || pendingIoError != 0) break;
  }
  outcome.pending = pendingIoError;
  outcome.requests = played.requests;
  outcome.afterEndMark = stream.Traps().Tally(StreamTrap::DataAfterEndMark);
  ResetStreamsForTesting();
  return outcome;
}

struct ReadCase {
  const char* what;
  HandleKind kind;
  std::size_t bufferSize;
  std::vector<Reply> script;
  std::vector<std::string> lines;
  int pending;
  std::size_t requests;
  std::uint64_t afterEndMark = 0;  // the line the trap is noted at, 0 for none
  bool readOn = false;             // ReadOnAfterEndMark, as -c asks
};

// An error number of the system.
constexpr int SomeError = 5;

TEST(ReadRequestsTest, EachAnswerOfTheHandleGivesTheLinesAndThePendingStateItMust) {
  const HandleKind Pipe = HandleKind::Other, File = HandleKind::File,
                   Terminal = HandleKind::Terminal, Device = HandleKind::Device;
  const ReadCase cases[] = {
      {"whole lines in one read", Pipe, 64, {Brings("ab\r\ncd\r\n")}, {"ab", "cd"}, 0, 2},
      {"no data at all, asked again by AtEnd", Pipe, 64, {End}, {""}, 0, 2},
      {"short reads split a line and its CR LF",
       Pipe,
       64,
       {Brings("a"), Brings("b\r"), Brings("\ncd")},
       {"ab", "cd"},
       0,
       5},
      {"an LF that comes in the read after its CR belongs to the line end",
       Pipe,
       64,
       {Brings("ab\r"), Brings("\n"), Brings("cd\r\n")},
       {"ab", "cd"},
       0,
       4},
      {"a signal cuts a request short: it is made again",
       Pipe,
       64,
       {Interrupted, Brings("ab\r\n"), Interrupted, Interrupted, End},
       {"ab"},
       0,
       5},
      {"a failed first read", Pipe, 64, {Fails(SomeError)}, {}, SomeError, 1},
      {"a read that fails inside a line ends it there",
       Pipe,
       64,
       {Brings("ab\r\nc"), Fails(SomeError)},
       {"ab"},
       SomeError,
       2},
      {"a read that fails where AtEnd asks",
       Pipe,
       64,
       {Brings("ab\r\n"), Fails(SomeError), Brings("cd\r\n")},
       {"ab"},
       SomeError,
       2},
      // The first Ctrl-C stops the run at the next read; no request is made
      // after it.
      {"a Ctrl-C cuts the first request short", Pipe, 64, {CtrlCCutShort}, {}, InterruptPending, 1},
      {"a Ctrl-C while a request waited: the bytes it brought are read",
       Pipe,
       64,
       {CtrlC("ab\r\ncd\r\n"), Brings("ef\r\n")},
       {"ab", "cd"},
       InterruptPending,
       1},
      {"a Ctrl-C at the end of the data still stops the run",
       Pipe,
       64,
       {Brings("ab\r\n"), CtrlC("")},
       {"ab"},
       InterruptPending,
       2},
      {"a Ctrl-C inside a line", Pipe, 64, {CtrlC("ab")}, {}, InterruptPending, 1},
      // A line that ends right at the end of a block is copied: the block
      // AtEnd reads next lands where the line lay. (The first line of each
      // block is read before the block's marks are made, and so copied.)
      {"a block that ends with a line's CR LF",
       Pipe,
       7,
       {Brings("x\r\nab\r\n"), Brings("cd\r\n")},
       {"x", "ab", "cd"},
       0,
       3},
      {"a block that ends with a line's CR",
       Pipe,
       6,
       {Brings("x\r\nab\r"), Brings("\ncd")},
       {"x", "ab", "cd"},
       0,
       4},
      // After an end mark, only a regular file is asked for one byte more.
      {"an end mark that a file has data after",
       File,
       64,
       {Brings("A\r\n\x1A"), Brings("B")},
       {"A"},
       0,
       2,
       2},
      {"an end mark at the end of a file", File, 64, {Brings("A\r\n\x1A"), End}, {"A"}, 0, 2},
      {"an end mark that a pipe may send more after",
       Pipe,
       64,
       {Brings("A\r\n\x1A"), Brings("B")},
       {"A"},
       0,
       1},
      {"an end mark with data after it in the block",
       Pipe,
       64,
       {Brings("A\r\n\x1A"
               "B")},
       {"A"},
       0,
       1,
       2},
      {"a file's probe after an end mark that fails means no data",
       File,
       64,
       {Brings("A\r\n\x1A"), Fails(SomeError)},
       {"A"},
       0,
       2},
      // Asked to, the stream reads a pipe on after an end mark to the end of
      // its data, also when data after the mark came with it; never a
      // terminal or another device.
      {"read on: a pipe's data after the mark comes later",
       Pipe,
       64,
       {Brings("A\r\n\x1A"), Brings("B"), Brings("C\r\n")},
       {"A"},
       0,
       4,
       2,
       true},
      {"read on: a pipe that ends after the mark",
       Pipe,
       64,
       {Brings("A\r\n\x1A"), End},
       {"A"},
       0,
       2,
       0,
       true},
      {"read on: data after the mark in the block and in the pipe",
       Pipe,
       64,
       {Brings("A\r\n\x1A"
               "B"),
        Brings("C")},
       {"A"},
       0,
       3,
       2,
       true},
      {"read on: a signal cuts a request short",
       Pipe,
       64,
       {Brings("A\r\n\x1A"), Interrupted, Brings("B")},
       {"A"},
       0,
       4,
       2,
       true},
      {"read on: a failed read is an error of the input",
       Pipe,
       64,
       {Brings("A\r\n\x1A"), Fails(SomeError)},
       {"A"},
       SomeError,
       2,
       0,
       true},
      {"read on: a Ctrl-C while it waits",
       Pipe,
       64,
       {Brings("A\r\n\x1A"), CtrlC("")},
       {"A"},
       InterruptPending,
       2,
       0,
       true},
      {"read on: a terminal is not read on",
       Terminal,
       64,
       {Brings("A\r\n\x1A"), Brings("B")},
       {"A"},
       0,
       1,
       0,
       true},
      {"read on: nor another device",
       Device,
       64,
       {Brings("A\r\n\x1A"), Brings("B")},
       {"A"},
       0,
       1,
       0,
       true},
      {"read on: a file is asked for one byte as ever",
       File,
       64,
       {Brings("A\r\n\x1A"), Brings("B"), Brings("C")},
       {"A"},
       0,
       2,
       2,
       true},
  };
  for (const ReadCase& c : cases) {
    Outcome outcome = ReadThrough(c.kind, c.script, c.bufferSize, c.readOn);
    EXPECT_EQ(outcome.lines, c.lines) << c.what;
    EXPECT_EQ(outcome.pending, c.pending) << c.what;
    EXPECT_EQ(outcome.requests, c.requests) << c.what;
    EXPECT_EQ(outcome.afterEndMark.firstLine, c.afterEndMark) << c.what;
    EXPECT_EQ(outcome.afterEndMark.places, c.afterEndMark == 0 ? 0u : 1u) << c.what;
  }
}

}  // namespace
}  // namespace velta
