#pragma once
// The colour schemes as the dialog offers them: for each arrangement (and, for
// lines and squares, each state of "Выделение вершин") the rows of the scheme
// list with the scheme number, the frame switch, which colour-speed boxes
// apply, whether a colour can be chosen, and the description under the list.

#include <cstdint>
#include <span>
#include <string_view>

namespace tovrik {

struct SchemeRow {
  const char* entry;        // the row's text in the list
  std::uint8_t scheme;      // Color
  bool frame;               // ramka: the frame is drawn
  bool speed1;              // "Цвет 1" applies (first colour timer)
  bool speed2;              // "Цвет 2" applies (second colour timer)
  bool colourButton;        // "Цвет" opens the picker for this row
  const char* description;  // caption of the description label
};

// The arrangement entries in their order; the index is ob.
inline constexpr std::string_view kArrangements[] = {"Произвольное", "Линия", "Квадрат", "Круг"};

// ob of an arrangement entry; -1 for a text that names none.
int ArrangementIndex(std::string_view text);

// The rows for ob 0..3; for lines and squares the ticked check box picks the
// list that marks the ends or corners. Any other ob has no rows.
std::span<const SchemeRow> SchemeRows(int ob, bool corners);

}  // namespace tovrik
