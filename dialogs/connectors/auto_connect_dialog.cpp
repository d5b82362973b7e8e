/*
 * Shows the connector pairs that the dialog data proposes between provider and requirer ports and
 * lets the user correct them by hand before OK. Build creates the controls; DataToControls adds
 * the columns and runs the first Apply. Apply copies the controls into the data, has it recompute
 * and calls Refill, which rebuilds rows_ and the list together. Each list line carries an index
 * into rows_ as its item data, and every way from a line to its record goes through that index.
 * Hand edits change the data, the record and the line in step. Toolbar and context menu share
 * IsCommandEnabled and RunCommand.
 */
#include "dialogs/connectors/auto_connect_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/select_component_port_dialog.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_model_reads.h"
#include "dialogs/framework/table_dialog.h"
#include "platform/gui/dialog_toolbar.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using namespace model_names;
namespace ac = auto_connect_ctl;

namespace {

// Texts by string id.
constexpr int kColumnsText = 6584, kRemoveText = 6585, kShowText = 6586, kShowConnectedText = 6587;
constexpr int kAddText = 6598, kPropertiesText = 6596, kConnectedPropertiesText = 6597;

// The body is a single stretching frame; Build finds it by this id and lays out its own controls
// inside.
constexpr VControlSpec kAutoConnectBody[] = {
    {16139, VCtl::Frame, "", 0, 0, 1, kAnchorStretchX | kAnchorStretchY},
};

QString DisplayText(IElement* e) { return e ? vmodel::ShortName(e) : QString(); }

// A null port and a port without a readable interface both give a dash.
QString InterfaceText(IElement* port) {
  const ComPtr<IElement> iface = port ? port_model::ReferenceOf(port, Prop::PortInterface) : nullptr;
  return iface ? DisplayText(iface.Get()) : QStringLiteral("-");
}

// The two toolbar images: a P and an R in a 24-pixel cell each (48 at double scale).
QImage ViewModeStrip(int cell) {
  // The order of the cells must match the order of the buttons given to CreateInWindow: P first, R
  // second. The letters take two thirds of a cell, 16 pixels of 24 or 32 of 48.
  QImage strip(cell * 2, cell, QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(cell * 2 / 3);
  p.setFont(font);
  p.setPen(QColor(0, 70, 140));
  p.drawText(QRect(0, 0, cell, cell), Qt::AlignCenter, QStringLiteral("P"));
  p.setPen(QColor(140, 40, 0));
  p.drawText(QRect(cell, 0, cell, cell), Qt::AlignCenter, QStringLiteral("R"));
  return strip;
}

// The object name is the control id in decimal. Build and the read methods look the control up by
// that id, so it must be unique within the dialog.
QLineEdit* MakeEdit(QWidget* parent, int id, bool enabled) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::number(id));
  e->setEnabled(enabled);
  return e;
}

QCheckBox* MakeCheck(QWidget* parent, int id, const char* text) {
  auto* c = new QCheckBox(QString::fromUtf8(text), parent);
  c->setObjectName(QString::number(id));
  return c;
}

QLabel* MakeLabel(QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); }

// One side's name group: pattern preview, prefix, postfix and the "included" box.
QGroupBox* MakeNameGroup(QWidget* parent, int group, const char* caption, int pattern, int prefix, int postfix,
                         int included) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::number(group));
  auto* grid = new QGridLayout(box);
  grid->addWidget(MakeLabel(box, "Pattern:"), 0, 0);
  // The pattern field is disabled because it is output only: RefreshPatterns composes its text
  // from the other three controls.
  grid->addWidget(MakeEdit(box, pattern, false), 0, 1, 1, 3);
  grid->addWidget(MakeLabel(box, "Prefix:"), 1, 0);
  grid->addWidget(MakeEdit(box, prefix, true), 1, 1);
  grid->addWidget(MakeLabel(box, "Postfix:"), 1, 2);
  grid->addWidget(MakeEdit(box, postfix, true), 1, 3);
  grid->addWidget(MakeCheck(box, included, "Name of Connected Component Prototype included"), 2, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return box;
}

