// The controls of a page's table: the widgets built from the rows and laid out in the page's grid,
// their change signals, the visibility and enable states the dialog data gives them, and their tool
// tips.
#include "dialogs/framework/property_sheet.h"


#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QTimer>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolTip>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/workspace_access.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/library_items.h"
#include "core/object/neighbours/property_dialogs.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "ui/grid_list_ctrl.h"
#include "ui/hex_edit.h"
#include "ui/masked_edit.h"
#include "util/format.h"
#include "platform/objsrv/change_set_scope.h"

namespace {

constexpr int kToolTipLimit = 1024;

}  // namespace

// Shows the tool tip of the control under the help event's point (text by control id).
bool ShowControlToolTip(QWidget* window, QHelpEvent* help, const std::function<QString(int)>& textOf) {
  QWidget* w = window->childAt(help->pos());
  while (w && w != window && ControlId(w) == 0) w = w->parentWidget();
  const int id = w && w != window ? ControlId(w) : 0;
  const QString text = id ? CutToolTipText(textOf(id)) : QString();
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), text, w);
  return true;
}

// A control of the page itself, not of a sheet nested in it or of that sheet's pages.
bool IsOwnControl(const QWidget* control, const QWidget* page) {
  for (const QWidget* w = control->parentWidget(); w && w != page; w = w->parentWidget())
    if (qobject_cast<const VResizingPropertyPage*>(w) || qobject_cast<const VResizePropSheet*>(w)) return false;
  return true;
}

QString CutToolTipText(const QString& text) {
  if (text.size() < kToolTipLimit) return text;
  return text.left(kToolTipLimit - 4) + QStringLiteral("...");
}

