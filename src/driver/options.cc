#include "driver/options.h"

#include <cstring>

namespace velta {

namespace {

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// -s and -x: the summary layout without headings, which counts every call and
// writes every group; exact says whether its lines read back to the totals.
void SetSummary(Options& options, bool exact) {
  options.summaryFormat = true;
  options.tabSeparated = false;
  options.exactSummary = exact;
  options.noHeadings = true;
  options.excludeIo = false;
  options.combineSingles = false;
}

// The parameter cut to ParameterCapacity, without one "-" or "/" in front:
// what the usage text shows of a bad one.
std::string_view Shown(std::string_view parameter) {
  parameter = parameter.substr(0, ParameterCapacity);
  if (parameter.front() == '-' || parameter.front() == '/') parameter.remove_prefix(1);
  return parameter;
}

// The option letter, upper-cased; 0 for a prefix alone.
char LetterOf(std::string_view parameter) {
  std::string_view shown = Shown(parameter);
  if (shown.empty()) return 0;
  char letter = shown.front();
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - ('a' - 'A'));
  return letter;
}

// Applies one parameter; false when it is not an option.
bool ApplyParameter(std::string_view parameter, Options& options) {
  switch (LetterOf(parameter)) {
    case 'I':
      options.excludeIo = true;
      return true;
    case 'J':
      options.combineSingles = true;
      return true;
    case 'V':
      options.noHeadings = true;
      return true;
    case 'S':
      SetSummary(options, false);
      return true;
    case 'X':
      SetSummary(options, true);
      return true;
    case 'T':
      // The layout alone: what -s cleared before it stays cleared.
      options.tabSeparated = true;
      options.summaryFormat = false;
      options.exactSummary = false;
      return true;
    case 'U':
      options.unsortedInput = true;
      return true;
    case 'C':
      options.failOnTraps = true;
      return true;
    default:
      return false;
  }
}

// Calls visit(parameter) for each parameter of argv[1..argc-1] in order.
template <class Visit>
void ForEachParameter(int argc, const char* const* argv, Visit&& visit) {
  for (int i = 1; i < argc; ++i) {
    std::string_view entry(argv[i], std::strlen(argv[i]));
    std::size_t at = 0;
    while (at < entry.size()) {
      if (IsSeparator(entry[at])) {
        ++at;
        continue;
      }
      std::size_t start = at;
      while (at < entry.size() && !IsSeparator(entry[at])) ++at;
      visit(entry.substr(start, at - start));
    }
  }
}

}  // namespace

OptionsResult ReadOptions(int argc, const char* const* argv) {
  OptionsResult result;
  ForEachParameter(argc, argv, [&result](std::string_view parameter) {
    if (LetterOf(parameter) == 'C') result.checkAsked = true;
    if (result.badOption || ApplyParameter(parameter, result.options)) return;
    result.badOption = true;
    result.badParameter = Shown(parameter);
  });
  return result;
}

}  // namespace velta