// Builds the preview only; the matching gets prefix, postfix and the flag separately in Apply.
// Prefix "In_", included, postfix "_1" gives "In_<COMPONENT_PROTOTYPE>_<PORT_PROTOTYPE>_1".
QString PatternOf(const QString& prefix, bool included, const QString& postfix) {
  return prefix + (included ? QStringLiteral("<COMPONENT_PROTOTYPE>_<PORT_PROTOTYPE>") : QStringLiteral("<PORT_PROTOTYPE>")) +
         postfix;
}

}  // namespace

// One object for the whole process, shared by all instances of the dialog. It holds the check box
// states only, so the prefix and postfix fields start empty each time.
VAutoCreateConnectorsDlg::Options& VAutoCreateConnectorsDlg::ProcessOptions() {
  static Options options;
  return options;
}

VAutoCreateConnectorsDlg::VAutoCreateConnectorsDlg(const VSmartPtr<VDataItem>& context, QWidget* parent)
    : VDataDlgOf(VSmartPtr<VDialogData>(new VAutoCreateConnectorsDlgData(context)), ac::kTemplate, parent) {
  Build();
}

VAutoCreateConnectorsDlg::VAutoCreateConnectorsDlg(const VSmartPtr<VDataItem>& context, const VPortKeySet& selection,
                                                   QWidget* parent)
    : VDataDlgOf(VSmartPtr<VDialogData>(new VAutoCreateConnectorsDlgData(context, selection)), ac::kTemplate, parent) {
  Build();
}

VAutoCreateConnectorsDlg::~VAutoCreateConnectorsDlg() = default;

