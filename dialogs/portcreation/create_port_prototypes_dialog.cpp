/*
 * Asks how ports are to be made from the selected signals and runs their creation. The constructor
 * resolves the four packages and looks at the signal lengths, OnInitDialog fills the controls from
 * the remembered options, and StoreControls writes them back on OK as well as on cancel. OnOK then
 * gathers the items, checks packages and target, and hands everything to run_.
 * RunCreatePortPrototypesCommand is the entry: it tests the project and the rows before the dialog
 * opens and broadcasts a refresh after an OK. The tables kCppTexts and kCppPackages tie controls
 * to option members for the loops.
 */
#include "dialogs/portcreation/create_port_prototypes_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <vector>

#include "core/constants/text_constants.h"
#include "core/bo/model_access.h"
#include "core/bo/short_names.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "core/object/dialog_config.h"
#include "core/object/neighbours/other_dialogs.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/package_select_dialog.h"
#include "dialogs/portcreation/port_creation_command.h"
#include "dialogs/portcreation/port_creation_strings.h"
#include "platform/objsrv/roles.h"
#include "ui/masked_edit.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

using namespace model_names;
namespace pt = port_creation_text;
using CppDlg = VCreatePortPrototypesDlg;

namespace {

constexpr int kCppStatic = -1;  // labels and frames have no id of their own

// The two numbers after the text are row and column. In the naming rows, labels stand in column 0,
// prefixes in 1, postfixes in 2, packages in 3 and browse buttons in 4; the Constant line, for
// example, is row 7 throughout. A group frame is listed before the controls inside it.
constexpr VControlSpec kCppControls[] = {
    {kCppStatic, VCtl::Label, "Prefix", 0, 1},
    {kCppStatic, VCtl::Label, "Postfix", 0, 2},
    {kCppStatic, VCtl::Label, "Package", 0, 3},
    {kCppStatic, VCtl::Label, "Port Prototype:", 1, 0},
    {CppDlg::kPortPrototypePrefix, VCtl::MaskedEdit, "", 1, 1, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kPortPrototypePostfix, VCtl::MaskedEdit, "", 1, 2, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {kCppStatic, VCtl::Label, "Port Interface:", 2, 0},
    {CppDlg::kPortInterfacePrefix, VCtl::MaskedEdit, "", 2, 1, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kPortInterfacePostfix, VCtl::MaskedEdit, "", 2, 2, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kPortInterfacePackage, VCtl::Edit, "", 2, 3, 1, kAnchorStretchX},
    {CppDlg::kPortInterfaceBrowse, VCtl::Button, "...", 2, 4},
    {kCppStatic, VCtl::Label, "Data Element Prototype:", 3, 0},
    {CppDlg::kDataElementPrefix, VCtl::MaskedEdit, "", 3, 1, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kDataElementPostfix, VCtl::MaskedEdit, "", 3, 2, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kDataTypeGroup, VCtl::Group, " Data Types ", 4, 0, 5},
    {kCppStatic, VCtl::Label, "Data Type:", 4, 0},
    {CppDlg::kDataTypePrefix, VCtl::MaskedEdit, "", 4, 1, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kDataTypePostfix, VCtl::MaskedEdit, "", 4, 2, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kDataTypePackage, VCtl::Edit, "", 4, 3, 1, kAnchorStretchX},
    {CppDlg::kDataTypeBrowse, VCtl::Button, "...", 4, 4},
    {CppDlg::kAdaptAndReuse, VCtl::Check, "Adapt and re-use existing", 5, 1, 3},
    {kCppStatic, VCtl::Label, "Data Constraint:", 6, 0},
    {CppDlg::kDataConstraintPrefix, VCtl::MaskedEdit, "", 6, 1, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kDataConstraintPostfix, VCtl::MaskedEdit, "", 6, 2, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kDataConstraintPackage, VCtl::Edit, "", 6, 3, 1, kAnchorStretchX},
    {CppDlg::kDataConstraintBrowse, VCtl::Button, "...", 6, 4},
    {kCppStatic, VCtl::Label, "Constant:", 7, 0},
    {CppDlg::kConstantPrefix, VCtl::MaskedEdit, "", 7, 1, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kConstantPostfix, VCtl::MaskedEdit, "", 7, 2, 1, kAnchorStretchX, {}, kMaxShortNameLength},
    {CppDlg::kConstantPackage, VCtl::Edit, "", 7, 3, 1, kAnchorStretchX},
    {CppDlg::kConstantBrowse, VCtl::Button, "...", 7, 4},
    {kCppStatic, VCtl::Group, " Port Prototypes ", 8, 0, 5},
    {CppDlg::kOnePerSignal, VCtl::Radio, "One Port Prototype per Signal", 8, 0},
    {CppDlg::kOneForAll, VCtl::Radio, "One Port Prototype for all selected Signals", 8, 1},
    {kCppStatic, VCtl::Group, " Created Ports ", 9, 0, 5},
    {CppDlg::kDelegationOnly, VCtl::Radio, "ECU Delegation Ports only", 9, 0, 3},
    {CppDlg::kDelegationAndComponent, VCtl::Radio, "ECU Delegation and Software Component Ports", 10, 0, 3},
    {CppDlg::kTargetLabel, VCtl::Label, "Component Prototype:", 11, 0},
    {CppDlg::kTarget, VCtl::Edit, "", 11, 1, 1, kAnchorStretchX},
    {CppDlg::kTargetBrowse, VCtl::Button, "...", 11, 2},
    {kCppStatic, VCtl::Group, " Data Mapping ", 12, 0, 5},
    {CppDlg::kAutoDataMapping, VCtl::Check, "Perform data mapping automatically after port creation", 12, 0},
    {CppDlg::kTakeOverE2E, VCtl::Check, "Take over signal group End-to-End Protection to mapped Data-Element-Prototype", 13,
     0},
};

// The edits of the options, in the order of PortCreationOptions' texts.
struct CppText {
  int id;
  // A member pointer, so that one loop can fill the edits from the options and another can read
  // them back.
  QString PortCreationOptions::*text;
  // Set for the texts that begin a name, whose first character has to be a letter.
  bool prefix;
};
// A new text option needs a line here and a masked edit with the same id in kCppControls.
const CppText kCppTexts[] = {
    {CppDlg::kPortPrototypePrefix, &PortCreationOptions::portPrototypePrefix, true},
    {CppDlg::kPortPrototypePostfix, &PortCreationOptions::portPrototypePostfix, false},
    {CppDlg::kPortInterfacePrefix, &PortCreationOptions::portInterfacePrefix, true},
    {CppDlg::kPortInterfacePostfix, &PortCreationOptions::portInterfacePostfix, false},
    {CppDlg::kDataElementPrefix, &PortCreationOptions::dataElementPrototypePrefix, true},
    {CppDlg::kDataElementPostfix, &PortCreationOptions::dataElementPrototypePostfix, false},
    {CppDlg::kDataTypePrefix, &PortCreationOptions::dataTypePrefix, true},
    {CppDlg::kDataTypePostfix, &PortCreationOptions::dataTypePostfix, false},
    {CppDlg::kConstantPrefix, &PortCreationOptions::constantPrefix, true},
    {CppDlg::kConstantPostfix, &PortCreationOptions::constantPostfix, false},
    {CppDlg::kDataConstraintPrefix, &PortCreationOptions::dataConstraintPrefix, true},
    {CppDlg::kDataConstraintPostfix, &PortCreationOptions::dataConstraintPostfix, false},
};
struct CppPackage {
  int edit;
  QString PortCreationOptions::*path;
  const QString* option;
};
// The position is the index into packages_: 0 port interfaces, 1 data types, 2 constants, 3 data
// constraints. OnOK passes them to SetPackages in this order, so a reordered table would send
// packages to the wrong use.
const CppPackage kCppPackages[] = {
    {CppDlg::kPortInterfacePackage, &PortCreationOptions::portInterfacePackage, &kOptDefaultPackagePortInterfaces},
    {CppDlg::kDataTypePackage, &PortCreationOptions::dataTypePackage, &kOptDefaultPackageDataTypes},
    {CppDlg::kConstantPackage, &PortCreationOptions::constantPackage, &kOptDefaultPackageConstants},
    {CppDlg::kDataConstraintPackage, &PortCreationOptions::dataConstraintPackage, &kOptDefaultPackageDataConstrs},
};

QString CppPath(IElement* e) {
  QString p;
  if (e) e->GetPath(&p);
  return p;
}

}  // namespace

VCreatePortPrototypesDlg::VCreatePortPrototypesDlg(std::vector<ComPtr<mr::objsrv::ISignalEntry>> rows,
                                                   IElement* ecuComposition, QWidget* parent)
    : VTableDialog(kTemplate, LoadResourceString(pt::kDialogTitle), kCppControls, VDlgButtons::OkCancel, parent),
      rows_(std::move(rows)),
      composition_(ecuComposition),
      run_(ecuComposition) {
  for (const CppText& t : kCppTexts)
    if (auto* e = ControlAs<VMaskedControlImpl>(t.id)) {
      // Names: letters, digits and "_"; a prefix starts with a letter.
      e->SetAllowedChars(kNameCharacters);
      if (t.prefix) e->firstChars = kLetters;
    }
  // The packages: the remembered ones where they still exist, else the workspace's defaults. A
  // remembered path that names no package any more is left as it is (the edit shows it empty).
  PortCreationOptions& o = RememberedPortCreationOptions();
  for (int i = 0; i < 4; ++i) packages_[i] = PortCreationPackage(o.*(kCppPackages[i].path), *kCppPackages[i].option);
  // A selection of zero-length signals only makes trigger ports: no data types.
  bool first = true;
  // The first row with a signal decides whether the test goes on: it must be a kSignal of length
  // 0. After that, only a kSignal with a length other than 0 takes the flag back, and other kinds
  // are ignored. Lengths 0, 0, 8 set the flag and clear it at the third row; 8, 0 stop at the
  // first.
  for (const auto& row : rows_) {
    ComPtr<IElement> signal;
    if (!row || FAILED(row->GetSignal(&signal)) || !signal) continue;
    int k = -1;
    signal->GetModelTypeId(&k);
    int length = 0;
    if (first) {
      first = false;
      if (k != kind::kSignal || !ReadSignalLength(signal.Get(), &length) || length != 0) break;
      zeroLength_ = true;
      continue;
    }
    if (k == kind::kSignal && ReadSignalLength(signal.Get(), &length) && length != 0) {
      zeroLength_ = false;
      break;
    }
  }
  for (int id : {kPortInterfaceBrowse, kDataTypeBrowse, kConstantBrowse, kDataConstraintBrowse, kTargetBrowse})
    if (QPushButton* b = Button(id)) b->setMaximumWidth(48);
  resize(780, height());
  OnClicked(kPortInterfaceBrowse, [this] { BrowsePackage(kPortInterfacePackage); });
  OnClicked(kDataTypeBrowse, [this] { BrowsePackage(kDataTypePackage); });
  OnClicked(kConstantBrowse, [this] { BrowsePackage(kConstantPackage); });
  OnClicked(kDataConstraintBrowse, [this] { BrowsePackage(kDataConstraintPackage); });
  OnClicked(kTargetBrowse, [this] { OnSelectComponentPrototype(); });
  for (int id : {kOnePerSignal, kOneForAll, kDelegationOnly, kDelegationAndComponent})
    OnClicked(id, [this] { UpdateOptionControls(); });
  OnClicked(kAutoDataMapping, [this] {
    if (auto* c = ControlAs<QAbstractButton>(kAutoDataMapping)) SetControlEditable(kTakeOverE2E, c->isChecked());
  });
}

namespace {
// The package fields read their whole paths: each as wide as the longest path shown (up to a
// third of the screen), the dialog widened to hold them.
void FitPackageFields(QDialog* d) {
  // The edits are looked up by object name, which is the control id in decimal digits.
  std::vector<QLineEdit*> edits;
  int widest = 0;
  for (const CppPackage& p : kCppPackages)
    if (auto* e = d->findChild<QLineEdit*>(QString::number(p.edit))) {
      edits.push_back(e);
      widest = std::max(widest, e->fontMetrics().horizontalAdvance(e->text()));
    }
  const QScreen* screen = d->screen();
  // On a screen 1920 wide the limit is 640: a path of 300 gets 316 with the 16 of margin, one of
  // 700 gets 640.
  const int limit = screen ? screen->availableGeometry().width() / 3 : 480;
  for (QLineEdit* e : edits) e->setMinimumWidth(std::min(widest + 16, limit));
  // Activating the layout brings in the new minimum widths before sizeHint is read. The max lets
  // the dialog grow but not get narrower.
  if (QLayout* l = d->layout()) l->activate();
  d->resize(std::max(d->width(), d->sizeHint().width()), d->height());
}
}  // namespace

void VCreatePortPrototypesDlg::OnInitDialog() {
  const PortCreationOptions& o = RememberedPortCreationOptions();
  for (const CppText& t : kCppTexts)
    if (auto* e = ControlAs<QLineEdit>(t.id)) e->setText(o.*(t.text));
  for (int i = 0; i < 4; ++i) {
    auto* e = ControlAs<QLineEdit>(kCppPackages[i].edit);
    if (!e) continue;
    e->setText(CppPath(packages_[i].Get()));
    // Typing is blocked because the path is only a view of packages_; BrowsePackage is what
    // changes both.
    e->setReadOnly(true);
  }
  FitPackageFields(this);
  if (auto* e = ControlAs<QLineEdit>(kTarget)) e->setReadOnly(true);
  ControlAs<QAbstractButton>(kAdaptAndReuse)->setChecked(o.adaptAndReuseExistDataTypes);
  // setChecked does not emit clicked, so the take-over state set below is not touched by this.
  ControlAs<QAbstractButton>(kAutoDataMapping)->setChecked(o.performAutoDataMapping);
  ControlAs<QAbstractButton>(kTakeOverE2E)->setChecked(o.takeOverE2EProtection);
  // These two choices are not remembered: every opening starts with one port per signal and
  // delegation ports only.
  ControlAs<QAbstractButton>(kOnePerSignal)->setChecked(true);
  ControlAs<QAbstractButton>(kDelegationOnly)->setChecked(true);
  // The take-over follows the data mapping switch only once that is clicked.
  SetControlEditable(kTakeOverE2E, false);
  UpdateOptionControls();
  // Without data types there is nothing to name or place here. The packages behind the disabled
  // fields are still required, as OnOK tests all four.
  if (zeroLength_)
    for (int id : {kDataTypeGroup, kDataTypePrefix, kDataTypePostfix, kDataTypePackage, kDataTypeBrowse, kAdaptAndReuse,
                   kDataConstraintPrefix, kDataConstraintPostfix, kDataConstraintPackage, kDataConstraintBrowse,
                   kConstantPrefix, kConstantPostfix, kConstantPackage, kConstantBrowse})
      SetControlEditable(id, false);
}

// With a single row both granularity choices mean the same, so they are locked. The target
// controls follow the second Created Ports choice.
void VCreatePortPrototypesDlg::UpdateOptionControls() {
  const bool several = rows_.size() >= 2;
  SetControlEditable(kOnePerSignal, several);
  SetControlEditable(kOneForAll, several);
  const bool component = ControlAs<QAbstractButton>(kDelegationAndComponent)->isChecked();
  for (int id : {kTargetLabel, kTarget, kTargetBrowse})
    if (QWidget* w = FindControl(this, id)) w->setEnabled(component);
}

// Runs on OK before any check and also on cancel, so the input is remembered even if no port is
// made. It has to come before OnOK hands the options to run_, since those are the remembered ones.
void VCreatePortPrototypesDlg::StoreControls() {
  PortCreationOptions& o = RememberedPortCreationOptions();
  for (const CppText& t : kCppTexts)
    if (auto* e = ControlAs<QLineEdit>(t.id)) o.*(t.text) = e->text();
  // A null package leaves the remembered path alone, so a path that names nothing in this
  // workspace is not overwritten with an empty one.
  for (int i = 0; i < 4; ++i)
    if (packages_[i]) o.*(kCppPackages[i].path) = CppPath(packages_[i].Get());
  o.adaptAndReuseExistDataTypes = ControlAs<QAbstractButton>(kAdaptAndReuse)->isChecked();
  o.performAutoDataMapping = ControlAs<QAbstractButton>(kAutoDataMapping)->isChecked();
  o.takeOverE2EProtection = ControlAs<QAbstractButton>(kTakeOverE2E)->isChecked();
}

// Each browse button passes the id of its edit, and the position found in kCppPackages picks the
// package. Ids outside the table do nothing.
void VCreatePortPrototypesDlg::BrowsePackage(int edit) {
  int i = 0;
  while (i < 4 && kCppPackages[i].edit != edit) ++i;
  if (i == 4) return;
  VSmartPtr<VDataItem> start = packages_[i] ? VDataManager::WrapObject(packages_[i].Get()) : VSmartPtr<VDataItem>();
  VSelectPackageDlg dialog(start, this);
  if (dialog.DoModal() != kModalOk) return;
  VSmartPtr<VDataItem> chosen = dialog.GetSelectedPackage();
  // The dialog can end with OK and no current item; the old package then stays.
  if (!chosen) return;
  ComPtr<IElement> package = chosen->GetObject();
  if (!package) return;
  packages_[i] = package;
  if (auto* e = ControlAs<QLineEdit>(edit)) e->setText(CppPath(package.Get()));
  FitPackageFields(this);
}

void VCreatePortPrototypesDlg::OnSelectComponentPrototype() {
  if (!composition_) return;
  // The composition's prototypes, except those of service components.
  VDataItemSet candidates;
  ComPtr<mr::objsrv::ICollection> prototypes;
  if (FAILED(composition_->GetChildrenOfKind(kind::kComponentPrototype, &prototypes)) || !prototypes) return;
  int n = 0;
  prototypes->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> p, type, kindObject;
    if (FAILED(prototypes->GetItem(i, &p)) || !p) continue;
    p->GetReference(Prop::ComponentType, &type);
    // k keeps -1 when the type or its kind object is missing, so such a prototype stays among the
    // candidates.
    int k = -1;
    if (type && SUCCEEDED(bo::GetComponentKindObject(type.Get(), &kindObject)) && kindObject)
      kindObject->GetModelTypeId(&k);
    if (k == kind::kServiceComponentKind) continue;
    candidates.insert(VDataManager::WrapObject(p.Get()));
  }
  VDataSelectRequest request;
  // The request holds a pointer to the set, which therefore has to live until the dialog has run.
  request.candidates = &candidates;
  request.config = VSmartPtr<VDataSelectDlgConfig>(new VDataSelectDlgConfig);
  request.config->SetOffersNone(false);
  if (target_) {
    QString key;
    target_->GetKey(&key);
    request.config->Preselection().insert(key);
  }
  request.parent = this;
  VDataItemSet chosen;
  if (RunDataSelectDialog(request, &chosen) != kModalOk) return;
  // An empty result clears the target, after which OnOK asks for one if component ports are
  // wanted.
  target_ = chosen.empty() ? ComPtr<IElement>() : (*chosen.begin())->GetObject();
  QString name;
  if (target_) target_->GetShortName(&name);
  ControlAs<QLineEdit>(kTarget)->setText(name);
}

