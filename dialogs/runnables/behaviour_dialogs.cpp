/*
 * Runs the modal dialogs in which a runnable gets its triggers and access points and in which
 * times, activation reasons, disabled modes and access modes are set. Each takes its start values
 * or candidates in the constructor or a public member, puts them in the controls in OnInitDialog
 * and reads them back in OnOK, which calls the base OnOK only once the input is accepted. The
 * candidate and mode disabling dialogs write straight into the runnable or trigger data they were
 * given. The others keep the result for the caller to fetch after DoModal. AddBehaviourPoints
 * picks the dialog that a kind needs, or none.
 */
#include "dialogs/runnables/behaviour_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "dialogs/runnables/runnable_strings.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/schema.h"
#include "util/message_box_runner.h"
#include "util/time_units.h"

namespace {

using IElementPtr = mr::objsrv::IElement*;

// The label has no text here because the constructor sets it from its argument, "Period:" for a
// timing event.
constexpr VControlSpec kTimeControls[] = {
    {12011, VCtl::Label, "", 0, 0},
    {VTimeValueDlg::kCountEdit, VCtl::Edit, "", 0, 1, 1, kAnchorStretchX},
    {VTimeValueDlg::kUnitCombo, VCtl::Combo, "", 0, 2},
};

constexpr VControlSpec kCandidateControls[] = {
    {VBehaviourCandidateDlg::kKindLabel, VCtl::Label, "", 0, 0, 2},
    {VBehaviourCandidateDlg::kCandidateList, VCtl::CheckList, "", 1, 0, 2, kAnchorStretchX | kAnchorStretchY},
};

constexpr VControlSpec kAreaModeControls[] = {
    {VSelectEAAccessModeDlg::kRadios[0], VCtl::Radio, "No Access", 0, 0},
    {VSelectEAAccessModeDlg::kRadios[1], VCtl::Radio, "Runs In", 1, 0},
    {VSelectEAAccessModeDlg::kRadios[2], VCtl::Radio, "Can Enter", 2, 0},
};

constexpr VControlSpec kVariableModeControls[] = {
    {VSelectIRVAccessModeDlg::kRadios[0], VCtl::Radio, "No Access", 0, 0},
    {VSelectIRVAccessModeDlg::kRadios[1], VCtl::Radio, "Read", 1, 0},
    {VSelectIRVAccessModeDlg::kRadios[2], VCtl::Radio, "Write", 2, 0},
    {VSelectIRVAccessModeDlg::kRadios[3], VCtl::Radio, "Read / Write", 3, 0},
};

// The modes by code, in the order of the dialogs' radios (which carry the texts).
constexpr VEnumEntry kAreaModes[] = {{0, nullptr, nullptr}, {1, nullptr, nullptr}, {2, nullptr, nullptr}};
constexpr VEnumEntry kVariableModes[] = {{0, nullptr, nullptr}, {1, nullptr, nullptr}, {2, nullptr, nullptr}, {3, nullptr, nullptr}};

// The mode as the dialog's radios show it, and the mode the user chose (unknown until OK).
void ShowMode(VEnumField* field, int mode, QWidget* first) {
  field->LoadValue(mode);
  field->ToControl(first);
}
int ChosenMode(VEnumField* field, QWidget* first) {
  field->FromControl(first, nullptr);
  return field->Get();
}

// Compares table codes and not model type ids, so a synchronous call point (code 25) is not taken
// for an asynchronous one (26) although both share one model type. An element that fits no row of
// the kind table is of no kind and gives false.
bool KindOfElementIs(mr::objsrv::IElement* element, const behaviour::Kind& kind) {
  const behaviour::Kind* k = behaviour::KindOfElement(element);
  return k && k->code == kind.code;
}

// The name a new element starts from when the kind's own naming does not fit: an event on an
// internal triggering point is named after the point.
QString DefaultPointName(const behaviour::Kind& kind, const VBehaviourCandidate& c) {
  // A point named Tick gives ITOE_Tick. The literal repeats the prefix of this kind in the kind
  // table, so the two have to change together.
  if (kind.code == behaviour::code::kInternalTrigger && c.source) return QStringLiteral("ITOE_") + c.elementName;
  return QString();
}

}  // namespace