// Runs from both constructors, which differ only in the data they create. It fills no list:
// columns and rows come with DataToControls.
void VAutoCreateConnectorsDlg::Build() {
  setWindowTitle(tr("Auto-Connect Port Prototypes"));
  BuildOkCancelDialogBody(this, kAutoConnectBody);
  QWidget* area = FindControl(this, 16139);
  auto* outer = new QHBoxLayout(area);
  outer->setContentsMargins(0, 0, 0, 0);
  // The view mode buttons in a strip on the left.
  toolbar_ = new VDialogToolbar(area);
  toolbar_->setObjectName(QString::number(ac::kToolbar));
  toolbar_->setOrientation(Qt::Vertical);
  const qreal scale = devicePixelRatioF();
  // From a device pixel ratio of 2 on, the strip is drawn with 48-pixel cells; the icon size set
  // below has to follow the same value.
  const int cell = scale < 2.0 ? 24 : 48;
  toolbar_->CreateInWindow(area, ac::kToolbar, ViewModeStrip(cell),
                           {{ac::kPPortView, LoadResourceString(ac::kPPortView)},
                            {ac::kRPortView, LoadResourceString(ac::kRPortView)}});
  toolbar_->setIconSize(QSize(cell, cell));
  toolbar_->SetUpdateHandler([this](int id, bool& enabled) {
    enabled = IsCommandEnabled(id);
    if (QAction* a = toolbar_->ActionOf(id)) {
      // Checkable has to come first, since an action that is not checkable does not show a checked
      // state. The two view buttons exclude each other because both states derive from the same
      // pPortView flag.
      a->setCheckable(true);
      a->setChecked(IsCommandChecked(id));
    }
    return true;
  });
  connect(toolbar_, &VDialogToolbar::commandTriggered, this, [this](int id) { RunCommand(id); });
  outer->addWidget(toolbar_);
  auto* column = new QVBoxLayout;
  outer->addLayout(column, 1);
  auto* top = new QHBoxLayout;
  column->addLayout(top);
  top->addWidget(MakeNameGroup(area, ac::kSourceGroup, "P-Port Prototype Name", ac::kSourcePattern, ac::kSourcePrefix,
                               ac::kSourcePostfix, ac::kSourceIncluded),
                 1);
  top->addWidget(MakeNameGroup(area, ac::kTargetGroup, "R-Port Prototype Name", ac::kTargetPattern, ac::kTargetPrefix,
                               ac::kTargetPostfix, ac::kTargetIncluded),
                 1);
  auto* options = new QGroupBox(QStringLiteral("Connect Options"), area);
  options->setObjectName(QString::number(ac::kOptionsGroup));
  auto* optionRows = new QVBoxLayout(options);
  optionRows->addWidget(MakeCheck(options, ac::kAllowSplit, "Allow split"));
  optionRows->addWidget(MakeCheck(options, ac::kAllowMerge, "Allow merge"));
  optionRows->addWidget(MakeCheck(options, ac::kAllowIncompatible, "Allow incompatible"));
  auto* line = new QFrame(options);
  line->setObjectName(QStringLiteral("6611"));
  line->setFrameShape(QFrame::HLine);
  optionRows->addWidget(line);
  optionRows->addWidget(MakeCheck(options, ac::kMatchCase, "Match case"));
  optionRows->addWidget(MakeCheck(options, ac::kMatchWholeWord, "Match whole word"));
  top->addWidget(options);
  auto* applyColumn = new QVBoxLayout;
  applyColumn->addStretch(1);
  QPushButton* apply = MakeControlButton(area, ac::kApply, QStringLiteral("Apply"));
  applyColumn->addWidget(apply);
  top->addLayout(applyColumn);
  connect(apply, &QPushButton::clicked, this, &VAutoCreateConnectorsDlg::Apply);
  list_ = new VAdvancedListCtrl(area);
  list_->setObjectName(QString::number(ac::kList));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The list is to make no menu of its own; eventFilter catches the request and builds the menu.
  list_->setContextMenuPolicy(Qt::NoContextMenu);
  // Before the columns: the header takes their widths.
  list_->AttachSortHeader();
  // Both objects need the filter: mouse events reach the viewport, while focus and keyboard events
  // reach the list itself.
  list_->viewport()->installEventFilter(this);
  list_->installEventFilter(this);
  column->addWidget(list_, 1);
  // The preview follows each keystroke, but the proposed pairs stay as they are until Apply is
  // pressed.
  for (int id : {ac::kSourcePrefix, ac::kSourcePostfix, ac::kTargetPrefix, ac::kTargetPostfix})
    connect(qobject_cast<QLineEdit*>(FindControl(this, id)), &QLineEdit::textChanged, this,
            &VAutoCreateConnectorsDlg::RefreshPatterns);
  for (int id : {ac::kSourceIncluded, ac::kTargetIncluded})
    connect(qobject_cast<QCheckBox*>(FindControl(this, id)), &QCheckBox::clicked, this,
            &VAutoCreateConnectorsDlg::RefreshPatterns);
  connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // Columns 0 to 2 describe the listed port and 3 to 5 its partner, so a double click in column
    // 4 highlights the partner and one in column 1 the listed port.
    Highlight(index.column() >= 3 && index.column() <= 5);
  });
  // The check boxes show the values used last in this run.
  const Options& o = ProcessOptions();
  const std::pair<int, bool> states[] = {{ac::kAllowSplit, o.allowSplit},       {ac::kAllowMerge, o.allowMerge},
                                         {ac::kAllowIncompatible, o.allowIncompatible}, {ac::kMatchCase, o.matchCase},
                                         {ac::kMatchWholeWord, o.matchWholeWord},   {ac::kSourceIncluded, o.sourceIncluded},
                                         {ac::kTargetIncluded, o.targetIncluded}};
  // setChecked does not emit clicked, so no preview is refreshed here; DataToControls does that
  // once for both sides.
  for (const auto& [id, on] : states)
    if (auto* c = qobject_cast<QCheckBox*>(FindControl(this, id))) c->setChecked(on);
  // A wide screen gives the list room, up to 1400 pixels.
  int width = 1000;
  // A screen 1280 pixels wide gives 1180, one of 1920 gives the limit of 1400.
  if (QScreen* screen = QApplication::primaryScreen(); screen && screen->geometry().width() > 1000)
    width = std::min(screen->geometry().width() - 100, 1400);
  resize(width, 480);
}

