/*
 * Keeps editor widgets in tabs and finds them by a key stored as a dynamic property on each
 * widget. Lookups scan the tabs, so no index table has to follow when the user moves a tab. A
 * click on a close button only emits a signal with the key; the tab goes when CloseEditor is
 * called.
 */
#include "platform/intermediate/editor_area.h"

#include <QVariant>

namespace mr::intermediate {

namespace {
const char kKeyProperty[] = "mrEditorKey";
}

VEditorArea::VEditorArea(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("EditorArea"));
  setTabsClosable(true);
  setMovable(true);
  setDocumentMode(true);
  connect(this, &QTabWidget::tabCloseRequested, this, [this](int i) { emit editorCloseRequested(KeyOf(i)); });
  connect(this, &QTabWidget::currentChanged, this, [this](int i) { emit activeEditorChanged(KeyOf(i)); });
}

int VEditorArea::IndexOf(const QString& key) const {
  for (int i = 0; i < count(); ++i)
    if (KeyOf(i) == key) return i;
  return -1;
}

QString VEditorArea::KeyOf(int index) const {
  // The index may be -1, as when the last tab goes; widget() then gives null and the key is empty.
  QWidget* w = widget(index);
  return w ? w->property(kKeyProperty).toString() : QString();
}

QWidget* VEditorArea::Editor(const QString& key) const {
  const int i = IndexOf(key);
  return i < 0 ? nullptr : widget(i);
}

int VEditorArea::AddEditor(const QString& key, QWidget* editor, const QString& title, const QIcon& icon) {
  int i = IndexOf(key);
  if (i >= 0) {
    // Adding the widget that is already shown must not delete it.
    if (editor != widget(i)) delete editor;
  } else {
    editor->setProperty(kKeyProperty, key);
    i = addTab(editor, icon, title);
  }
  setCurrentIndex(i);
  return i;
}

bool VEditorArea::ActivateEditor(const QString& key) {
  const int i = IndexOf(key);
  if (i < 0) return false;
  setCurrentIndex(i);
  return true;
}

bool VEditorArea::CloseEditor(const QString& key) {
  const int i = IndexOf(key);
  if (i < 0) return false;
  QWidget* w = widget(i);
  // removeTab only takes the page out and does not delete it, hence the separate delete.
  removeTab(i);
  delete w;
  return true;
}

void VEditorArea::CloseAll() {
  while (count() > 0) {
    QWidget* w = widget(0);
    removeTab(0);
    delete w;
  }
}

}  // namespace mr::intermediate
