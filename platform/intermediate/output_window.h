#pragma once
// The output window: one read-only view per view category (0 action, 1 code generation,
// 2 consistency messages, 3 search results). The consistency messages are a list whose items
// carry the finding they show (the element's identity key and path), so that an item's own menu
// can act on its finding; the others are text views. Lines may come from any thread; those of
// another thread are queued to the window's own thread, in the order they were written.
#include <QSet>
#include <QString>
#include <QTabWidget>

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace mr::intermediate {

constexpr int kOutputViewCount = 4;
constexpr int kOutputViewFindings = 2;

// What a line of the consistency messages stands for: a finding about an element (key and path
// empty for a line that is none, as the check's start and summary lines).
struct OutputFinding {
  QString elementKey;
  QString elementPath;
  QString message;  // the line as shown
};

class VOutputWindow : public QTabWidget {
  Q_OBJECT
 public:
  explicit VOutputWindow(QWidget* parent = nullptr);

  // Adds a line (message category 0 message, 1 error, shown in red; view category 0 to 3;
  // flag 1 for the program's own status lines, 0 for captured output). A line end at its end
  // closes it, inner line ends make further lines. Thread-safe.
  void AddLine(const QString& text, int messageCategory, int viewCategory, int flag);
  // Adds one line of the consistency messages that stands for a finding (group 1 validity, 2
  // structural, 0 neither; lines of one compacting key are shown once when the filter compacts
  // their group). Thread-safe.
  void AddFinding(const QString& text, int messageCategory, const QString& elementKey, const QString& elementPath,
                  int group = 0, const QString& compactKey = {});
  // A check starts: the lines from now on are its. Thread-safe.
  Q_INVOKABLE void BeginFindingsRun();
  // What the consistency messages show of their lines: the validity or structural ones of one
  // compacting key once, only the lines of the latest check. All off (the start): every line.
  struct FindingsFilter {
    bool compactValidity = false;
    bool compactStructural = false;
    bool latestOnly = false;
  };
  void SetFindingsFilter(const FindingsFilter& filter);
  // The list of the consistency messages.
  QTreeWidget* Findings() const { return findings_; }
  // The finding of the list's current item (empty when none is current).
  OutputFinding CurrentFinding() const;
  // Shows or hides the element path and identity key beside each finding.
  void ToggleDetails();
  bool DetailsShown() const;
  // Brings the view of a category to the front.
  void ShowView(int viewCategory);
  // The lines of a view, each ended by a line end.
  QString ViewText(int viewCategory) const;
  void ClearView(int viewCategory);
  static QString ViewCaption(int viewCategory);

 signals:
  // A context menu is asked for on the consistency messages (global position); the list's
  // current item is the one under the pointer, or none.
  void FindingsMenuRequested(const QPoint& globalPos);
  // A finding is double-clicked; it is the list's current item.
  void FindingActivated();

 private:
  Q_INVOKABLE void AddLineHere(const QString& text, int messageCategory, int viewCategory, int flag);
  Q_INVOKABLE void AddFindingHere(const QString& text, int messageCategory, const QString& elementKey,
                                  const QString& elementPath, int group, const QString& compactKey);
  bool FilteredOut(const QTreeWidgetItem* item);
  void ApplyFindingsFilter();
  QPlainTextEdit* View(int viewCategory) const;

  QPlainTextEdit* views_[kOutputViewCount] = {};  // null at kOutputViewFindings
  QTreeWidget* findings_ = nullptr;
  int lines_[kOutputViewCount] = {};  // lines written since the view was last cleared
  int run_ = 0;                       // the checks begun so far
  FindingsFilter filter_;
  QSet<QString> shownOnce_;  // the compacting keys of the lines shown
};

}  // namespace mr::intermediate
