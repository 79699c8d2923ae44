#include "support/tsv_rows.h"

#include <string>
#include <string_view>
#include <vector>

#include "report/group_line_format.h"
#include "report/headings.h"

namespace velta::testing {

namespace {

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

// The byte an escape letter stands for; -1 for a letter that is none.
int Unescape(char letter) {
  switch (letter) {
    case '0':
      return '\0';
    case 't':
      return '\t';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case '\\':
      return '\\';
    default:
      return -1;
  }
}

// The command field's bytes, or "<bad escape>".
std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      text += field[i];
      continue;
    }
    int byte = i + 1 < field.size() ? Unescape(field[++i]) : -1;
    if (byte < 0) return "<bad escape>";
    text += static_cast<char>(byte);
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
    std::size_t end = at == std::string::npos ? at : line.find(' ', at);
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
  fields.back() = Unescaped(fields.back());
  return fields;
}

constexpr std::size_t ErrorLineLength = 33;  // "Runtime error NNN at SSSS:LLLL." CR LF

// The report without the run-time error line that ends a failed run.
std::string_view WithoutErrorLine(std::string_view out, int exitCode) {
  if (exitCode != 0 && out.size() >= ErrorLineLength) out.remove_suffix(ErrorLineLength);
  return out;
}

}  // namespace

std::string TsvRowsDiffer(std::string_view lineText, std::string_view rowText, int exitCode,
                          bool headings, bool withCounts) {
  std::string_view lineReport = WithoutErrorLine(lineText, exitCode);
  std::string_view rowReport = WithoutErrorLine(rowText, exitCode);
  if (lineText.substr(lineReport.size()) != rowText.substr(rowReport.size()))
    return "the error lines differ";
  if (rowReport.find('\r') != std::string_view::npos) return "a CR in the rows";
  if (!rowReport.empty() && rowReport.back() != '\n') return "the rows do not end with LF";
  std::vector<std::string> lines = Split(lineReport, "\r\n");
  std::vector<std::string> rows = Split(rowReport, "\n");
  if (headings) {
    LineLayout layout = withCounts ? LineLayout::TabSeparated : LineLayout::TabSeparatedShort;
    if (lines.size() < 3 || rows.empty()) return "no headings";
    if (rows.front() != HeadingsOf(layout)[0]) return "not the header row: " + rows.front();
    lines.erase(lines.begin(), lines.begin() + 3);
    rows.erase(rows.begin());
  }
  if (rows.size() != lines.size())
    return std::to_string(rows.size()) + " rows, " + std::to_string(lines.size()) + " lines";
  const int numbers = withCounts ? 6 : 3;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> fields = RowFields(rows[i]);
    if (fields.size() != static_cast<std::size_t>(numbers + 1))
      return "row " + std::to_string(i) + " has " + std::to_string(fields.size()) + " fields";
    if (fields != LineFields(lines[i], numbers))
      return "row " + std::to_string(i) + " [" + rows[i] + "] is not line [" + lines[i] + "]";
  }
  return "";
}

}  // namespace velta::testing
