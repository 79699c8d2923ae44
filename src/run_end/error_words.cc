/*
 * Turns an error number and its site into advice for the console. The site's stream decides the
 * path: without one, the number is looked up in a table of the program's own errors; with one, the
 * stream's own numbers are tried first, then the kind of system error, and last the system's
 * message is quoted. ExitCodeOf relies on the same test for a stream's own numbers, so the words
 * and the exit code agree on whose number it is.
 */
#include "run_end/error_words.h"

#include <array>
#include <cstdint>
#include <limits>

#include "records/key_table.h"
#include "records/record_layout.h"
#include "textio/pending_io.h"

namespace velta {

namespace {

// The run-time error of an allocation that fails: out of memory.
constexpr int OutOfMemoryNumber = ErrorOutOfMemory;

// IoStream::None would be named standard output too, but AppendErrorWords sends a site without a
// stream to AppendOwnWords, so it does not get here.
std::string_view NameOf(IoStream stream) {
  switch (stream) {
    case IoStream::Input:
      return "standard input";
    case IoStream::Console:
      return "standard error";
    default:
      return "standard output";
  }
}

// An error number of the program's own with its text and the values for the {} marks in it, given
// in the order of the marks.
struct OwnWords {
  int errorNumber;
  FilledWords words;
};

// The columns of the count, and the limits of the numbers the words name,
// from the constants that own them.
constexpr std::array<std::uint64_t, 3> CountColumns = {CountColumn, CountedLineLength};
// Held in 64 bits so that LargestRuns + 1 in the table is 2147483648; in std::int32_t that sum
// would overflow.
constexpr std::uint64_t LargestRuns = std::numeric_limits<std::int32_t>::max();

constexpr OwnWords ownWords[] = {
    {ErrorDivisionByZero,
     {"a division by zero, which no log should cause; please report it with the error line and "
      "the log"}},
    {OutOfMemoryNumber,
     {"out of memory for the table of distinct commands that -u keeps; sort the log first and "
      "read it without -u, which runs in fixed memory: "
      "LC_ALL=C sort -s -t '\\0' -k1.1,1.12 <LOG | velta"}},
    {ErrorNumberOverflow,
     {"a number grew beyond about 1.7E38, the most velta's numbers hold: a run count in columns "
      "{}-{} such as 1E38 multiplies a line's time and calls; correct that count",
      CountColumns}},
    {ErrorIntegerRange,
     {"a run count in columns {}-{} of {} or more in magnitude, such as 1E10, cannot be "
      "counted; correct that count",
      {CountColumn, CountedLineLength, LargestRuns + 1}}},
    {ErrorRunsOverflow,
     {"the runs of one command add up to more than {}, the most a count of runs holds; "
      "report the log in parts",
      {LargestRuns}}},
    {ErrorTooManyKeys,
     {"the log holds more than {} distinct commands, the most that -u keeps; sort the log "
      "first and read it without -u: LC_ALL=C sort -s -t '\\0' -k1.1,1.12 <LOG | velta",
      {KeyTableCapacity}}},
};

void AppendOwnWords(TextBuffer& out, int errorNumber) {
  // The first match ends the search, so the entries may stand in any order but a second one for
  // the same number would never be shown.
  for (const OwnWords& own : ownWords) {
    if (own.errorNumber == errorNumber) {
      AppendFilled(out, own.words);
      return;
    }
  }
  // Reached by a number without an entry in the table, so the console line is never left with its
  // prefix alone.
  out.Append("the step that the error line names failed; please report that line");
}

// What to do when a standard stream is not open for its direction.
std::string_view OpenAdvice(IoStream stream) {
  switch (stream) {
    case IoStream::Input:
      return "give the log by redirection: velta <LOG";
    case IoStream::Console:
      return "send it to a file or to /dev/null: velta <LOG 2>/dev/null";
    default:
      return "give the report a file or a pipe: velta <LOG >REPORT";
  }
}

// Words that name the stream between two fixed parts.
void AppendAroundName(TextBuffer& out, std::string_view before, IoStream stream,
                      std::string_view after) {
  out.Append(before);
  out.Append(NameOf(stream));
  out.Append(after);
}

// A failure of the system's that has no words of its own here.
void AppendFailure(TextBuffer& out, IoStream stream, std::string_view systemMessage) {
  AppendAroundName(out, stream == IoStream::Input ? "reading " : "writing ", stream, " failed (");
  out.Append(systemMessage);
  out.Append(stream == IoStream::Input ? "); the report holds only the groups before that point"
                                       : "); what was written of the report is all there is");
}

// The stream's own numbers, where it has them; empty for any other.
std::string_view StreamOwnWords(int errorNumber, IoStream stream) {
  // Only standard output has numbers of its own here; the same number at an input or console site
  // counts as the system's.
  if (stream != IoStream::Output) return {};
  if (errorNumber == ErrorShortWrite) {
    return "the output file took fewer bytes than were written: the disk or a file size limit "
           "(ulimit -f) is full, and the report is cut short; make room and run velta again";
  }
  if (errorNumber == ErrorWriteTookNothing) {
    return "standard output took none of the bytes written and told no error, and the report "
           "is cut short; write the report to a file or a pipe";
  }
  // Empty is the signal both callers test: AppendStreamWords goes on to the error's kind, and
  // IsSystemErrorNumber answers true.
  return {};
}

// The words for an error of the system's that means something to velta;
// false, and nothing appended, for one that does not.
bool AppendKindWords(TextBuffer& out, IoStream stream, SystemErrorKind kind) {
  switch (kind) {
    case SystemErrorKind::NotOpen:
      // The name opens the sentence, so the part before it is empty. For input the whole reads
      // "standard input is closed or not open for reading; give the log by redirection: velta
      // <LOG".
      AppendAroundName(out, "", stream,
                       stream == IoStream::Input ? " is closed or not open for reading; "
                                                 : " is closed or not open for writing; ");
      out.Append(OpenAdvice(stream));
      return true;
    case SystemErrorKind::Directory:
      // The advice fits only a log being read; for the other streams false leads to the general
      // failure words with the system's message.
      if (stream != IoStream::Input) return false;
      out.Append(
          "standard input is a directory, not a log; give a log file by redirection: "
          "velta <LOG");
      return true;
    case SystemErrorKind::DeviceFull:
      AppendAroundName(out, "no space is left on the device that ", stream,
                       " writes to, and what it was given is cut short; make room, or write "
                       "to another device");
      return true;
    case SystemErrorKind::PipeClosed:
      AppendAroundName(out, "the program that reads ", stream,
                       " has ended, and the rest of what velta wrote there is lost; with a "
                       "reader that stops early on purpose (head, say) that is all, otherwise "
                       "see why it ended");
      return true;
    case SystemErrorKind::Other:
      // Leads to the return of false below, on which AppendStreamWords quotes the system's message
      // instead.
      break;
  }
  return false;
}

void AppendStreamWords(TextBuffer& out, int errorNumber, IoStream stream, SystemErrorKind kind,
                       std::string_view systemMessage) {
  // The stream's own numbers go first because they are not the system's, so kind and systemMessage
  // are not consulted for them.
  if (std::string_view own = StreamOwnWords(errorNumber, stream); !own.empty()) {
    out.Append(own);
  } else if (!AppendKindWords(out, stream, kind)) {
    AppendFailure(out, stream, systemMessage);
  }
}

}  // namespace

// ErrorShortWrite at GroupLine gives false, since output has words for it; the same number at
// NextReadLine gives true. At Divide any number gives false, as that site has no stream.
bool IsSystemErrorNumber(int errorNumber, ErrorSite site) {
  IoStream stream = StreamOfSite(site);
  return stream != IoStream::None && StreamOwnWords(errorNumber, stream).empty();
}

void AppendErrorWords(TextBuffer& out, int errorNumber, ErrorSite site, SystemErrorKind kind,
                      std::string_view systemMessage) {
  // Each path below adds text after this prefix and no line end of its own.
  out.Append("velta: ");
  IoStream stream = StreamOfSite(site);
  if (stream == IoStream::None) {
    AppendOwnWords(out, errorNumber);
  } else {
    AppendStreamWords(out, errorNumber, stream, kind, systemMessage);
  }
}

}  // namespace velta