// Sorting can move lines, so a line number is no index into rows_; the item data is. Answers null
// for a line out of range, item data that is no number or an index outside rows_. The pointer
// holds only until rows_ changes, which Refill does.
const VAutoCreateConnectorsDlg::Row* VAutoCreateConnectorsDlg::RowAt(int row) const {
  if (!list_ || row < 0 || row >= list_->GetItemCount()) return nullptr;
  bool ok = false;
  const int index = list_->GetItemData(row).toInt(&ok);
  return ok && index >= 0 && index < int(rows_.size()) ? &rows_[std::size_t(index)] : nullptr;
}

// The pattern fields are not connected to this slot, so writing them does not start it again.
void VAutoCreateConnectorsDlg::RefreshPatterns() {
  if (auto* e = qobject_cast<QLineEdit*>(FindControl(this, ac::kSourcePattern)))
    e->setText(PatternOf(Text(ac::kSourcePrefix), Checked(ac::kSourceIncluded), Text(ac::kSourcePostfix)));
  if (auto* e = qobject_cast<QLineEdit*>(FindControl(this, ac::kTargetPattern)))
    e->setText(PatternOf(Text(ac::kTargetPrefix), Checked(ac::kTargetIncluded), Text(ac::kTargetPostfix)));
}

void VAutoCreateConnectorsDlg::DataToControls() {
  if (!Data()) return;
  // "Name,width,Name,width,...": the columns and their widths.
  const QStringList parts = LoadResourceString(kColumnsText).split(u',');
  // A column is at least as wide as its heading.
  const QFontMetrics metrics(list_->header()->font());
  // Parts are taken in twos: "Port,120,Interface,90" gives column 0 "Port" and column 1
  // "Interface". A last part without a partner is ignored, and a width that is no number counts as
  // 0, so the heading decides.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString title = parts[i].trimmed();
    list_->InsertColumn(i / 2, title,
                        std::max(parts[i + 1].trimmed().toInt(), metrics.horizontalAdvance(title) + 24));
  }
  list_->sortingSwitch = 1;
  list_->singleClickSwitch = 1;
  RefreshPatterns();
  // The first Apply fills the list on opening, so OK has pairs to store even if the user never
  // presses the button.
  Apply();
}

// Apply, AddPair and RemovePair have kept the data in step already, so nothing is left to copy
// here.
int VAutoCreateConnectorsDlg::ControlsToData() {
  // OK stores what the list shows after the last Apply and the hand edits.
  return 1;
}

// Every setting goes to two places: the process-wide options for the next dialog and the data for
// this computation. All of them must be in the data before Recompute runs.
void VAutoCreateConnectorsDlg::Apply() {
  VSmartPtr<VAutoCreateConnectorsDlgData> data = Data();
  if (!data) return;
  VWaitCursor wait;
  Options& o = ProcessOptions();
  o.allowSplit = Checked(ac::kAllowSplit);
  o.allowMerge = Checked(ac::kAllowMerge);
  o.allowIncompatible = Checked(ac::kAllowIncompatible);
  o.matchCase = Checked(ac::kMatchCase);
  o.matchWholeWord = Checked(ac::kMatchWholeWord);
  o.sourceIncluded = Checked(ac::kSourceIncluded);
  o.targetIncluded = Checked(ac::kTargetIncluded);
  data->allowSplit = o.allowSplit;
  data->allowMerge = o.allowMerge;
  data->allowIncompatible = o.allowIncompatible;
  data->matchCase = o.matchCase;
  data->matchWholeWord = o.matchWholeWord;
  // Source means the listed side and target the partner side, whichever of them is the provider;
  // RelabelGroups keeps the group titles in line with that.
  data->sourceComponentNameIncluded = o.sourceIncluded;
  data->sourcePrefix = Text(ac::kSourcePrefix);
  data->sourcePostfix = Text(ac::kSourcePostfix);
  data->targetComponentNameIncluded = o.targetIncluded;
  data->targetPrefix = Text(ac::kTargetPrefix);
  data->targetPostfix = Text(ac::kTargetPostfix);
  try {
    data->Recompute();
  } catch (const mr::com::ComError& e) {
    // After a reported failure the method still goes on to Refill, so list and rows_ show what the
    // data holds now and not the previous state.
    ReportComError(e);
  }
  Refill();
}