// ---- times -----------------------------------------------------------------------------------

VTimeValueDlg::VTimeValueDlg(const QString& title, const QString& label, double seconds, bool positive, QWidget* parent)
    : VTableDialog(kTemplateId, title, kTimeControls, VDlgButtons::OkCancel, parent),
      seconds_(seconds),
      positive_(positive),
      time_(kCountEdit, kUnitCombo, kSettingField, runnable_text::kTimeUnitTexts) {
  if (auto* l = ControlAs<QLabel>(12011)) l->setText(label);
}

void VTimeValueDlg::OnInitDialog() {
  time_.LoadValue(seconds_);
  time_.ToControl(ControlAs<QWidget>(kCountEdit));
  // A period still to be given: nothing typed yet, in the unit periods are mostly given in.
  if (positive_ && !(seconds_ > 0)) {
    // Has to come after ToControl, which fills the box from seconds_. The negated comparison also
    // takes in a NaN, for which every ordering test is false.
    ControlAs<QLineEdit>(kCountEdit)->clear();
    ControlAs<QComboBox>(kUnitCombo)->setCurrentIndex(kTimeUnitMilliseconds);
  }
}

// Tests run from the text to the value: empty, not a number, out of range, too long, too fine. The
// output is written only on success, so a caller's variable keeps its value after a refusal.
int VTimeValueDlg::ReadTime(const QString& typed, int unit, bool positive, double* seconds) {
  const int rule = positive ? runnable_text::kPeriodRule : runnable_text::kTimeoutRule;
  if (typed.isEmpty()) return rule;
  bool ok = false;
  // The point before decimals, whatever the user's locale: the lists show times that way.
  const double value = QLocale::c().toDouble(typed, &ok);
  // The parser accepts "inf" and "nan" as numbers, so a successful parse alone is not enough.
  if (!ok || !std::isfinite(value)) return runnable_text::kTimeNoNumber;
  // Zero passes for a timeout but not for a period, which would never elapse between two events.
  if (value < 0 || (positive && value == 0)) return rule;
  static constexpr double kMicrosecondsOf[] = {1.0, 1e3, 1e6};
  // The unit is the index into the factors: "0.02" with unit 2 becomes 20000 microseconds and is
  // returned as 0.02 s, and "20" with unit 1 gives the same. A unit outside 0 to 2 is clamped to
  // the nearest one.
  const double micro = value * kMicrosecondsOf[std::clamp(unit, 0, 2)];
  // Checked before rounding. The limit is about 2.1e15 microseconds, below 2^53, so every whole
  // microsecond up to it has an exact double.
  if (micro > double(std::numeric_limits<int>::max()) * 1e6) return runnable_text::kTimeTooLong;
  // Times are kept in whole microseconds; what a double cannot hold exactly (0.0015 s) counts
  // as the microseconds it stands for.
  const double whole = std::round(micro);
  // The allowance has a fixed part for small values and a relative part, because the rounding
  // error of a double grows with its size. "0.0000015" in seconds gives 1.5, half a microsecond
  // from the nearest whole one, and is refused.
  if (std::fabs(micro - whole) > 1e-6 + std::fabs(micro) * 1e-12) return runnable_text::kTimeTooFine;
  *seconds = whole / 1e6;
  return 0;
}

