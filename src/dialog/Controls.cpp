#include "dialog/Controls.h"

#include <algorithm>

namespace corvane {

std::string ShownText(std::string_view text) {
  if (text.size() <= kShownCharacters) return std::string(text);
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
    if (starts && characters++ == kShownCharacters)
      return std::string(text.substr(0, at)) + "\u2026";
  }
  return std::string(text);
}

void ListBox::Clear() {
  items_.clear();
  listIndex_ = -1;
}

void ListBox::AddItem(std::string_view item) {
  items_.push_back(ShownText(item));
}

void ListBox::SetListIndex(int position) {
  listIndex_ = (position >= 0 && position < ListCount()) ? position : -1;
}

Grid::Grid(std::vector<std::string> headers, int designRows)
    : headers_(std::move(headers)), designRows_(designRows), rows_(designRows) {}

const std::string& Grid::Header(int column) const {
  static const std::string none;
  if (column < 1 || column > Columns()) return none;
  return headers_[static_cast<std::size_t>(column - 1)];
}

void Grid::ClearText() {
  cells_.clear();
  formats_.clear();
  rows_ = designRows_;
}

void Grid::SetText(int column, int row, std::string_view text) {
  if (column < 1 || column > Columns() || row < 1) return;
  if (text.empty()) {
    cells_.erase({row, column});
    return;
  }
  rows_ = std::max(rows_, row);
  cells_[{row, column}] = ShownText(text);
}

std::string Grid::Text(int column, int row) const {
  const auto cell = cells_.find({row, column});
  return cell == cells_.end() ? std::string() : cell->second;
}

void Grid::SetRowFormat(int row, RowFormat format) {
  if (row < 1) return;
  rows_ = std::max(rows_, row);
  formats_[row] = std::move(format);
}

RowFormat Grid::Format(int row) const {
  const auto format = formats_.find(row);
  return format == formats_.end() ? RowFormat{} : format->second;
}

std::string Grid::RowLabel(int row) const {
  const RowFormat format = Format(row);
  return format.label.empty() ? std::to_string(row) : format.label;
}

}  // namespace corvane
