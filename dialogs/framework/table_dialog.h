#pragma once
// A plain modal dialog built from a control table, as a property page is: the controls are
// declared once (id, kind, text, place, anchor), the base builds them with their ids as object
// names, lays them out and adds the standard buttons at the bottom right; the dialog class adds
// only its behaviour (OnInitDialog, OnOK and its reactions).
#include <QString>
#include <functional>
#include <span>

#include "dialogs/framework/property_sheet.h"
#include "platform/gui/resizing_windows.h"

class QGridLayout;
class QPushButton;

// The standard buttons of a table dialog, with their system ids: OK (IDOK) and Cancel
// (IDCANCEL), OK alone (a dialog that only shows), or Yes (6) and No (7). Closing the window
// (Escape, the close button) answers IDCANCEL unless the dialog's reject says otherwise.
// Close is OK alone under the text "Close" (IDOK), for a dialog that keeps what is done in it.
// CloseCancel is Cancel alone under the text "Close" (IDCANCEL), for a dialog that only reads.
enum class VDlgButtons { OkCancel, YesNo, Ok, Close, CloseCancel };


// The controls of the table in a grid, and the standard buttons at the bottom right (the
// accepting one the default; Cancel hidden for Ok, absent for Close); the grid. VTableDialog builds
// with it, and so do dialogs with a base of their own (the data dialogs, VMerovanDataDlg), which
// connect the buttons themselves.
QGridLayout* BuildTableDialogBody(VResizingDialog* dialog, std::span<const VControlSpec> controls,
                                  VDlgButtons buttons);

class VTableDialog : public VResizingDialog {
  Q_OBJECT
 public:
  static constexpr int kYes = 6;
  static constexpr int kNo = 7;

  VTableDialog(int templateId, const QString& title, std::span<const VControlSpec> controls,
               VDlgButtons buttons = VDlgButtons::OkCancel, QWidget* parent = nullptr, bool rememberSize = false);

  // Runs OnInitDialog once, then the dialog through the modal runner: IDOK or IDCANCEL (kYes,
  // kNo or IDCANCEL for a question).
  int DoModal() override;

  // The control with the id, typed (null when the dialog has none of that kind).
  template <class T>
  T* ControlAs(int id) const {
    return qobject_cast<T*>(FindControl(this, id));
  }
  QPushButton* Button(int id) const;
  // Runs the handler when the button (push button, check box, radio button) with the id is clicked.
  void OnClicked(int id, const std::function<void()>& handler);

 public slots:
  void reject() override;

 protected:
  // Before the first display: the values into the controls.
  virtual void OnInitDialog() {}
  // OK (or Yes): the controls into the values and done(IDOK); a dialog that refuses stays open.
  virtual void OnOK();
  QGridLayout* Grid() const { return grid_; }

 private:
  VDlgButtons buttons_;
  QGridLayout* grid_ = nullptr;
  bool initialised_ = false;
};

// The body of a dialog with a base of its own (a data dialog) and OK and Cancel: the table's
// controls and the two buttons, OK running the dialog's accept and Cancel its reject; the grid.
QGridLayout* BuildOkCancelDialogBody(VResizingDialog* dialog, std::span<const VControlSpec> controls);