// Writes texts only and leaves the item data alone, so the line keeps its record. It takes its own
// read access because its callers hold none.
void VAutoCreateConnectorsDlg::WriteRow(int row, const Row& record) {
  VWspReadAccess access;
  // Only a component prototype is named as context; a port of the composition itself shows a dash
  // in that column.
  const auto contextText = [](const VPortInstanceKey& k) {
    return k.component && vmodel::TypeId(k.component.Get()) == kind::kComponentPrototype ? DisplayText(k.component.Get())
                                                                                       : QStringLiteral("-");
  };
  list_->SetItemTextAndImage(row, 0, contextText(record.listed));
  list_->SetItemTextAndImage(row, 1, DisplayText(record.listed.port.Get()));
  list_->SetItemTextAndImage(row, 2, InterfaceText(record.listed.port.Get()));
  const bool partner = record.partner.IsComplete();
  list_->SetItemTextAndImage(row, 3, partner ? contextText(record.partner) : QStringLiteral("-"));
  list_->SetItemTextAndImage(row, 4, partner ? DisplayText(record.partner.port.Get()) : QStringLiteral("-"));
  list_->SetItemTextAndImage(row, 5, partner ? InterfaceText(record.partner.port.Get()) : QStringLiteral("-"));
}

void VAutoCreateConnectorsDlg::Refill() {
  VSmartPtr<VAutoCreateConnectorsDlgData> data = Data();
  if (!data) return;
  list_->setUpdatesEnabled(false);
  list_->DeleteAllItems();
  // List and records must be emptied together, as an old index in a line would lead to a wrong
  // record.
  rows_.clear();
  // The record goes in first, then its index is its position at the end. The line is addressed by
  // the position the list answers, not by the one asked for.
  const auto insert = [&](int at, const Row& record) {
    const int r = list_->InsertOrSetItem(at, 0, QString());
    rows_.push_back(record);
    list_->SetItemData(r, int(rows_.size()) - 1);
    WriteRow(r, record);
  };
  // A listed port with several partners gets one row for each. Port A with x and y, then B with z,
  // puts A-x, A-y and B-z at 0, 1 and 2 in rows_, wherever the list shows them.
  for (const auto& [listed, partners] : data->sourceResults.Entries())
    for (std::size_t k = 0; k < partners.size(); ++k) insert(int(k), {listed, partners[k]});
  // Only unmatched ports of the listed side appear, with an empty partner; these are the rows that
  // Add can complete.
  for (const auto& [port, unused] : (data->pPortView ? data->unmatchedProviders : data->unmatchedRequirers).Entries())
    insert(0, {port, {}});
  list_->setUpdatesEnabled(true);
  // Emptying the list has dropped the selection, so the command states are worked out again.
  if (toolbar_) toolbar_->OnIdleUpdateCmdUI(true);
}

bool VAutoCreateConnectorsDlg::IsCommandChecked(int id) const {
  VSmartPtr<VAutoCreateConnectorsDlgData> data = Data();
  if (!data) return false;
  return id == ac::kPPortView ? data->pPortView : id == ac::kRPortView ? !data->pPortView : false;
}

