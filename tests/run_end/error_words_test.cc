/*
 * Pins, word for word, the explanation that AppendErrorWords builds from an error number, the step
 * where it arose, the kind of system error and the system's own message. A table of cases is run
 * through one helper and compared in full, so a change to any sentence listed here has to be made
 * in the table too. A separate test uses a long system message and looks only for that message, to
 * show that it is not cut.
 */
#include "run_end/error_words.h"

#include <gtest/gtest.h>

#include <string>

#include "textio/pending_io.h"

namespace velta {
namespace {

// The first four members are the arguments of AppendErrorWords in the order it takes them. The
// views own nothing: they point at literals or at a string of the test, which must outlive the
// case.
struct WordsCase {
  int errorNumber;
  ErrorSite site;
  SystemErrorKind kind;
  std::string_view systemMessage;
  std::string_view words;  // after "velta: "
};

// Every case gets a fresh buffer, so no words carry over from the one before, and the result is a
// copy because the view ends with the buffer.
std::string Words(const WordsCase& c) {
  TextBuffer line;
  AppendErrorWords(line, c.errorNumber, c.site, c.kind, c.systemMessage);
  return std::string(line.View());
}

// The site tells whose number it is: a stream's step gives the stream's own
// or the system's, whatever its value; any other step the program's own.
TEST(ErrorWordsTest, EachErrorSaysWhatHappenedAndWhatToDo) {
  using Kind = SystemErrorKind;
  using Site = ErrorSite;
  // Several numbers appear more than once to show what decides the words. Number 9 names input,
  // output or error by its site alone. Number 205 quotes the system's message at FirstReadLine but
  // tells of a number grown too large at Multiply. ErrorShortWrite is given a system message that
  // its sentence must not contain, since that number has words of its own. The last row, 231 at
  // Add, gets the general sentence for a number without its own words. In the sort advice,
  // -k1.1,1.12 compares the first twelve columns and -s keeps lines with equal keys in log order.
  const WordsCase cases[] = {
      {9, Site::FirstAtEnd, Kind::NotOpen, "Bad file descriptor",
       "standard input is closed or not open for reading; give the log by redirection: "
       "velta <LOG"},
      {9, Site::GroupLine, Kind::NotOpen, "Bad file descriptor",
       "standard output is closed or not open for writing; give the report a file or a pipe: "
       "velta <LOG >REPORT"},
      {9, Site::OpenConsole, Kind::NotOpen, "Bad file descriptor",
       "standard error is closed or not open for writing; send it to a file or to /dev/null: "
       "velta <LOG 2>/dev/null"},
      {21, Site::NextReadLine, Kind::Directory, "Is a directory",
       "standard input is a directory, not a log; give a log file by redirection: velta <LOG"},
      {28, Site::FinalWriteOut, Kind::DeviceFull, "No space left on device",
       "no space is left on the device that standard output writes to, and what it was given "
       "is cut short; make room, or write to another device"},
      {32, Site::Headings, Kind::PipeClosed, "Broken pipe",
       "the program that reads standard output has ended, and the rest of what velta wrote "
       "there is lost; with a reader that stops early on purpose (head, say) that is all, "
       "otherwise see why it ended"},
      {5, Site::NextAtEnd, Kind::Other, "Input/output error",
       "reading standard input failed (Input/output error); the report holds only the groups "
       "before that point"},
      {6, Site::GroupLine, Kind::Other, "No such device or address",
       "writing standard output failed (No such device or address); what was written of the "
       "report is all there is"},
      // A directory where only input can be one is a failure like any other.
      {21, Site::GroupLine, Kind::Directory, "Is a directory",
       "writing standard output failed (Is a directory); what was written of the report is all "
       "there is"},
      {ErrorShortWrite, Site::GroupLine, Kind::Other, "Network is unreachable",
       "the output file took fewer bytes than were written: the disk or a file size limit "
       "(ulimit -f) is full, and the report is cut short; make room and run velta again"},
      {ErrorWriteTookNothing, Site::FinalWriteOut, Kind::Other, "",
       "standard output took none of the bytes written and told no error, and the report is "
       "cut short; write the report to a file or a pipe"},
      // A system error of the same value as one of the program's own.
      {205, Site::FirstReadLine, Kind::Other, "Unknown error 205",
       "reading standard input failed (Unknown error 205); the report holds only the groups "
       "before that point"},
      {200, Site::Divide, Kind::Other, "",
       "a division by zero, which no log should cause; please report it with the error line and "
       "the log"},
      {203, Site::KeyTableFull, Kind::Other, "",
       "out of memory for the table of distinct commands that -u keeps; sort the log first and "
       "read it without -u, which runs in fixed memory: "
       "LC_ALL=C sort -s -t '\\0' -k1.1,1.12 <LOG | velta"},
      {205, Site::Multiply, Kind::Other, "",
       "a number grew beyond about 1.7E38, the most velta's numbers hold: a run count in "
       "columns 59-63 such as 1E38 multiplies a line's time and calls; correct that count"},
      {207, Site::TruncateToInteger, Kind::Other, "",
       "a run count in columns 59-63 of 2147483648 or more in magnitude, such as 1E10, cannot "
       "be counted; correct that count"},
      {215, Site::RunsSum, Kind::Other, "",
       "the runs of one command add up to more than 2147483647, the most a count of runs "
       "holds; report the log in parts"},
      {230, Site::KeyTableFull, Kind::Other, "",
       "the log holds more than 1048576 distinct commands, the most that -u keeps; sort the "
       "log first and read it without -u: LC_ALL=C sort -s -t '\\0' -k1.1,1.12 <LOG | velta"},
      {231, Site::Add, Kind::Other, "",
       "the step that the error line names failed; please report that line"},
  };
  for (const WordsCase& c : cases) {
    // The table leaves out the shared "velta: ", which is put back here, so the prefix is checked
    // in every case. A mismatch does not stop the loop, and the number and site tell which row
    // failed.
    EXPECT_EQ(Words(c), "velta: " + std::string(c.words))
        << c.errorNumber << " at site " << static_cast<int>(c.site);
  }
}

// The longest system message that the run passes on still fits in a line.
TEST(ErrorWordsTest, ALongSystemMessageFits) {
  // This string has to stay alive until the check below, because the case holds only a view of it.
  std::string message(160, 'm');
  // Kind Other at an input step is chosen because its sentence quotes the system's message; the
  // sentence for a directory, say, would leave it out. The expected words stay empty, as this test
  // does not read them.
  WordsCase c{5, ErrorSite::NextAtEnd, SystemErrorKind::Other, message, ""};
  // Finding the whole message means that all 160 letters came through in one piece; a buffer that
  // cut the line inside the message would give npos.
  EXPECT_NE(Words(c).find(message), std::string::npos);
}

}  // namespace
}  // namespace velta
