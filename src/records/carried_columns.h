// Columns 14-31 of a line: the text a summary line carries unread, taken
// from the line read after its group. The one rule of where they are and how
// much of them a line holds, for the sorted pass, the -u replay and -x alike.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/record_layout.h"

namespace velta {

class CarriedColumns {
 public:
  // The columns in line, in place, as far as the line reaches.
  static std::string_view In(std::string_view line) {
    if (line.size() < CarriedColumn) return {};
    return line.substr(CarriedColumn - 1, CarriedLength);
  }
  // True when carried holds all 18 columns: the line reached column 31.
  static bool Whole(std::string_view carried) { return carried.size() == CarriedLength; }

  // Keeps a copy of the columns in line, for a group written long after the
  // line that carries them was read (-u).
  void Keep(std::string_view line) {
    std::string_view carried = In(line);
    if (!carried.empty()) std::memcpy(bytes_, carried.data(), carried.size());
    length_ = static_cast<std::uint8_t>(carried.size());
  }
  std::string_view View() const { return std::string_view(bytes_, length_); }

 private:
  char bytes_[CarriedLength];
  std::uint8_t length_ = 0;
};

}  // namespace velta
