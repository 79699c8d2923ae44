// What the run makes of each answer that a write request can get, through the
// request seam: a handle that takes part of a request, nothing at all, or is cut
// short by a signal or a Ctrl-C, at the three places where the report reaches standard
// output: a block written out while the run goes on, the final write-out, and
// the run-time error line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "run_end/run_end.h"
#include "run_end/run_traps.h"
#include "textio/interrupt_signal.h"
#include "textio/pending_io.h"
#include "textio/request_seam.h"
#include "textio/text_stream.h"

namespace velta {
namespace {

// One answer of the played handle.
struct Reply {
  enum Kind { All, AllButOne, Part, Nothing, Interrupted, Fails, CtrlC } kind;
  std::size_t part = 0;  // Part, CtrlC: bytes taken
  int error = 0;         // Fails: the error number
};
constexpr Reply TakesAll{Reply::All};
constexpr Reply TakesAllButOne{Reply::AllButOne};
constexpr Reply TakesNothing{Reply::Nothing};
constexpr Reply Interrupted{Reply::Interrupted};
constexpr Reply Takes(std::size_t bytes) { return {Reply::Part, bytes}; }
constexpr Reply Fails(int error) { return {Reply::Fails, 0, error}; }
// A Ctrl-C comes while the request waits: it is counted, and the request
// returns what it took, or is cut short when that is nothing.
constexpr Reply CtrlC(std::size_t bytes) { return {Reply::CtrlC, bytes}; }

// The played handle: its kind, its answers in order (then TakesAll), and the
// bytes it took.
struct PlayedHandle {
  HandleKind kind = HandleKind::Other;
  std::vector<Reply> script;
  std::size_t next = 0;
  std::string taken;
};
PlayedHandle played;

HandleKind PlayedKind(SystemHandle) { return played.kind; }

Transfer PlayedRequest(SystemHandle, const char* bytes, std::size_t size) {
  Reply reply = played.next < played.script.size() ? played.script[played.next++] : TakesAll;
  std::size_t take = 0;
  switch (reply.kind) {
    case Reply::All:
      take = size;
      break;
    case Reply::AllButOne:
      take = size - 1;
      break;
    case Reply::Part:
      take = std::min(reply.part, size);
      break;
    case Reply::Nothing:
      break;
    case Reply::Interrupted:
      return {0, RequestInterrupted};
    case Reply::Fails:
      return {0, reply.error};
    case Reply::CtrlC:
      CountInterrupt();
      if (reply.part == 0) return {0, RequestInterrupted};
      take = std::min(reply.part, size);
      break;
  }
  played.taken.append(bytes, take);
  return {take, 0};
}

struct RunEnded {
  int exitCode;
};
void ThrowRunEnded(int exitCode) { throw RunEnded{exitCode}; }

// Where the report meets the handle.
enum class Place {
  Block,      // a write-out while the run goes on, then the check after it
  FinalOut,   // the write-out at the end of the run
  ErrorLine,  // a run-time error of the arithmetic: the report, then its line
};

constexpr const char* ReportLine = "report line";
const std::string Report = std::string(ReportLine) + "\r\n";

// The exit code (0 when the run goes on after a block) and what the handle
// took, after one report line is written at place.
struct Outcome {
  int exitCode = 0;
  std::string taken;
  bool operator==(const Outcome&) const = default;
};

Outcome RunAt(Place place, HandleKind kind, std::vector<Reply> script, int interruptsBefore = 0) {
  played = PlayedHandle{kind, std::move(script), 0, ""};
  ResetStreamsForTesting();
  runTraps = RunTraps();  // none left by a run before
  for (int i = 0; i < interruptsBefore; ++i) CountInterrupt();
  ScopedRequestSeam seam({.kindOf = PlayedKind, .write = PlayedRequest});
  SetProcessEnd(ThrowRunEnded);
  Outcome outcome;
  try {
    outputStream.Attach(StandardHandle(StandardChannel::Output));
    WriteLine(outputStream, ReportLine);
    switch (place) {
      case Place::Block:
        outputStream.WriteOut();
        CheckIo(ErrorSite::GroupLine);
        break;
      case Place::FinalOut:
        EndProgram(0);
      case Place::ErrorLine:
        EndWithRunError({ErrorNumberOverflow, ErrorSite::Add});
    }
  } catch (const RunEnded& ended) {
    outcome.exitCode = ended.exitCode;
  }
  SetProcessEnd(nullptr);
  ResetStreamsForTesting();
  outcome.taken = played.taken;
  return outcome;
}

// The number in three digits or more, as the exit code it equals.
std::string ErrorLineOf(int number, ErrorSite site) {
  char location[9];
  FormatLocation(site, location);
  std::string digits = std::to_string(number);
  digits.insert(0, 3 - std::min<std::size_t>(3, digits.size()), '0');
  return "Runtime error " + digits + " at " + std::string(location, 9) + ".\r\n";
}

const char* PlaceName(Place place) {
  switch (place) {
    case Place::Block:
      return "block";
    case Place::FinalOut:
      return "final write-out";
    case Place::ErrorLine:
      return "error line";
  }
  return "";
}

struct WriteCase {
  Place place;
  HandleKind kind;
  std::vector<Reply> script;
  Outcome expected;
};

// An error number of the system that means no full file.
constexpr int SomeError = 32;

// A system's number that is also one of velta's codes (-u's too many
// commands; ERROR_BAD_PIPE on Windows), and the exit code it gives: moved out
// of the way on Windows, where exit codes keep 32 bits; itself on POSIX,
// where no system's number is 230 and exit codes keep 8 bits.
constexpr int NumberOfVeltas = ErrorTooManyKeys;
#ifdef _WIN32
constexpr int ExitOfNumberOfVeltas = NumberOfVeltas + 100000;
#else
constexpr int ExitOfNumberOfVeltas = NumberOfVeltas;
#endif

TEST(WriteRequestsTest, EachAnswerOfTheHandleEndsOrContinuesTheRunAsItMust) {
  const std::string blockError = ErrorLineOf(ErrorShortWrite, ErrorSite::GroupLine);
  const std::string nothingError = ErrorLineOf(ErrorWriteTookNothing, ErrorSite::GroupLine);
  const std::string finalShort = ErrorLineOf(ErrorShortWrite, ErrorSite::FinalWriteOut);
  const std::string finalNothing = ErrorLineOf(ErrorWriteTookNothing, ErrorSite::FinalWriteOut);
  const std::string overflow = ErrorLineOf(ErrorNumberOverflow, ErrorSite::Add);
  const std::string someError = ErrorLineOf(SomeError, ErrorSite::GroupLine);
  using enum Place;
  const HandleKind File = HandleKind::File, Pipe = HandleKind::Other, Device = HandleKind::Device;
  const WriteCase cases[] = {
      {Block, File, {TakesAll}, {0, Report}},
      // A regular file that stores less than it is handed is full: 101, and
      // the rest is not offered again.
      {Block, File, {TakesAllButOne}, {ErrorShortWrite, Report.substr(0, 12) + blockError}},
      {Block, File, {Takes(4), TakesAll}, {ErrorShortWrite, Report.substr(0, 4) + blockError}},
      {Block, File, {TakesNothing}, {ErrorShortWrite, blockError}},
      // A pipe or device gets the rest of a request until it has taken all.
      {Block, Pipe, {Takes(4), Takes(1), TakesAll}, {0, Report}},
      {Block, Device, {Takes(4), TakesAll}, {0, Report}},
      // One that takes nothing and tells no error ends the run at once.
      {Block, Pipe, {TakesNothing}, {ErrorWriteTookNothing, nothingError}},
      {Block,
       Device,
       {Takes(4), TakesNothing},
       {ErrorWriteTookNothing, Report.substr(0, 4) + nothingError}},
      // A request that a signal cut short before it moved a byte is made again.
      {Block, Pipe, {Interrupted, Interrupted, TakesAll}, {0, Report}},
      {Block, File, {Interrupted, TakesAll}, {0, Report}},
      {Block, Pipe, {Takes(4), Fails(SomeError)}, {SomeError, Report.substr(0, 4) + someError}},
      // The final write-out: the same rules, and its failure is a run-time
      // error too.
      {FinalOut, File, {TakesAll}, {0, Report}},
      {FinalOut, File, {TakesAllButOne}, {ErrorShortWrite, Report.substr(0, 12) + finalShort}},
      {FinalOut, Pipe, {TakesNothing}, {ErrorWriteTookNothing, finalNothing}},
      {FinalOut,
       Device,
       {Takes(2), TakesNothing},
       {ErrorWriteTookNothing, Report.substr(0, 2) + finalNothing}},
      {FinalOut, Pipe, {Takes(4), Interrupted, TakesAll}, {0, Report}},
      {FinalOut,
       Pipe,
       {Takes(4), Fails(NumberOfVeltas)},
       {ExitOfNumberOfVeltas,
        Report.substr(0, 4) + ErrorLineOf(ExitOfNumberOfVeltas, ErrorSite::FinalWriteOut)}},
      // The run-time error line goes out whole where the handle takes it in
      // parts, also on a file; a handle that takes nothing or fails ends it
      // where it stands, and the exit code stays the error's.
      {ErrorLine, Pipe, {TakesAll}, {ErrorNumberOverflow, Report + overflow}},
      {ErrorLine,
       Pipe,
       {TakesAll, Takes(5), Interrupted, Takes(3), TakesAll},
       {ErrorNumberOverflow, Report + overflow}},
      {ErrorLine, File, {TakesAll, Takes(10), TakesAll}, {ErrorNumberOverflow, Report + overflow}},
      {ErrorLine, Pipe, {TakesAll, TakesNothing}, {ErrorNumberOverflow, Report}},
      {ErrorLine,
       Device,
       {TakesAll, Takes(10), TakesNothing},
       {ErrorNumberOverflow, Report + overflow.substr(0, 10)}},
      {ErrorLine, Pipe, {TakesAll, Fails(SomeError)}, {ErrorNumberOverflow, Report}},
      // The report's write-out failed: the line goes out all the same.
      {ErrorLine, Pipe, {Fails(SomeError)}, {ErrorNumberOverflow, overflow}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const WriteCase& c = cases[i];
    Outcome outcome = RunAt(c.place, c.kind, c.script);
    EXPECT_EQ(outcome.exitCode, c.expected.exitCode) << "case " << i << ", " << PlaceName(c.place);
    EXPECT_EQ(outcome.taken, c.expected.taken) << "case " << i << ", " << PlaceName(c.place);
  }
}

struct InterruptCase {
  Place place;
  int interruptsBefore;
  std::vector<Reply> script;
  Outcome expected;
};

// The Ctrl-C rule where the report goes out: a first Ctrl-C lets the write go
// on to its end (the run then ends at the next read, or at the end with 255),
// a second one gives it up where it stands.
TEST(WriteRequestsTest, AFirstCtrlCLetsTheWriteGoOnAndASecondGivesItUp) {
  const std::string overflow = ErrorLineOf(ErrorNumberOverflow, ErrorSite::Add);
  using enum Place;
  const InterruptCase cases[] = {
      {Block, 1, {TakesAll}, {0, Report}},
      {Block, 0, {CtrlC(4), Takes(3), TakesAll}, {0, Report}},
      {Block, 0, {CtrlC(0), TakesAll}, {0, Report}},
      {Block, 0, {CtrlC(4), CtrlC(0)}, {ExitInterrupted, Report.substr(0, 4)}},
      {Block, 0, {CtrlC(4), CtrlC(3), TakesAll}, {ExitInterrupted, Report.substr(0, 7)}},
      {Block, 2, {TakesAll}, {ExitInterrupted, ""}},
      // At the end a Ctrl-C that came before gives 255 once the report is out.
      {FinalOut, 1, {TakesAll}, {ExitInterrupted, Report}},
      {FinalOut, 0, {CtrlC(4), TakesAll}, {ExitInterrupted, Report}},
      {FinalOut, 0, {CtrlC(4), CtrlC(0)}, {ExitInterrupted, Report.substr(0, 4)}},
      // The run-time error line likewise; the exit code stays the error's.
      {ErrorLine, 0, {TakesAll, CtrlC(5), TakesAll}, {ErrorNumberOverflow, Report + overflow}},
      {ErrorLine,
       0,
       {TakesAll, CtrlC(5), CtrlC(0)},
       {ErrorNumberOverflow, Report + overflow.substr(0, 5)}},
      {ErrorLine, 0, {CtrlC(2), CtrlC(0)}, {ErrorNumberOverflow, Report.substr(0, 2)}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const InterruptCase& c = cases[i];
    Outcome outcome = RunAt(c.place, HandleKind::Other, c.script, c.interruptsBefore);
    EXPECT_EQ(outcome.exitCode, c.expected.exitCode) << "case " << i << ", " << PlaceName(c.place);
    EXPECT_EQ(outcome.taken, c.expected.taken) << "case " << i << ", " << PlaceName(c.place);
  }
}

}  // namespace
}  // namespace velta