void VTimeValueDlg::OnOK() {
  auto* edit = ControlAs<QLineEdit>(kCountEdit);
  auto* units = ControlAs<QComboBox>(kUnitCombo);
  const QString typed = edit->text().trimmed();
  // The row of the combo box serves as the unit code, so its entries must stay in the order of
  // ReadTime's factors. With no current row the index is -1 and the number counts as seconds.
  const int unit = units->currentIndex() >= 0 ? units->currentIndex() : kTimeUnitSeconds;
  double seconds = 0;
  // Any result but 0 is the id of the message to show. The dialog stays open with the text
  // selected, so that typing replaces it.
  if (const int refusal = ReadTime(typed, unit, positive_, &seconds)) {
    edit->setFocus();
    edit->selectAll();
    ShowErrorMessage(refusal, {typed, units->currentText()});
    return;
  }
  // Stored only after the checks, so Seconds() still gives the constructor's value after a refusal
  // or a cancel.
  seconds_ = seconds;
  VTableDialog::OnOK();
}

// ---- activation reasons ----------------------------------------------------------------------

namespace {
constexpr VControlSpec kReasonControls[] = {
    {12016, VCtl::Label, "Symbol:", 0, 0},
    {runnable_ctl::kReasonSymbolEdit, VCtl::Edit, "", 0, 1, 1, kAnchorStretchX, {}, 128},
    {12017, VCtl::Label, "Bit position:", 1, 0},
    {runnable_ctl::kBitPositionEdit, VCtl::Edit, "", 1, 1},
};
}  // namespace

VActivationReasonDlg::VActivationReasonDlg(const QString& symbol, int bit, QWidget* parent)
    : VTableDialog(kTemplateId, QStringLiteral("Activation Reason"), kReasonControls, VDlgButtons::OkCancel, parent),
      symbol_(runnable_ctl::kReasonSymbolEdit, kSettingField),
      bit_(runnable_ctl::kBitPositionEdit, kSettingField, 0, 0) {
  symbol_.TakeTrimmed();
  bit_.SetRangeMessage(runnable_text::kBitRule);
  // Loaded here and not in OnInitDialog, so Symbol() and Bit() have their values even before the
  // dialog is shown.
  symbol_.LoadValue(symbol);
  bit_.LoadValue(bit);
}

void VActivationReasonDlg::OnInitDialog() {
  symbol_.ToControl(ControlAs<QWidget>(symbol_.ControlId()));
  bit_.ToControl(ControlAs<QWidget>(bit_.ControlId()));
}

void VActivationReasonDlg::OnOK() {
  const auto keepUserOn = [this](int id) { ControlAs<QWidget>(id)->setFocus(); };
  // A refused OK gives back nothing of what was typed.
  const auto refuse = [this] {
    symbol_.Revert();
    bit_.Revert();
  };
  vfields::TakeFromControl(&symbol_, ControlAs<QWidget>(symbol_.ControlId()), keepUserOn);
  // An empty symbol is let through, since it stands for the reason's own name. The local copy
  // keeps the typed text for the message after refuse() has reverted the field.
  if (const QString symbol = symbol_.Get(); !symbol.isEmpty() && !IsCIdentifier(symbol)) {
    refuse();
    ShowErrorMessage(runnable_text::kSymbolRule, {symbol});
    keepUserOn(symbol_.ControlId());
    return;
  }
  // The symbol has already been taken into its field by now, so a bad bit position has to revert
  // both fields. Otherwise Symbol() would give the new text after a later cancel.
  if (!vfields::TakeFromControl(&bit_, ControlAs<QWidget>(bit_.ControlId()), keepUserOn)) return refuse();
  VTableDialog::OnOK();
}

// ---- candidates ------------------------------------------------------------------------------

VBehaviourCandidateDlg::VBehaviourCandidateDlg(VRunnableDlgData* runnable, const behaviour::Kind& kind, QWidget* parent)
    : VBehaviourCandidateDlg(runnable ? std::vector<VRunnableDlgData*>{runnable} : std::vector<VRunnableDlgData*>{}, kind,
                             parent) {}

