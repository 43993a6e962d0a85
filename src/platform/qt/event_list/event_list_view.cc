// EventListView: rows at fixed steps of one height, the scroll bar counting rows.
#include "platform/qt/event_list/event_list_view.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tolvane::qt {

// Draws and scrolls a flat list whose rows share one height, so a row's place is arithmetic on its
// number and the scroll bar's value, which is the top row. RowHeight is measured once and cached;
// visualRect and indexAt convert between rows and pixels with it, and painting and selection build
// on them. updateGeometries and rowsInserted keep the scroll range in step with the row count, and
// a font or style change discards the cached height.
EventListView::EventListView(QWidget* parent) : QAbstractItemView(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
  verticalScrollBar()->setSingleStep(1);
}

int EventListView::Rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int EventListView::TopRow() const { return verticalScrollBar()->value(); }

int EventListView::RowHeight() const {
  // Zero marks the height as not measured yet.
  if (row_height_ == 0) {
    // What the item delegate asks of the style for one line of text in this font, as every row
    // is such a line.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("<Start> [0000/00/00 00:00:00] Wg");
    option.features |= QStyleOptionViewItem::HasDisplay;
    // The floor of 1 keeps every division by the row height valid.
    row_height_ = std::max(
        {1, option.fontMetrics.height(),
         style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height()});
  }
  return row_height_;
}

// Counts whole rows only: 105 pixels at a height of 20 give 5, and the sixth, cut-off row is left
// out. At least 1, so that paging always moves.
int EventListView::RowsOnScreen() const { return std::max(1, viewport()->height() / RowHeight()); }

int EventListView::verticalOffset() const { return TopRow() * RowHeight(); }

QRect EventListView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.parent() != rootIndex()) return {};
  return QRect(0, (index.row() - TopRow()) * RowHeight(), viewport()->width(), RowHeight());
}

QModelIndex EventListView::indexAt(const QPoint& point) const {
  if (point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width()) return {};
  const int row = TopRow() + point.y() / RowHeight();
  if (row >= Rows()) return {};
  return model()->index(row, 0, rootIndex());
}

void EventListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  const int row = index.row();
  const int page = RowsOnScreen();
  int top = TopRow();
  switch (hint) {
    case PositionAtTop:
      top = row;
      break;
    case PositionAtBottom:
      top = row - page + 1;
      break;
    case PositionAtCenter:
      top = row - page / 2;
      break;
    case EnsureVisible:
      // With top 10 and a page of 5, row 15 lies just past the page, so top becomes 11 and rows 11
      // to 15 show. A row already in view moves nothing.
      if (row < top) top = row;
      if (row >= top + page) top = row - page + 1;
      break;
  }
  // The scroll bar clamps the value to its range, so a top below 0 or past the last page needs no
  // check above.
  verticalScrollBar()->setValue(top);
}

void EventListView::updateGeometries() {
  QScrollBar& bar = *verticalScrollBar();
  bar.setPageStep(RowsOnScreen());
  // The largest value puts the last row at the bottom: 12 rows with 5 on screen scroll from 0 to
  // 7.
  bar.setRange(0, std::max(0, Rows() - RowsOnScreen()));
  QAbstractItemView::updateGeometries();
}

void EventListView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  if (parent != rootIndex()) return;
  // Widened at once, since a scroll to the new row would otherwise be clamped to the old range.
  verticalScrollBar()->setRange(0, std::max(0, Rows() - RowsOnScreen()));
  // Only rows that come onto the screen are drawn.
  const int top = TopRow();
  // The comparison includes top + RowsOnScreen(), the row that may be partly visible at the
  // bottom.
  if (start <= top + RowsOnScreen() && end >= top) {
    viewport()->update(0, (start - top) * RowHeight(), viewport()->width(),
                       (end - start + 1) * RowHeight());
  }
}

QModelIndex EventListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int rows = Rows();
  if (rows == 0) return {};
  const QModelIndex current = currentIndex();
  // Without a current row, -1 makes MoveDown land on row 0; upward moves go further below zero and
  // are clamped to 0 at the end.
  const int row = current.isValid() ? current.row() : -1;
  int next = row;
  switch (action) {
    case MoveUp:
    case MovePrevious:
      next = row - 1;
      break;
    case MoveDown:
    case MoveNext:
      next = row + 1;
      break;
    case MovePageUp:
      next = row - RowsOnScreen();
      break;
    case MovePageDown:
      next = row + RowsOnScreen();
      break;
    case MoveHome:
      next = 0;
      break;
    case MoveEnd:
      next = rows - 1;
      break;
    case MoveLeft:
    case MoveRight:
      return current;
  }
  return model()->index(std::clamp(next, 0, rows - 1), 0, rootIndex());
}

void EventListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  // Only the rectangle's top left corner counts, as one row at most is selected. Below the last
  // row the selection stays as it was.
  const QModelIndex index = indexAt(rect.normalized().topLeft());
  if (index.isValid()) selectionModel()->select(index, command);
}

QRegion EventListView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  for (const QItemSelectionRange& range : selection) {
    const int first = std::max(range.top(), TopRow());
    // Clipped to the screen plus one partly visible row, so a large selection costs no more than a
    // screenful.
    const int last = std::min(range.bottom(), TopRow() + RowsOnScreen());
    for (int row = first; row <= last; ++row) {
      region += visualRect(model()->index(row, 0, rootIndex()));
    }
  }
  return region;
}

void EventListView::scrollContentsBy(int, int dy) {
  if (dy != 0) viewport()->update();  // the scroll bar counts rows, not pixels
}

void EventListView::paintEvent(QPaintEvent* event) {
  if (!model()) return;
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int height = RowHeight();
  const int top = TopRow();
  // Only exposed rows are painted: with top 10 and height 20, pixels 30 to 69 cover rows 11 to 13.
  const int first = top + std::max(0, event->rect().top()) / height;
  const int last = std::min(Rows() - 1, top + event->rect().bottom() / height);
  const QModelIndex current = currentIndex();
  const bool focused = hasFocus();
  const QStyle::State base = option.state;
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    option.rect = visualRect(index);
    // Starts afresh for each row, or the selected and focus flags of one would carry over to the
    // next.
    option.state = base;
    if (selectionModel() && selectionModel()->isSelected(index))
      option.state |= QStyle::State_Selected;
    if (focused && index == current) option.state |= QStyle::State_HasFocus;
    itemDelegate()->paint(&painter, option, index);
  }
}

bool EventListView::event(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // Cleared first, because updateGeometries measures the height again for the page step and
    // range.
    row_height_ = 0;
    updateGeometries();
  }
  return QAbstractItemView::event(event);
}

}  // namespace tolvane::qt
