/*
 * Keeps the one shared modal window list, created on first use.
 */
#include "core/gui/constants/modal_window_list.h"

#include <QWidget>

QList<QWidget*>& ModalWindowList() {
  static QList<QWidget*> list;
  return list;
}
