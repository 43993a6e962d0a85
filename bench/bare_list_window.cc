// The yardstick of the window mode's memory: a bare Qt window holding one list box, nothing else.
#include <QApplication>
#include <QListWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QListWidget list;
  list.resize(649, 289);
  list.addItem(QStringLiteral("<Start> [2024/01/02 03:04:05] bare"));
  list.show();
  return QApplication::exec();
}
