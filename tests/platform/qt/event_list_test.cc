// The event list: every line kept byte for byte, and a view that neither selects nor scrolls
// when lines come, while the user can still select and scroll.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "form_parts.h"
#include "platform/qt/event_list/line_store.h"
#include "platform/qt/tolvane_s.h"

namespace tolvane::qt {
namespace {

TEST(LineStore, KeepsEveryLineWhateverItsSize) {
  // Around the size of a block, and across blocks.
  const std::vector<std::size_t> sizes = {0,          1,         65535, 65536, 65537, 3,
                                          200 * 1024, 65536 - 3, 3,     0,     40};
  LineStore store;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    lines.push_back(std::string(sizes[i], static_cast<char>('a' + i)));
    store.Append(lines.back());
  }
  for (int i = 0; i < 5000; ++i) {
    lines.push_back("<Start> [2024/01/02 03:04:05] p" + std::to_string(i));
    store.Append(lines.back());
  }
  ASSERT_EQ(store.Size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(store.At(i), lines[i]) << i;
}

class ListView : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 100; ++i)
      form.AppendLine("<Start> [2024/01/02 03:04:05] p" + std::to_string(i));
    form.show();
    QCoreApplication::processEvents();
  }
  QModelIndex Row(int row) { return list.model()->index(row, 0); }
  int TopRow() { return list.indexAt(QPoint(1, 1)).row(); }

  Tolvane_S form{QStringLiteral("https://example.net/"), QString()};
  QAbstractItemView& list = *test::Part<QAbstractItemView>(form, "List_Process");
};

TEST_F(ListView, ANewLineNeitherSelectsNorScrolls) {
  list.verticalScrollBar()->setValue(40);
  list.setCurrentIndex(Row(45));
  form.AppendLine("<Stop>  [2024/01/02 03:04:06] new");
  QCoreApplication::processEvents();
  EXPECT_EQ(list.model()->rowCount(), 101);
  EXPECT_EQ(TopRow(), 40);
  EXPECT_EQ(list.currentIndex().row(), 45);
  EXPECT_EQ(list.selectionModel()->selectedIndexes(), QModelIndexList{Row(45)});
  // Scrolled to the bottom, the new last line is there to be scrolled to.
  list.scrollToBottom();
  EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(Row(100))));
}

TEST_F(ListView, TheMouseSelectsOneLineAndTheKeysMoveIt) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(Row(2)).center());
  EXPECT_EQ(list.selectionModel()->selectedIndexes(), QModelIndexList{Row(2)});
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.selectionModel()->selectedIndexes(), QModelIndexList{Row(3)});
  QTest::keyClick(&list, Qt::Key_End);
  EXPECT_EQ(list.currentIndex().row(), 99);
  EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(Row(99))));
  QTest::keyClick(&list, Qt::Key_Home);
  EXPECT_EQ(TopRow(), 0);
  EXPECT_EQ(list.selectionModel()->selectedIndexes(), QModelIndexList{Row(0)});
}

}  // namespace
}  // namespace tolvane::qt
