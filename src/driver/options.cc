#include "driver/options.h"

#include <cstring>

namespace velta {

namespace {

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// -s and -x: the summary layout without headings, which counts every call and
// writes every group; exact says whether its lines read back to the totals.
void SetSummary(Options& options, bool exact) {
  options.summaryFormat = true;
  options.exactSummary = exact;
  options.noHeadings = true;
  options.excludeIo = false;
  options.combineSingles = false;
}

// Applies one parameter; false when it is not an option.
bool ApplyParameter(std::string_view parameter, Options& options, std::string_view& shown) {
  parameter = parameter.substr(0, ParameterCapacity);
  if (parameter.front() == '-' || parameter.front() == '/') parameter.remove_prefix(1);
  shown = parameter;
  if (parameter.empty()) return false;
  char letter = parameter.front();
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - ('a' - 'A'));
  switch (letter) {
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

}  // namespace

OptionsResult ReadOptions(int argc, const char* const* argv) {
  OptionsResult result;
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
      std::string_view parameter = entry.substr(start, at - start);
      if (!ApplyParameter(parameter, result.options, result.badParameter)) {
        result.badOption = true;
        return result;
      }
    }
  }
  result.badParameter = {};
  return result;
}

}  // namespace velta
