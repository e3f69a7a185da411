#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// The most characters a list item or a grid cell shows, as grid controls cap what a cell shows:
// a longer text is cut there and ends in "…". The dialog then costs memory in proportion to its
// cells, not to the texts of the link state repeated in them (one long MBAL well name shown in
// every row of its layers).
inline constexpr std::size_t kShownCharacters = 255;

// The text as a cell or an item shows it: at most kShownCharacters characters (UTF-8 code
// points), the cut marked by "…".
std::string ShownText(std::string_view text);

// A drop-down list that accepts no typing: its items (as ShownText shows them) and the selected
// position (counted from 0, -1 for none). Setting the position from the model does not run the
// list's Click handler; the view runs it only when the user picks an item.
class ListBox {
 public:
  void Clear();
  void AddItem(std::string_view item);
  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::vector<std::string>& Items() const { return items_; }
  int ListIndex() const { return listIndex_; }
  // A position outside 0..ListCount() - 1 leaves the list without a selection.
  void SetListIndex(int position);

 private:
  std::vector<std::string> items_;
  int listIndex_ = -1;
};

// The format of one grid row. The units row of the data grids has one of its own.
struct RowFormat {
  std::string label;  // the row label; empty means the row's number
  bool bold = false;
  bool centred = false;

  bool operator==(const RowFormat&) const = default;
};

// A spreadsheet grid: fixed column headers above row 1, text cells addressed (column, row)
// from 1, rows with formats of their own. It holds only the cells that have text. The grid has
// at least its design-time number of rows and grows to hold every row written, so no item is
// ever cut off; clearing returns it to the design-time size.
class Grid {
 public:
  Grid(std::vector<std::string> headers, int designRows);

  int Columns() const { return static_cast<int>(headers_.size()); }
  int Rows() const { return rows_; }
  const std::string& Header(int column) const;

  // Empties every cell and forgets every row format; the headers stay.
  void ClearText();
  // Writes one cell, as ShownText shows it; "" empties it. A column outside 1..Columns() or a
  // row below 1 is ignored.
  void SetText(int column, int row, std::string_view text);
  // The text of one cell, "" when it is empty or outside the grid.
  std::string Text(int column, int row) const;

  void SetRowFormat(int row, RowFormat format);
  RowFormat Format(int row) const;
  // The label shown left of a row: its own label, or its number.
  std::string RowLabel(int row) const;

  // Every non-empty cell, keyed (row, column), in row order and within a row by column.
  const std::map<std::pair<int, int>, std::string>& Cells() const { return cells_; }

 private:
  std::vector<std::string> headers_;
  int designRows_;
  int rows_;
  std::map<std::pair<int, int>, std::string> cells_;
  std::map<int, RowFormat> formats_;
};

}  // namespace corvane