bool VAutoCreateConnectorsDlg::IsCommandEnabled(int id) const {
  if (!Data()) return false;
  const QList<int> selected = list_->GetSelectedRows();
  // With no row or several rows selected, first stays null, which turns off the commands that need
  // exactly one row.
  const Row* first = selected.size() == 1 ? RowAt(selected.front()) : nullptr;
  switch (id) {
    case ac::kPPortView:
    case ac::kRPortView:
    case ac::kShow:
    case ac::kProperties: return true;
    case ac::kShowConnected:
    case ac::kConnectedProperties: return first && first->partner.IsComplete();
    case ac::kAdd: return first && first->listed.IsComplete() && !first->partner.IsComplete();
    // One complete pair among the selected rows is enough: with three rows selected and one
    // paired, Remove is enabled and RemoveSelected passes over the other two.
    case ac::kRemove:
      for (int r : selected)
        if (const Row* row = RowAt(r); row && row->listed.IsComplete() && row->partner.IsComplete()) return true;
      return false;
    default: return false;
  }
}

// Commands that depend on the selection are tested again here, whatever the caller has shown as
// enabled. The ones run without a test are always enabled; Highlight and ShowPortProperties
// themselves return when no row is selected.
void VAutoCreateConnectorsDlg::RunCommand(int id) {
  if (!Data()) return;
  switch (id) {
    case ac::kPPortView: SwitchView(true); break;
    case ac::kRPortView: SwitchView(false); break;
    case ac::kShow: Highlight(false); break;
    case ac::kShowConnected:
      if (IsCommandEnabled(id)) Highlight(true);
      break;
    case ac::kAdd:
      if (IsCommandEnabled(id)) AddPartner();
      break;
    case ac::kRemove:
      if (IsCommandEnabled(id)) RemoveSelected();
      break;
    case ac::kProperties: ShowPortProperties(false); break;
    case ac::kConnectedProperties:
      if (IsCommandEnabled(id)) ShowPortProperties(true);
      break;
    default: break;
  }
  if (toolbar_) toolbar_->OnIdleUpdateCmdUI(true);
}

// The controls keep their ids and contents when the view changes; only the titles swap, since the
// source group always describes the listed side.
void VAutoCreateConnectorsDlg::RelabelGroups() {
  VSmartPtr<VAutoCreateConnectorsDlgData> data = Data();
  const bool p = !data || data->pPortView;
  if (auto* g = qobject_cast<QGroupBox*>(FindControl(this, ac::kSourceGroup)))
    g->setTitle(p ? QStringLiteral("P-Port Prototype Name:") : QStringLiteral("R-Port Prototype Name:"));
  if (auto* g = qobject_cast<QGroupBox*>(FindControl(this, ac::kTargetGroup)))
    g->setTitle(p ? QStringLiteral("R-Port Prototype Name:") : QStringLiteral("P-Port Prototype Name:"));
}

