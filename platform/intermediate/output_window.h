#pragma once
// The output window: one read-only text view per view category (0 action, 1 code generation,
// 2 consistency messages, 3 search results). Lines may come from any thread; those of another
// thread are queued to the window's own thread, in the order they were written.
#include <QString>
#include <QTabWidget>

class QPlainTextEdit;

namespace mr::intermediate {

constexpr int kOutputViewCount = 4;

class VOutputWindow : public QTabWidget {
  Q_OBJECT
 public:
  explicit VOutputWindow(QWidget* parent = nullptr);

  // Adds a line (message category 0 message, 1 error, shown in red; view category 0 to 3;
  // flag 1 for the program's own status lines, 0 for captured output). A line end at its end
  // closes it, inner line ends make further lines. Thread-safe.
  void AddLine(const QString& text, int messageCategory, int viewCategory, int flag);
  // Brings the view of a category to the front.
  void ShowView(int viewCategory);
  // The lines of a view, each ended by a line end.
  QString ViewText(int viewCategory) const;
  void ClearView(int viewCategory);
  static QString ViewCaption(int viewCategory);

 private:
  Q_INVOKABLE void AddLineHere(const QString& text, int messageCategory, int viewCategory, int flag);
  QPlainTextEdit* View(int viewCategory) const;

  QPlainTextEdit* views_[kOutputViewCount] = {};
  int lines_[kOutputViewCount] = {};  // lines written since the view was last cleared
};

}  // namespace mr::intermediate
