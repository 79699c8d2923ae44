// The console lines that say in words what ended a run, spelled out as a
// user reads them, for the end-to-end tests: each follows the banner (and
// comes before the notes on the input's traps).
#pragma once

#include <string_view>

namespace velta::testing {

// The system's errors, as the POSIX build meets them.
inline constexpr std::string_view StdinClosedWords =
    "velta: standard input is closed or not open for reading; give the log by redirection: "
    "velta <LOG\r\n";
inline constexpr std::string_view StdoutClosedWords =
    "velta: standard output is closed or not open for writing; give the report a file or a "
    "pipe: velta <LOG >REPORT\r\n";
inline constexpr std::string_view StdinDirectoryWords =
    "velta: standard input is a directory, not a log; give a log file by redirection: "
    "velta <LOG\r\n";
inline constexpr std::string_view StdoutDeviceFullWords =
    "velta: no space is left on the device that standard output writes to, and what it was "
    "given is cut short; make room, or write to another device\r\n";
inline constexpr std::string_view StdoutPipeClosedWords =
    "velta: the program that reads standard output has ended, and the rest of what velta wrote "
    "there is lost; with a reader that stops early on purpose (head, say) that is all, "
    "otherwise see why it ended\r\n";

// The streams' own.
inline constexpr std::string_view FileFullWords =
    "velta: the output file took fewer bytes than were written: the disk or a file size limit "
    "(ulimit -f) is full, and the report is cut short; make room and run velta again\r\n";
inline constexpr std::string_view TookNothingWords =
    "velta: standard output took none of the bytes written and told no error, and the report "
    "is cut short; write the report to a file or a pipe\r\n";

// The program's own.
inline constexpr std::string_view IntegerRangeWords =
    "velta: a run count in columns 59-63 of 2147483648 or more in magnitude, such as 1E10, "
    "cannot be counted; correct that count\r\n";
inline constexpr std::string_view TooManyKeysWords =
    "velta: the log holds more than 1048576 distinct commands, the most that -u keeps; sort the "
    "log first and read it without -u: LC_ALL=C sort -s -t '\\0' -k1.1,1.12 <LOG | velta\r\n";

}  // namespace velta::testing