void VAutoCreateConnectorsDlg::SwitchView(bool pPortView) {
  VSmartPtr<VAutoCreateConnectorsDlgData> data = Data();
  // Choosing the view already shown ends here, so the list is not computed anew.
  if (!data || data->pPortView == pPortView) return;
  data->SetViewMode(pPortView);
  RelabelGroups();
  // The other view lists the partner side: the same pairs, halves exchanged.
  std::vector<Row> keep;
  // The selection has to be saved before Apply, which clears list and rows_, and as copies, since
  // pointers into rows_ would not survive. A selected row A to B is kept as B to A, the form it
  // has in the other view.
  for (int r : list_->GetSelectedRows())
    if (const Row* row = RowAt(r)) keep.push_back({row->partner, row->listed});
  Apply();
  // Running from the last line to the first makes the topmost match the last one scrolled to, so
  // that one ends up in view.
  for (int r = list_->GetItemCount() - 1; r >= 0; --r) {
    const Row* row = RowAt(r);
    if (!row) continue;
    for (const Row& k : keep)
      if (k.listed == row->listed && k.partner == row->partner) {
        list_->selectionModel()->select(list_->Model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list_->scrollTo(list_->Model()->index(r, 0));
        break;
      }
  }
}

void VAutoCreateConnectorsDlg::AddPartner() {
  VSmartPtr<VAutoCreateConnectorsDlgData> data = Data();
  const QList<int> selected = list_->GetSelectedRows();
  if (!data || selected.size() != 1) return;
  bool ok = false;
  const int index = list_->GetItemData(selected.front()).toInt(&ok);
  if (!ok || index < 0 || index >= int(rows_.size())) return;
  // The index is resolved here instead of through RowAt because the record is changed. The
  // reference is held while the port dialog is open, so rows_ must not be refilled in that time.
  Row& row = rows_[std::size_t(index)];
  if (!row.listed.IsComplete()) return;
  // The listed port is on the provider side in the P-port view.
  const int side = data->pPortView ? 0 : 1;
  std::unique_ptr<VSelectComponentPortDlg> pick;
  ComPtr<IElement> container;
  {
    VWspReadAccess access;
    IElement* port = row.listed.port.Get();
    IElement* context = row.listed.component.Get();
    switch (vmodel::TypeId(context)) {
      case kind::kComponentPrototype: {
        ComPtr<IElement> holder = vmodel::Parent(context);
        // The parent of a prototype may be the composition object inside a component type; one
        // step further up reaches the type, which the port dialog takes as owner.
        if (holder && vmodel::TypeId(holder.Get()) == kind::kCompositionKind) holder = vmodel::Parent(holder.Get());
        const int holderKind = holder ? vmodel::TypeId(holder.Get()) : -1;
        if (holderKind == kind::kComponentType)
          pick = std::make_unique<VSelectComponentPortDlg>(VSelectComponentPortDlg::ComponentTypeOwner{holder.Get()}, context,
                                                           port, side, false, VSheetNameTable{}, true, this);
        else if (holderKind == kind::kEcuSwComposition)
          pick = std::make_unique<VSelectComponentPortDlg>(VSelectComponentPortDlg::EcuCompositionOwner{holder.Get()},
                                                           context, port, side, false, VSheetNameTable{}, true, this);
        // Kept for a chosen port that comes without a prototype: it belongs to the composition
        // itself, and this element becomes its context.
        container = holder;
        break;
      }
      case kind::kComponentType:
        pick = std::make_unique<VSelectComponentPortDlg>(VSelectComponentPortDlg::ComponentTypeOwner{context}, port, side,
                                                         false, VSheetNameTable{}, true, this);
        container = context;
        break;
      case kind::kEcuSwComposition:
        pick = std::make_unique<VSelectComponentPortDlg>(VSelectComponentPortDlg::EcuCompositionOwner{context}, port, side,
                                                         false, VSheetNameTable{}, true, this);
        container = context;
        break;
      default: break;
    }
  }
  // No dialog was made when the context or its holder is of another kind; the command then ends
  // without a change.
  if (!pick || pick->DoModal() != IDOK) return;
  // A row holds one partner, so the first entry with a port is taken and the rest are ignored.
  for (const auto& [prototype, port] : pick->GetSelectedPorts()) {
    if (!port) continue;
    row.partner = VPortInstanceKey(port, prototype ? prototype : container);
    // Data and line are updated from the same record, so OK stores the pair the list shows.
    data->AddPair(row.listed, row.partner);
    WriteRow(selected.front(), row);
    break;
  }
}

void VAutoCreateConnectorsDlg::RemoveSelected() {
  VSmartPtr<VAutoCreateConnectorsDlgData> data = Data();
  if (!data) return;
  VWaitCursor wait;
  for (int r : list_->GetSelectedRows()) {
    bool ok = false;
    const int index = list_->GetItemData(r).toInt(&ok);
    if (!ok || index < 0 || index >= int(rows_.size())) continue;
    Row& row = rows_[std::size_t(index)];
    if (!row.listed.IsComplete() || !row.partner.IsComplete()) continue;
    data->RemovePair(row.listed, row.partner);
    // The row stays as an unpaired port and can get a new partner through Add. Since no line or
    // record is removed, the selected line numbers and the indices stay valid throughout the loop.
    row.partner = {};
    WriteRow(r, row);
  }
}

// With several rows selected only the first one in the selection counts.
void VAutoCreateConnectorsDlg::Highlight(bool partner) {
  const QList<int> selected = list_->GetSelectedRows();
  const Row* row = selected.isEmpty() ? nullptr : RowAt(selected.front());
  if (!row) return;
  const VPortInstanceKey& key = partner ? row->partner : row->listed;
  if (!key.IsComplete()) return;
  VWspReadAccess access;
  // Port and component are both needed: prototypes of one type share its ports, so the port alone
  // would not tell which instance is meant.
  VSmartPtr<VDataItem> port = GetDataManager()->CreateTypedDataItem(key.port.Get());
  VSmartPtr<VDataItem> context = GetDataManager()->CreateTypedDataItem(key.component.Get());
  if (!port || !context) return;
  VSmartPtr<VHilightNotifyMessage> message(new VHilightNotifyMessage(4));
  message->AddHighlight(VModelRef(key.port.Get()), VModelRef(key.component.Get()), port, context, 1);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
}

void VAutoCreateConnectorsDlg::ShowPortProperties(bool partner) {
  const QList<int> selected = list_->GetSelectedRows();
  const Row* row = selected.isEmpty() ? nullptr : RowAt(selected.front());
  if (!row) return;
  const VPortInstanceKey& key = partner ? row->partner : row->listed;
  // The property sheet gets the port element alone, without its component, so a complete key is
  // not required.
  if (key.port) RunElementSheet(key.port.Get(), nullptr);
}

void VAutoCreateConnectorsDlg::BuildListMenu(QMenu* menu) const {
  VSmartPtr<VAutoCreateConnectorsDlgData> data = Data();
  // Without a selection the menu stays empty, which eventFilter takes as the sign to show none.
  if (!data || list_->GetSelectedRows().isEmpty()) return;
  const bool p = data->pPortView;
  // The command id travels as the action's data, from which eventFilter reads it back for
  // RunCommand. Commands that do not apply are greyed, not left out.
  const auto add = [&](int id, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setData(id);
    a->setEnabled(IsCommandEnabled(id));
  };
  add(ac::kShow, LoadResourceString(kShowText) + (p ? QStringLiteral(" P-Port") : QStringLiteral(" R-Port")));
  add(ac::kShowConnected, LoadResourceString(kShowConnectedText));
  menu->addSeparator();
  add(ac::kAdd, LoadResourceString(kAddText));
  add(ac::kRemove, LoadResourceString(kRemoveText));
  menu->addSeparator();
  add(ac::kProperties, (p ? QStringLiteral("P-Port ") : QStringLiteral("R-Port ")) + LoadResourceString(kPropertiesText));
  add(ac::kConnectedProperties, LoadResourceString(kConnectedPropertiesText));
}

bool VAutoCreateConnectorsDlg::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == list_ || watched == list_->viewport()) && event->type() == QEvent::ContextMenu) {
    QMenu menu(this);
    BuildListMenu(&menu);
    // The request counts as handled even without a menu, so it does not go on to the parent.
    if (menu.isEmpty()) return true;
    QAction* chosen = RunPopupMenu(&menu, static_cast<QContextMenuEvent*>(event)->globalPos());
    // No action is chosen when the menu is dismissed. The action belongs to the local menu, so it
    // has to be used before this block ends.
    if (chosen && chosen->data().isValid()) RunCommand(chosen->data().toInt());
    return true;
  }
  // Focus is only observed to refresh the buttons; the event still goes on to the base class.
  if (watched == list_ && event->type() == QEvent::FocusIn && toolbar_) toolbar_->OnIdleUpdateCmdUI(true);
  return VMerovanDataDlg::eventFilter(watched, event);
}