void SetReferenceButtonPictures(QAbstractButton* create, QAbstractButton* properties) {
  if (create) create->setIcon(create->style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  if (properties) properties->setIcon(properties->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
}

void SetReferenceButtonPictures(QWidget* window, int createId, int propertiesId) {
  SetReferenceButtonPictures(createId ? qobject_cast<QAbstractButton*>(FindControl(window, createId)) : nullptr,
                             propertiesId ? qobject_cast<QAbstractButton*>(FindControl(window, propertiesId)) : nullptr);
}

void SetMoveButtonPictures(QWidget* window, int upId, int downId) {
  for (auto [id, picture] : {std::pair{upId, QStyle::SP_ArrowUp}, std::pair{downId, QStyle::SP_ArrowDown}})
    if (auto* b = qobject_cast<QAbstractButton*>(FindControl(window, id))) b->setIcon(b->style()->standardIcon(picture));
}

void BuildControlTable(VResizingPropertyPage* page, std::span<const VControlSpec> controls) {
  BuildControlGrid(page, page, controls);
}

namespace {

// The widget of one row of a table: for a reference row its edit (the grid adds the buttons);
// null for a group, which the grid makes as the frame of the rows after it.
QWidget* MakeTableControl(const VControlSpec& c, const QString& text, QWidget* page) {
  switch (c.kind) {
    case VCtl::Label:
      return new QLabel(text, page);
    case VCtl::Edit:
    case VCtl::ReadOnlyEdit: {
      auto* e = new QLineEdit(page);
      e->setReadOnly(c.kind == VCtl::ReadOnlyEdit);
      if (c.length > 0) e->setMaxLength(c.length);
      return e;
    }
    case VCtl::NameEdit: {
      auto* e = new QLineEdit(page);
      e->setMaxLength(kMaxShortNameLength);
      // The validator also filters pasted and dropped text.
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_]*")), e));
      // A refused character is not dropped silently: the edit says what a short name takes.
      QObject::connect(e, &QLineEdit::inputRejected, e, [e] {
        QToolTip::showText(e->mapToGlobal(QPoint(0, e->height())),
                           FormatText(LoadResourceString(dlg_text::kShortNameHint), {kMaxShortNameLength}), e);
      });
      return e;
    }
    case VCtl::NumberEdit: {
      // What the number exchange reads: signs, decimals, exponents, fractions ("1/3") and the
      // infinity texts, and room for a full double ("%.17lg"); the store checks the whole text.
      auto* e = new QLineEdit(page);
      e->setMaxLength(c.length > 0 ? c.length : kNumberEditLength);
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+0-9.eE/INFinf]*")), e));
      return e;
    }
    case VCtl::MaskedEdit: {
      const int length = c.length > 0 ? c.length : 256;
      auto* e = new VMaskedControlImpl(length, page);
      e->setMaxLength(length);
      return e;
    }
    case VCtl::RichEdit: {
      // Tab goes on to the next control, as from every other field of a sheet; Enter starts a new line.
      auto* e = new QPlainTextEdit(page);
      e->setTabChangesFocus(true);
      return e;
    }
    case VCtl::Button:
      return new QPushButton(text, page);
    case VCtl::Check:
      return new QCheckBox(text, page);
    case VCtl::Radio:
      return new QRadioButton(text, page);
    case VCtl::Combo:
      return new QComboBox(page);
    case VCtl::List:
      return new QListView(page);
    case VCtl::ReportList:
      return new VAdvancedListCtrl(page);
    case VCtl::GridList:
      return new VGridListCtrl(page);
    case VCtl::NotifyList:
      return new VSelectionNotifyListCtrl(nullptr, page);
    case VCtl::CheckList:
      return new QListWidget(page);
    case VCtl::Tree: {
      auto* t = new QTreeWidget(page);
      t->setHeaderHidden(true);
      return t;
    }
    case VCtl::HexEdit:
      return new VHexEdit(page);
    case VCtl::ItemView: {
      auto* v = new QTreeView(page);
      v->setRootIsDecorated(false);
      v->setUniformRowHeights(true);
      v->setAllColumnsShowFocus(true);
      v->setSelectionBehavior(QAbstractItemView::SelectRows);
      return v;
    }
    case VCtl::Table: {
      const QStringList headings = text.split(u'|', Qt::SkipEmptyParts);
      auto* t = new QTableWidget(0, int(headings.size()), page);
      t->setHorizontalHeaderLabels(headings);
      t->setSelectionBehavior(QAbstractItemView::SelectRows);
      t->verticalHeader()->hide();
      // Tab goes on to the next control, as in every other table: the arrows move between cells.
      t->setTabKeyNavigation(false);
      return t;
    }
    case VCtl::Frame:
      return new QWidget(page);    case VCtl::Reference: {
      auto* e = new QLineEdit(page);
      e->setReadOnly(true);
      return e;
    }
    case VCtl::Group:
      break;
  }
  return nullptr;
}

// Where the rows go: the outer grid, or the grid of the group the rows after a group sit in.
struct VTableGrids {
  QGridLayout* outer;
  VResizeWindow* anchors;
  QGridLayout* grid;
  int lastRow = 0;
  bool stretchesInHeight = false;

  // Rows after a group sit inside it; a row in front of the group's row leaves it.
  int RowOf(const VControlSpec& c) {
    if (grid != outer && c.row < lastRow) grid = outer;
    return grid == outer ? c.row : c.row - lastRow;
  }
  void AddGroup(const VControlSpec& c, const QString& text, QWidget* page) {
    auto* g = new QGroupBox(text, page);
    g->setObjectName(QString::number(c.id));
    outer->addWidget(g, c.row, c.column, 1, c.columnSpan);
    grid = new QGridLayout(g);
    lastRow = c.row;
    if (c.anchor) anchors->SetControlAnchor(c.id, c.anchor);
    if (c.anchor & kAnchorStretchY) {
      outer->setRowStretch(c.row, 1);
      stretchesInHeight = true;
    }
  }
  // The buttons of a reference row follow its edit in its row, at the next three ids.
  void AddReferenceButtons(const VControlSpec& c, QWidget* page) {
    QPushButton* buttons[3] = {new QPushButton(QStringLiteral("..."), page), new QPushButton(page),
                               new QPushButton(page)};
    SetReferenceButtonPictures(buttons[1], buttons[2]);
    const int row = RowOf(c);
    for (int i = 0; i < 3; ++i) {
      const int id = c.referenceButtons[i] ? c.referenceButtons[i] : c.id + 1 + i;
      buttons[i]->setObjectName(QString::number(id));
      grid->addWidget(buttons[i], row, c.column + c.columnSpan + i);
      anchors->SetControlAnchor(id, kAnchorMoveX);
    }
  }
  void Add(const VControlSpec& c, QWidget* w) {
    const int row = RowOf(c);
    const int rowSpan = std::max(1, c.rowSpan);
    grid->addWidget(w, row, c.column, rowSpan, c.columnSpan);
    // Inside a group, the columns of the controls that stretch in width take the spare width.
    if (grid != outer && (c.anchor & kAnchorStretchX)) grid->setColumnStretch(c.column, 1);
    if (c.anchor & kAnchorStretchY) {
      // The last row it covers takes the height, so what sits beside its first rows stays put.
      grid->setRowStretch(row + rowSpan - 1, 1);
      if (grid == outer) stretchesInHeight = true;
    }
    if (c.anchor) anchors->SetControlAnchor(c.id, c.anchor);
  }
};

}  // namespace

