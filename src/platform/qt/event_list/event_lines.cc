// EventLines: rows added one at a time at the end, read from the line store.
#include "platform/qt/event_list/event_lines.h"

#include <climits>

namespace tolvane::qt {

// Feeds a view from the line store: Append brackets each store write with the model's insert
// notifications, rowCount takes its answer from the store, and data decodes a line only when the
// view asks for it.
void EventLines::Append(std::string_view utf8) {
  const auto row = static_cast<int>(std::min<std::size_t>(lines_.Size(), INT_MAX));
  if (row == INT_MAX) return;
  beginInsertRows({}, row, row);
  lines_.Append(utf8);
  endInsertRows();
}

int EventLines::rowCount(const QModelIndex& parent) const {
  // Rows have no children. The cast fits because Append stops at INT_MAX lines.
  return parent.isValid() ? 0 : static_cast<int>(lines_.Size());
}

QVariant EventLines::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const std::string_view line = lines_.At(static_cast<std::size_t>(index.row()));
  return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

Qt::ItemFlags EventLines::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace tolvane::qt
