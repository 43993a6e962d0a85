// EventLines: the lines of List_Process as a model of one column for its view.
#pragma once

#include <QAbstractListModel>

#include <string_view>

#include "platform/qt/event_list/line_store.h"

namespace tolvane::qt {

// The rows are the lines in the order they came; their text (the display role) is the line's
// UTF-8 bytes decoded, a broken sequence shown as a replacement character.
class EventLines : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  // Adds a row at the end. Past the largest row count a model can tell, a line is dropped.
  void Append(std::string_view utf8);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  LineStore lines_;
};

}  // namespace tolvane::qt
