#pragma once
// The grid list: a report list with a current column that Left, Right and
// clicks move, and in-place editing of a cell. F2, or a second click on the
// current cell of the focused row, asks the owner to edit the cell
// (`beginLabelEdit`); the owner calls `BeginCellEdit`, which puts an edit over
// the cell. The edit reports once, when it loses the focus (`endLabelEdit`),
// and the owner applies the text and calls `EndCellEdit`.
#include <QPointer>
#include <functional>
#include <optional>

#include "platform/gui/report_list.h"
#include "ui/masked_edit.h"

inline constexpr int kInPlaceEditId = 3553;

class VGridListCtrl : public VSelectionNotifyListCtrl {
  Q_OBJECT
 public:
  explicit VGridListCtrl(QWidget* parent = nullptr);

  bool SetGridStyle(quint16 style);
  int GetColumnOrderPosition(int column) const;
  void ScrollColumnIntoView(int column);
  void RecordEditRows();
  const QList<int>& EditRows() const { return editRows_; }
  // Display position of the current column; -1 until the first Right key or
  // click.
  int CurrentColumn() const { return currentColumn_; }
  void SetCellCursor(bool on);
  bool HasCellCursor() const { return cellCursor_; }
  virtual QColor GetCellCursorColour() const;

 signals:
  // The owner may start an edit of the cell with `BeginCellEdit`.
  void beginLabelEdit(int row, int column, const QString& text);
  // The edited text; none when the edit was cancelled.
  void endLabelEdit(int row, int column, const std::optional<QString>& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void RedrawFocusedRow();
  void RequestEdit(int row, int column);
  // Moves the cell cursor one column left (step -1, to before the first column at the most) or
  // right (step 1, to the last column at the most); a move within those bounds shows the column.
  void StepCellCursor(int step, int last);

  int currentColumn_ = -1;
  quint16 gridStyle_ = 0;
  bool cellCursor_ = false;
  QList<int> editRows_;
};

class VGridListCtrlEx;

// The edit over a grid cell: a masked edit that grows with its text.
class VInPlaceEdit : public VInPlaceTextEdit {
  Q_OBJECT
 public:
  using Report = std::function<void(int row, int column, const std::optional<QString>& text)>;
  VInPlaceEdit(int row, int column, const QString& text, bool commitOnlyToList, QWidget* list, Report report);

  void AutoSize();

 protected:
  void Finish() override;
  void AfterKey(bool) override { AutoSize(); }

 private:
  QWidget* list_;
  Report report_;
  bool commitOnlyToList_;
};

class VGridListCtrlEx : public VGridListCtrl {
  Q_OBJECT
 public:
  explicit VGridListCtrlEx(QWidget* parent = nullptr);
  ~VGridListCtrlEx() override;

  // -1: no limit.
  int editTextLimit = -1;

  bool BeginCellEdit(int row, int column, const QString& text);
  void EndCellEdit();
  VInPlaceEdit* GetInPlaceEdit() const { return edit_; }
  bool PositionEditOnCell(QWidget* edit, int row, int column);
  bool StartEditAtRow(int row);
  bool SetFullRowReportStyle();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void GridClick(QMouseEvent* event);
  int lastClickedColumn_ = -1;
  QPointer<VInPlaceEdit> edit_;
};