// There are two kinds of early exit: when the items cannot be collected or a partial group is
// declined, the dialog closes with cancel; when a package or the target is missing, it stays open
// so that the user can fill the gap.
void VCreatePortPrototypesDlg::OnOK() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StoreControls();
  QApplication::restoreOverrideCursor();
  std::vector<PortCreationItem> items;
  bool partial = false;
  if (!CollectPortCreationItems(rows_, &items, &partial)) {
    done(kModalCancel);
    return;
  }
  if (partial && AskYesNo(pt::kPartialGroup) != IDYES) {
    done(kModalCancel);
    return;
  }
  if (!packages_[0] || !packages_[1] || !packages_[2] || !packages_[3]) {
    if (GetMessageBoxRunner())
      GetMessageBoxRunner()->MessageBox(LoadResourceString(pt::kPackageMissing),
                                        LoadResourceString(pt::kPackageMissingCaption), MB_OK);
    return;
  }
  const bool component = ControlAs<QAbstractButton>(kDelegationAndComponent)->isChecked();
  if (component && !target_) {
    ShowMessage(pt::kNoTargetPrototype, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  run_.SetOptions(RememberedPortCreationOptions());
  run_.SetPackages(packages_[0].Get(), packages_[1].Get(), packages_[2].Get(), packages_[3].Get());
  // 1 is one port for all signals, 0 one for each signal.
  run_.SetGranularity(ControlAs<QAbstractButton>(kOneForAll)->isChecked() ? 1 : 0);
  // 1 adds the software component ports to the delegation ports, 0 makes the delegation ports
  // alone.
  run_.SetCreationIndex(component ? 1 : 0);
  run_.SetTargetComponentPrototype(target_.Get());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RunPortCreation(run_, items, &report_);
  QApplication::restoreOverrideCursor();
  // What was made and why anything was not, in one box.
  if (GetMessageBoxRunner() && !report_.isEmpty())
    GetMessageBoxRunner()->MessageBox(report_.join(QString()), LoadResourceString(pt::kDialogTitle),
                                      MB_OK | (run_.CreatedPorts() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
  // OK is returned even if no port came about, so the caller still sends its refresh.
  done(kModalOk);
}

void VCreatePortPrototypesDlg::reject() {
  StoreControls();
  VTableDialog::reject();
}

// Returns false only if the command cannot start: no project, a read-only one, no root
// composition, no rows, or a row without a signal. A cancelled dialog still gives true.
bool RunCreatePortPrototypesCommand(IElement* project, const std::vector<ComPtr<mr::objsrv::ISignalEntry>>& rows,
                                    QWidget* parent) {
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  // The comma runs the query first and then tests its flag; a failed call leaves the flag false.
  if (!project || (project->GetReadOnly(&readOnly), readOnly == VARIANT_TRUE)) return false;
  ComPtr<IElement> composition;
  // Compared with S_OK rather than tested with FAILED, so other success codes such as S_FALSE
  // count as no composition.
  if (project->GetReference(Prop::RootComposition, &composition) != S_OK || !composition) return false;
  if (rows.empty()) return false;
  // One unusable row refuses the whole command, before any window appears.
  for (const auto& row : rows) {
    ComPtr<IElement> signal;
    if (!row || FAILED(row->GetSignal(&signal)) || !signal) return false;
  }
  VCreatePortPrototypesDlg dialog(rows, composition.Get(), parent);
  if (dialog.DoModal() == kModalOk) {
    // Sent only after OK: on cancel no ports were made, so the composition has none to show.
    VSmartPtr<VRefreshNotifyMessage> message(new VRefreshNotifyMessage);
    message->AddItem(VDataManager::WrapObject(composition.Get()), true);
    VWspReadAccess read;
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  }
  return true;
}
