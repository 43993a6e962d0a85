// EventListView: a list box of rows of one height that draws only the rows on its screen.
#pragma once

#include <QAbstractItemView>

namespace tolvane::qt {

// Shows a one-column model top to bottom, every row as high as the first one would be, and
// scrolls a row at a time. A row added below the visible ones costs the same however many rows
// there are: nothing is laid out, only the scroll bar's range changes. Lines wider than the view
// are cut at its right edge; there is no scrolling sideways. One row can be selected by the
// mouse or the keys, as in a list box.
class EventListView : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit EventListView(QWidget* parent = nullptr);

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

 protected:
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void updateGeometries() override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int Rows() const;
  int TopRow() const;
  // Rows that fit wholly in the viewport, at least one.
  int RowsOnScreen() const;
  int RowHeight() const;

  mutable int row_height_ = 0;  // 0 until measured, again after a change of font or style
};

}  // namespace tolvane::qt