// Holds kind by reference, so it must outlive the dialog, as the rows of kKinds do. Candidates
// come from the owner of the first runnable alone, which is why all runnables must share one
// component type. Without a runnable or an owner the list stays empty.
VBehaviourCandidateDlg::VBehaviourCandidateDlg(std::vector<VRunnableDlgData*> runnables, const behaviour::Kind& kind,
                                               QWidget* parent, const VCandidateFilter& filter)
    : VTableDialog(kTemplateId, QString::fromLatin1(kind.text), kCandidateControls, VDlgButtons::OkCancel, parent),
      runnables_(std::move(runnables)),
      kind_(kind) {
  // Null entries go first, because the code below and OnOK dereference every runnable that is
  // left.
  std::erase(runnables_, nullptr);
  if (!runnables_.empty() && runnables_.front()->GetOwner())
    candidates_ = CollectBehaviourCandidates(kind_, runnables_.front()->GetOwner().Get());
  // A server call the model knows a runnable to make already counts as had, also when the
  // runnable's data has not read it.
  mr::com::ComPtr<mr::objsrv::IAccessPointLookup> calls;
  mr::com::ComPtr<mr::objsrv::IEventLookup> events;
  // For other kinds both lookups stay null, which makes callsAlready answer false at once. One
  // pair of lookups, fetched through the first runnable, serves them all.
  if (kind_.modelKind == mr::objsrv::kind::kServerCallPoint && !runnables_.empty() && runnables_.front()->HasElement()) {
    VWspReadAccess read;
    GetRunnableBehaviorLookups(runnables_.front()->GetElement().Get(), &calls, &events);
  }
  // The search goes by port, operation and model type, so it can also find calls of the other call
  // kind or of other runnables. Each hit is therefore checked for its exact kind and its parent. A
  // failed search counts as not had, which leaves the candidate on offer.
  const auto callsAlready = [&](VRunnableDlgData* r, const VBehaviourCandidate& c) {
    mr::com::ComPtr<mr::objsrv::ICollection> found;
    if (!calls || !events || !r->HasElement() ||
        FAILED(calls->FindAccessPoints(c.port.Get(), c.element.Get(), kind_.modelKind, &found)) || !found)
      return false;
    for (const mr::com::ComPtr<mr::objsrv::IElement>& point : vmodel::Items(found.Get()))
      if (KindOfElementIs(point.Get(), kind_) && ModelObjectEqual(vmodel::Parent(point.Get()).Get(), r->GetElement().Get()))
        return true;
    return false;
  };
  // What every runnable has of the kind already is not offered again.
  std::erase_if(candidates_, [&](const VBehaviourCandidate& c) {
    if (filter && !filter(c)) return true;
    // With two runnables of which only one has the pair, the candidate stays on offer and OnOK
    // passes over the one that has it.
    return std::all_of(runnables_.begin(), runnables_.end(), [&](VRunnableDlgData* r) {
      return r->HasBehaviourPoint(kind_, c) || callsAlready(r, c);
    });
  });
  list_ = ControlAs<QListWidget>(kCandidateList);
  resize(420, 320);
}