QGridLayout* BuildControlGrid(QWidget* page, VResizeWindow* anchors, std::span<const VControlSpec> controls) {
  auto* outer = new QGridLayout(page);
  outer->setContentsMargins(8, 8, 8, 8);
  VTableGrids grids{outer, anchors, outer};
  // A label with a mnemonic ("&Name:") names the control after it: Alt and the letter go there,
  // and the label shows the letter underlined, not the ampersand.
  QLabel* mnemonicLabel = nullptr;
  for (const VControlSpec& c : controls) {
    const QString text = QString::fromUtf8(c.text ? c.text : "");
    if (c.kind == VCtl::Group) {
      grids.AddGroup(c, text, page);
      continue;
    }
    QWidget* w = MakeTableControl(c, text, page);
    if (c.kind == VCtl::Reference) grids.AddReferenceButtons(c, page);
    w->setObjectName(QString::number(c.id));
    if (c.kind == VCtl::Label) {
      mnemonicLabel = text.contains(u'&') ? static_cast<QLabel*>(w) : nullptr;
    } else if (mnemonicLabel) {
      mnemonicLabel->setBuddy(w);
      mnemonicLabel = nullptr;
    }
    grids.Add(c, w);
  }
  // Controls keep to the top; the rest of the page stays free.
  if (!grids.stretchesInHeight) outer->setRowStretch(outer->rowCount(), 1);
  outer->setColumnStretch(1, 1);
  return outer;
}

namespace {
// The edit whose keys are being handled: a store the keys start reads it as it stands.
const QLineEdit* keysOf = nullptr;
}  // namespace

bool HandlingKeysOf(const QLineEdit* edit) { return edit && edit == keysOf; }
bool HandlingKeys() { return keysOf != nullptr; }

void WatchControlChanges(QWidget* w, QObject* context, const std::function<void()>& changed) {
  if (auto* e = qobject_cast<QLineEdit*>(w))
    QObject::connect(e, &QLineEdit::textEdited, context, [e, changed] {
      const QScopedValueRollback<const QLineEdit*> typing(keysOf, e);
      changed();
    });
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) QObject::connect(t, &QPlainTextEdit::textChanged, context, changed);
  // A box of three states changes from partly checked to checked without toggling.
  if (auto* c = qobject_cast<QCheckBox*>(w)) QObject::connect(c, &QCheckBox::stateChanged, context, changed);
  if (auto* r = qobject_cast<QRadioButton*>(w)) QObject::connect(r, &QRadioButton::toggled, context, changed);
  if (auto* c = qobject_cast<QComboBox*>(w)) QObject::connect(c, &QComboBox::currentIndexChanged, context, changed);
}

void ShowHidePageControls(QWidget* pageWidget, const VDialogData& data, int page) {
  const VDialogData* data_ = &data;
  for (QWidget* w : pageWidget->findChildren<QWidget*>()) {
    const int id = ControlId(w);
    if (id == 0 || !IsOwnControl(w, pageWidget)) continue;
    switch (ClassifyControl(w)) {
      case VControlClass::Edit:
      case VControlClass::Static:
      case VControlClass::RichEdit:
      case VControlClass::List:
        w->setVisible(data_->IsControlVisible(page, id));
        break;
      case VControlClass::Button:
      case VControlClass::ComboBox:
      case VControlClass::Grid:
        w->setVisible(data_->IsControlVisible(page, id));
        w->setEnabled(!data_->IsControlReadOnly(page, id));
        break;
      case VControlClass::Other:
        break;
    }
  }
}

