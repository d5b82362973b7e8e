#pragma once
// The tabbed area the editors live in. An editor is any widget, known by a key that the
// program chooses (for example the edited element's identity key); the area owns the widgets
// it shows and deletes them when their tab closes.
#include <QString>
#include <QTabWidget>

namespace mr::intermediate {

class VEditorArea : public QTabWidget {
  Q_OBJECT
 public:
  explicit VEditorArea(QWidget* parent = nullptr);

  // Adds an editor and shows it; an editor already open under the key is shown instead and
  // the new widget deleted. Answers the tab's index.
  int AddEditor(const QString& key, QWidget* editor, const QString& title, const QIcon& icon = {});
  bool ActivateEditor(const QString& key);
  // Closes the editor's tab and deletes its widget; false when no editor has the key.
  bool CloseEditor(const QString& key);
  void CloseAll();
  QWidget* Editor(const QString& key) const;
  QString KeyOf(int index) const;
  int IndexOf(const QString& key) const;

 signals:
  // The user asked to close a tab; the program decides (it calls CloseEditor to close it).
  void editorCloseRequested(const QString& key);
  void activeEditorChanged(const QString& key);
};

}  // namespace mr::intermediate