void VBehaviourCandidateDlg::OnInitDialog() {
  if (auto* l = ControlAs<QLabel>(kKindLabel)) l->setText(QString::fromLatin1(kind_.text) + QStringLiteral(" of:"));
  // Row i of the list stands for candidates_[i], and OnOK reads the ticks back by that index, so
  // the list must not be sorted or filtered on its own.
  for (const VBehaviourCandidate& c : candidates_) {
    auto* item = new QListWidgetItem(c.Text(), list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void VBehaviourCandidateDlg::OnOK() {
  // Points into candidates_, which must not change until the loop below is done.
  std::vector<const VBehaviourCandidate*> chosen;
  for (int i = 0; i < list_->count() && i < CandidateCount(); ++i)
    if (list_->item(i)->checkState() == Qt::Checked) chosen.push_back(&candidates_[i]);
  if (chosen.empty()) {
    ShowErrorMessage(runnable_text::kChooseCandidate, {QString::fromLatin1(kind_.text)});
    return;
  }
  // Reached only after the last check, so a refused OK has changed no runnable.
  for (VRunnableDlgData* r : runnables_)
    for (const VBehaviourCandidate* c : chosen)
      if (!r->HasBehaviourPoint(kind_, *c)) r->AddBehaviourPoint(kind_, *c, DefaultPointName(kind_, *c));
  VTableDialog::OnOK();
}

bool AddBehaviourPoints(VRunnableDlgData* runnable, const behaviour::Kind& kind, QWidget* parent) {
  if (!runnable) return false;
  if (kind.target != behaviour::Target::kNone) {
    VBehaviourCandidateDlg dialog(runnable, kind, parent);
    // The constructor has already collected and thinned the candidates, so an empty dialog is
    // replaced by a message before it is ever shown.
    if (dialog.CandidateCount() == 0) {
      ShowErrorMessage(runnable_text::kNoCandidates, {mr::objsrv::WithArticle(QString::fromLatin1(kind.text))});
      return false;
    }
    return dialog.DoModal() == IDOK;
  }
  if (kind.code == behaviour::code::kTiming) {
    VTimeValueDlg time(LoadResourceString(runnable_text::kTimerCaption), QStringLiteral("Period:"), 0.0, true, parent);
    // The event is made only after the period is accepted, so a cancel leaves the runnable as it
    // was. The true passed to the dialog guarantees a period above 0.
    if (time.DoModal() != IDOK) return false;
    runnable->AddBehaviourPoint(kind, {})->period = time.Seconds();
    return true;
  }
  // Left for kinds that name nothing and need no value: init, background, internal triggering and
  // activation reason.
  runnable->AddBehaviourPoint(kind, {});
  return true;
}

// ---- disabled modes --------------------------------------------------------------------------

namespace {
constexpr VControlSpec kDisabledModeControls[] = {
    {12014, VCtl::Label, "Disabled in the modes:", 0, 0, 2},
    {VModeDisablingDependencyDlg::kModeList, VCtl::CheckList, "", 1, 0, 2, kAnchorStretchX | kAnchorStretchY},
};
}  // namespace

VModeDisablingDependencyDlg::VModeDisablingDependencyDlg(VBehaviourPointDlgData* trigger, QWidget* parent)
    : VModeDisablingDependencyDlg(trigger ? std::vector<VBehaviourPointDlgData*>{trigger}
                                          : std::vector<VBehaviourPointDlgData*>{},
                                  parent) {}

VModeDisablingDependencyDlg::VModeDisablingDependencyDlg(std::vector<VBehaviourPointDlgData*> triggers, QWidget* parent)
    : VTableDialog(kTemplateId, QStringLiteral("Mode Disabling Dependencies"), kDisabledModeControls, VDlgButtons::OkCancel,
                   parent),
      triggers_(std::move(triggers)) {
  std::erase(triggers_, nullptr);
  VRunnableDlgData* runnable = triggers_.empty() ? nullptr : triggers_.front()->GetRunnableDlgData();
  // Mode entry stands in for all mode kinds here, since its candidates are the (port, mode) pairs
  // of the required mode ports. Its code is in the kind table, so KindOf cannot give null.
  if (runnable && runnable->GetOwner())
    candidates_ = CollectBehaviourCandidates(*behaviour::KindOf(behaviour::code::kModeEntry), runnable->GetOwner().Get());
  list_ = ControlAs<QListWidget>(kModeList);
  resize(420, 320);
}

void VModeDisablingDependencyDlg::OnInitDialog() {
  for (const VBehaviourCandidate& c : candidates_) {
    auto* item = new QListWidgetItem(c.Text(), list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The test for emptiness is needed because all_of is true for an empty range. A mode that only
    // one of two triggers has starts unticked, and OK then removes it from that trigger unless the
    // user ticks it.
    const bool on = !triggers_.empty() && std::all_of(triggers_.begin(), triggers_.end(), [&](VBehaviourPointDlgData* t) {
      const std::vector<VBehaviourCandidate> have = t->GetDisabledModes();
      return std::any_of(have.begin(), have.end(), [&](const VBehaviourCandidate& m) { return SameDisabledMode(m, c); });
    });
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
}

void VModeDisablingDependencyDlg::OnOK() {
  // Choosing nothing is valid here, unlike in the candidate dialog: it drops every offered mode
  // from the triggers.
  std::vector<VBehaviourCandidate> chosen;
  for (int i = 0; i < list_->count() && i < CandidateCount(); ++i)
    if (list_->item(i)->checkState() == Qt::Checked) chosen.push_back(candidates_[i]);
  // The list is built afresh for each trigger, because the modes kept beyond the chosen ones
  // differ between triggers.
  for (VBehaviourPointDlgData* t : triggers_) {
    // A dependency on a mode the dialog does not offer (of a port that is gone) stays.
    std::vector<VBehaviourCandidate> modes = chosen;
    for (const VBehaviourCandidate& m : t->GetDisabledModes())
      if (std::none_of(candidates_.begin(), candidates_.end(), [&](const VBehaviourCandidate& c) { return SameDisabledMode(c, m); }))
        modes.push_back(m);
    t->SetDisabledModes(modes);
  }
  VTableDialog::OnOK();
}

// ---- access modes ----------------------------------------------------------------------------

VSelectEAAccessModeDlg::VSelectEAAccessModeDlg(QWidget* parent)
    : VTableDialog(kTemplateId, QStringLiteral("Select Access Mode"), kAreaModeControls, VDlgButtons::OkCancel, parent),
      mode_(kRadios[0], kSettingField, kAreaModes) {
  mode_.ShowAsRadios(kRadios).TakeWhenNoneChosen(0);
}

// The radios put "Runs In" before "Can Enter" while the usage codes run the other way, so 1 and 2
// change places: usage 2 is mode 1, and mode 1 is usage 2 again. Any other value becomes 0.
int VSelectEAAccessModeDlg::ModeOfUsage(int usage) { return usage == 2 ? 1 : usage == 1 ? 2 : 0; }
int VSelectEAAccessModeDlg::UsageOfMode(int m) { return m == 1 ? 2 : m == 2 ? 1 : 0; }

// Reads the public member mode, so the caller has to set it before DoModal.
void VSelectEAAccessModeDlg::OnInitDialog() { ShowMode(&mode_, mode, ControlAs<QWidget>(kRadios[0])); }
void VSelectEAAccessModeDlg::OnOK() {
  // The only place where the dialog changes mode, so after a cancel it still holds what the caller
  // set.
  mode = ChosenMode(&mode_, ControlAs<QWidget>(kRadios[0]));
  VTableDialog::OnOK();
}

VSelectIRVAccessModeDlg::VSelectIRVAccessModeDlg(QWidget* parent)
    : VTableDialog(kTemplateId, QStringLiteral("Select Access Mode"), kVariableModeControls, VDlgButtons::OkCancel, parent),
      mode_(kRadios[0], kSettingField, kVariableModes) {
  mode_.ShowAsRadios(kRadios).TakeWhenNoneChosen(0);
}

// No conversion is needed as for areas, since the codes 0 to 3 of a variable's use already follow
// the order of the radios.
void VSelectIRVAccessModeDlg::OnInitDialog() { ShowMode(&mode_, mode, ControlAs<QWidget>(kRadios[0])); }
void VSelectIRVAccessModeDlg::OnOK() {
  mode = ChosenMode(&mode_, ControlAs<QWidget>(kRadios[0]));
  VTableDialog::OnOK();
}
