/*
 * Edits a data constraint: a physical and an internal range, each with two limits that can be
 * open, closed or infinite. Both ranges run through the same code, told apart by a table of model
 * properties and a table of control ids. Load clears the limits and reads the fields, the page
 * exchanges them with its controls, Validate checks the specified ranges, and Store writes changed
 * limits before the flags that say whether a range exists. While the user edits, the page's own
 * boxes decide which controls are locked, because the data learns their state only on OK or Apply.
 */
#include "dialogs/units/data_constraint_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <cmath>

#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/framework/number_edits.h"
#include "platform/objsrv/roles.h"
#include "dialogs/framework/element_reads.h"
#include "dialogs/framework/element_load.h"

using namespace model_names;
using mr::objsrv::IDataConstraint;
using mr::objsrv::kind::kDataConstraint;

namespace {

using PDataConstraintSheet = VDataConstrPropPage;

// The limit edits take every number text, "-INF" and "INF" included, up to 256 characters.
constexpr int kLimitTextLength = 256;

constexpr VControlSpec kConstraintControls[] = {
    {6795, VCtl::Label, "Name:", 0, 0},
    {PDataConstraintSheet::kNameEdit, VCtl::NameEdit, "", 0, 1, 6, kAnchorStretchX},
    {PDataConstraintSheet::kPhysicalGroup, VCtl::Group, "", 1, 0, 7, kAnchorStretchX},
    {PDataConstraintSheet::kPhysicalSpecified, VCtl::Check, "Physical constraints specified", 2, 0, 7},
    {6798, VCtl::Label, "Range:", 3, 0},
    {PDataConstraintSheet::kPhysicalRange, VCtl::Combo, "", 3, 1, 2},
    {6800, VCtl::Label, "Minimum:", 4, 0},
    {PDataConstraintSheet::kPhysicalLower, VCtl::NumberEdit, "", 4, 1},
    {PDataConstraintSheet::kPhysicalLowerInfinite, VCtl::Check, "-INF", 4, 2},
    {14643, VCtl::Label, "-", 4, 3},
    {6801, VCtl::Label, "Maximum:", 4, 4},
    {PDataConstraintSheet::kPhysicalUpper, VCtl::NumberEdit, "", 4, 5},
    {PDataConstraintSheet::kPhysicalUpperInfinite, VCtl::Check, "+INF", 4, 6},
    {PDataConstraintSheet::kInternalGroup, VCtl::Group, "", 5, 0, 7, kAnchorStretchX},
    {PDataConstraintSheet::kInternalSpecified, VCtl::Check, "Internal  constraints specified", 6, 0, 7},
    {8664, VCtl::Label, "Range:", 7, 0},
    {PDataConstraintSheet::kInternalRange, VCtl::Combo, "", 7, 1, 2},
    {3587, VCtl::Label, "Minimum:", 8, 0},
    {PDataConstraintSheet::kInternalLower, VCtl::NumberEdit, "", 8, 1},
    {PDataConstraintSheet::kInternalLowerInfinite, VCtl::Check, "-INF", 8, 2},
    {14647, VCtl::Label, "-", 8, 3},
    {4069, VCtl::Label, "Maximum:", 8, 4},
    {PDataConstraintSheet::kInternalUpper, VCtl::NumberEdit, "", 8, 5},
    {PDataConstraintSheet::kInternalUpperInfinite, VCtl::Check, "+INF", 8, 6},
};

// Ticking an infinity box puts one of these texts into the limit's edit. The upper one has no plus
// sign, although its box is labelled "+INF".
const QString kMinusInfinity = QStringLiteral("-INF");
const QString kPlusInfinity = QStringLiteral("INF");
const QString kZero = QStringLiteral("0.0");

// The model's properties of one limit.
struct LimitProps {
  // The four share one type, so the tables below must keep this order: a swapped pair would still
  // compile. "defined" is only read here, to learn whether the model holds the limit.
  Prop text, closed, infinite, defined;
};
struct RangeProps {
  LimitProps lower, upper;
  Prop specified;
};
// PropsFor picks between this table and the internal one, which is built alike; a property added
// to one needs its counterpart in the other.
constexpr RangeProps kPhysicalProps{
    {Prop::PhysLowerLimit, Prop::PhysLowerIncluded, Prop::PhysLowerInfinite, Prop::PhysLowerDefined},
    {Prop::PhysUpperLimit, Prop::PhysUpperIncluded, Prop::PhysUpperInfinite, Prop::PhysUpperDefined},
    Prop::PhysLimitsPresent};
constexpr RangeProps kInternalProps{
    {Prop::IntLowerLimit, Prop::IntLowerIncluded, Prop::IntLowerInfinite, Prop::IntLowerDefined},
    {Prop::IntUpperLimit, Prop::IntUpperIncluded, Prop::IntUpperInfinite, Prop::IntUpperDefined},
    Prop::IntLimitsPresent};

// A flag of the model; an absent value is the AUTOSAR default given.
bool ReadFlag(IElement* e, Prop p, bool absent) {
  // Tells an absent value from a stored false: with absent = true, a missing flag reads as true
  // and a stored false stays false.
  const QVariant v = ReadPropertyValue(e, p);
  return v.isNull() ? absent : v.toBool();
}
QString ReadText(IElement* e, Prop p) { return ReadPropertyValue(e, p).toString(); }
// Writes a flag that differs from the model's.
void StoreFlag(IElement* e, Prop p, bool value, bool absent) {
  // The comparison uses the default as well, so a flag the model lacks is not written when the
  // dialog holds just that default. With absent = true, a missing flag and value true write
  // nothing, while value false is written.
  if (ReadFlag(e, p, absent) != value) ThrowIfFailed(e->SetProperty(p, value));
}

// Writes one limit as the dialog holds it.
void StoreLimit(IElement* e, const LimitProps& p, const QString& text, bool closed, bool infinite) {
  // A limit the model does not hold yet gets its interval type written out.
  if (!ReadFlag(e, p.defined, false))
    ThrowIfFailed(e->SetProperty(p.closed, closed));
  else
    StoreFlag(e, p.closed, closed, true);
  // Take a limit that is infinite in the model and is to become open: clearing "infinite" here
  // leaves it closed, whatever was written for "closed" above. The StoreFlag after it then finds
  // true where false is wanted and writes it. Without that second write the limit would end up
  // closed.
  StoreFlag(e, p.infinite, infinite, false);
  // Open, closed and infinite are one interval type in the file: clearing "infinite" leaves the
  // limit closed, so an open limit is written again after it.
  if (!infinite) StoreFlag(e, p.closed, closed, true);
  // Read only now, after the flags, so the comparison sees the text as the model has it at this
  // point and not a value from before those writes.
  const QString current = ReadText(e, p.text);
  const bool differs = QString::compare(current, text, Qt::CaseSensitive) != 0;
  // An equal text is still written when it is not empty and the model does not count the limit as
  // defined. An empty text over an empty one writes nothing.
  if (differs || (!text.isEmpty() && !ReadFlag(e, p.defined, false))) ThrowIfFailed(e->SetProperty(p.text, text));
}

const RangeProps& PropsFor(bool physical) { return physical ? kPhysicalProps : kInternalProps; }

}  // namespace

// --- fields ----------------------------------------------------------------------------------

VConstraintRangeFields::VConstraintRangeFields(bool isPhysical)
    : interval(isPhysical ? PDataConstraintSheet::kPhysicalRange : PDataConstraintSheet::kInternalRange,
               PropsFor(isPhysical).lower.closed, PropsFor(isPhysical).upper.closed),
      lower{VTextField(isPhysical ? PDataConstraintSheet::kPhysicalLower : PDataConstraintSheet::kInternalLower,
                       PropsFor(isPhysical).lower.text, kZero),
            VBoolField(isPhysical ? PDataConstraintSheet::kPhysicalLowerInfinite : PDataConstraintSheet::kInternalLowerInfinite,
                       PropsFor(isPhysical).lower.infinite)},
      upper{VTextField(isPhysical ? PDataConstraintSheet::kPhysicalUpper : PDataConstraintSheet::kInternalUpper,
                       PropsFor(isPhysical).upper.text, kZero),
            VBoolField(isPhysical ? PDataConstraintSheet::kPhysicalUpperInfinite : PDataConstraintSheet::kInternalUpperInfinite,
                       PropsFor(isPhysical).upper.infinite)},
      specified(isPhysical ? PDataConstraintSheet::kPhysicalSpecified : PDataConstraintSheet::kInternalSpecified,
                PropsFor(isPhysical).specified, true),
      physical(isPhysical) {}

bool VConstraintLimitFields::Store(IElement* constraint, bool isPhysical, bool lower, bool closed,
                                   bool intervalDirty) const {
  // A limit that was never loaded belongs to a new constraint and is written even if untouched.
  // The interval is one field for both limits, so its change comes in from outside: when only the
  // upper end goes from closed to open, the upper limit is written and an untouched lower one is
  // not. The result tells whether anything was written.
  if (text.WasLoaded() && !text.IsDirty() && !infinite.IsDirty() && !intervalDirty) return false;
  const RangeProps& props = PropsFor(isPhysical);
  StoreLimit(constraint, lower ? props.lower : props.upper, text.Get(), closed, infinite.Get());
  return true;
}

// --- dialog data -----------------------------------------------------------------------------

std::vector<VBoundField*> VDataConstrDlgData::BoundFields() {
  // The pointers lead into this object's own members and are valid only as long as it lives. The
  // page's watch goes through this list, so a field left out here would not mark the page modified
  // through it.
  std::vector<VBoundField*> fields;
  for (VConstraintRangeFields* r : {&physical, &internal})
    for (VBoundField* f : std::initializer_list<VBoundField*>{&r->specified, &r->interval, &r->lower.text,
                                                              &r->lower.infinite, &r->upper.text, &r->upper.infinite})
      fields.push_back(f);
  return fields;
}

VDialogData::ElementPtr VDataConstrDlgData::GetDataConstraintObject() const {
  return ElementAnswering<IDataConstraint>(*this);
}

bool VDataConstrDlgData::Load(bool complete) {
  return LoadFromElement(*this, complete, [this] { return GetDataConstraintObject(); }, [this](IElement* c) {
    for (VConstraintRangeFields* range : {&physical, &internal}) {
      // A limit the model leaves out shows no text and is not infinite.
      for (VConstraintLimitFields* limit : {&range->lower, &range->upper}) {
        limit->text = QString();
        limit->infinite = false;
      }
      range->specified = false;
    }
    // Has to follow the clearing above, which would otherwise wipe out the values just read.
    LoadFields(c);
    return true;
  });
}

int VDataConstrDlgData::ValidateRange(const VConstraintRangeFields& range, int lowerControl, int upperControl) {
  // An infinite limit skips the parsing and keeps its start value, so the comparison below works
  // unchanged. With an infinite lower limit and "5" above, -INFINITY > 5 is false and the range
  // passes; "10" and "5" are refused at the lower edit. Equal limits pass.
  double lower = -INFINITY, upper = INFINITY;
  // Shows the message and hands back the control at fault, so that each check can refuse in one
  // statement.
  auto refuse = [&](int control) {
    ShowErrorMessage(unit_text::kConstraintIncorrect, {GetKindCaption()});
    return control;
  };
  if (!range.lower.infinite && !IsLimitNumber(range.lower.text.Get(), &lower)) return refuse(lowerControl);
  if (!range.upper.infinite && !IsLimitNumber(range.upper.text.Get(), &upper)) return refuse(upperControl);
  if (lower > upper) return refuse(lowerControl);
  return -1;
}

int VDataConstrDlgData::Validate() {
  // The checks stop at the first problem, so the user gets one message at a time; -1 means there
  // is none.
  if (const int r = ValidateNameAndSiblings(kDataConstraint, PDataConstraintSheet::kNameEdit); r != -1) return r;
  // The limits of a range that is not specified are not looked at, so text left in its locked
  // edits cannot block OK.
  if (physical.specified)
    if (const int r = ValidateRange(physical, PDataConstraintSheet::kPhysicalLower, PDataConstraintSheet::kPhysicalUpper); r != -1) return r;
  if (internal.specified)
    if (const int r = ValidateRange(internal, PDataConstraintSheet::kInternalLower, PDataConstraintSheet::kInternalUpper); r != -1) return r;
  // A constraint needs at least one of its two ranges.
  if (!physical.specified && !internal.specified) {
    ShowErrorMessage(unit_text::kConstraintMissing, {GetKindCaption()});
    return PDataConstraintSheet::kInternalUpper;
  }
  return -1;
}

bool VDataConstrDlgData::CreateElement() {
  return CreateInPackage(kDataConstraint, &bo::Answers<IDataConstraint>);
}

bool VDataConstrDlgData::Store(bool complete) {
  if (!HasElement() && !CreateElement()) return false;
  if (!HasElement()) return false;
  if (!VDialogData::Store(complete)) return false;
  // The base class has already done its part of the store here; for read-only data the limits and
  // range flags are left alone and the result is success.
  if (IsReadOnly()) return true;
  const ElementPtr c = GetDataConstraintObject();
  if (!c) return false;
  // A range the constraint leaves out is removed whole: its limits are not written first. A
  // limit is written when the user changed it (every limit of a new constraint).
  for (VConstraintRangeFields* range : {&physical, &internal}) {
    if (!range->specified) continue;
    // The one interval choice is split into its two ends here: each limit gets its own closed flag
    // and its own sign of a change.
    range->lower.Store(c.Get(), range->physical, true, range->interval.LowerClosed(), range->interval.LowerDirty());
    range->upper.Store(c.Get(), range->physical, false, range->interval.UpperClosed(), range->interval.UpperDirty());
  }
  // These flags come after the limits. With the physical range off and the internal one set to 0
  // to 10, the loop above writes only the internal limits, and this one then stores both flags.
  for (VConstraintRangeFields* range : {&internal, &physical}) range->specified.Store(c.Get());
  // What is in the model now is what the fields were loaded with.
  for (VConstraintRangeFields* range : {&physical, &internal})
    if (range->specified)
      for (VBoundField* f : std::initializer_list<VBoundField*>{&range->interval, &range->lower.text,
                                                                &range->lower.infinite, &range->upper.text,
                                                                &range->upper.infinite})
        f->Load(c.Get());
  return true;
}

// Answers from the infinite flags the data holds, which lag behind the page's boxes until OK or
// Apply. UpdateRangeControls therefore sets the edits' state from the boxes themselves.
bool VDataConstrDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (IsReadOnly()) return true;
  switch (controlId) {
    case PDataConstraintSheet::kPhysicalLower: return physical.lower.infinite.Get();
    case PDataConstraintSheet::kPhysicalUpper: return physical.upper.infinite.Get();
    case PDataConstraintSheet::kInternalLower: return internal.lower.infinite.Get();
    case PDataConstraintSheet::kInternalUpper: return internal.upper.infinite.Get();
    default: return VDialogData::IsControlReadOnly(pageIndex, controlId);
  }
}

// --- page ------------------------------------------------------------------------------------

const VDataConstrPropPage::RangeControls VDataConstrPropPage::kPhysical{
    kPhysicalSpecified, kPhysicalRange, kPhysicalLower, kPhysicalLowerInfinite, kPhysicalUpper, kPhysicalUpperInfinite};
// The ids stand in the same order as in kPhysical, since the shared code reaches them by member
// and not by range.
const VDataConstrPropPage::RangeControls VDataConstrPropPage::kInternal{
    kInternalSpecified, kInternalRange, kInternalLower, kInternalLowerInfinite, kInternalUpper, kInternalUpperInfinite};

VDataConstrPropPage::VDataConstrPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kConstraintControls, kNameEdit) {
  // The page fills itself once; later activations keep what the user typed. OK and Apply take
  // its values.
  ExchangeOnlyWhenComplete();
  for (const RangeControls* c : {&kPhysical, &kInternal}) {
    for (int id : {c->lower, c->upper}) {
      AcceptExchangedNumbers(Edit(id), kLimitTextLength);
      Edit(id)->setText(kZero);
    }
    Reactions().Show(c->specified, true);
    // The boxes' clicks update the range's controls and mark the page.
    MarksChangesItself({c->specified, c->lowerInfinite, c->upperInfinite});
    // c is captured by value: it is a loop variable, but it points to a static table that outlives
    // the page. A capture by reference would dangle once the constructor ends.
    Reactions().OnClicked(c->specified, [this, c] {
      UpdateRangeControls(*c);
      OnControlChanged();
    });
    Reactions().OnClicked(c->lowerInfinite, [this, c] { OnInfiniteClicked(c->lowerInfinite, c->lower, kMinusInfinity); });
    Reactions().OnClicked(c->upperInfinite, [this, c] { OnInfiniteClicked(c->upperInfinite, c->upper, kPlusInfinity); });
  }
}

bool VDataConstrPropPage::ToControls(VDataConstrDlgData&, bool) {
  // The boxes must show their values first, because the two updates after it read the boxes to
  // decide what is locked.
  FieldsToControls();
  UpdatePhysicalControls();
  UpdateInternalControls();
  return true;
}

void VDataConstrPropPage::UpdateControlStates() {
  // The base class goes first, so that the state taken from the page's boxes is set last and
  // holds. Before the page belongs to a sheet, only the base class's part runs.
  VTypedPage::UpdateControlStates();
  if (!GetSheet()) return;
  UpdatePhysicalControls();
  UpdateInternalControls();
}

void VDataConstrPropPage::UpdateRangeControls(const RangeControls& c) {
  const VDialogData* data = GetDlgData().Get();
  // The limit edits follow the page's own boxes, not the data's locks (the data learns them on OK).
  const bool specified = Reactions().Checked(c.specified);
  const bool lowerInfinite = Reactions().Checked(c.lowerInfinite);
  const bool upperInfinite = Reactions().Checked(c.upperInfinite);
  // With the range specified, the data writable and only the lower infinity box ticked, the range
  // combo, both boxes and the upper edit are editable and the lower edit is locked. Without
  // "specified" all five are locked, while the "specified" box itself is not touched here and can
  // be ticked again.
  for (int id : {c.range, c.lowerInfinite, c.upperInfinite, c.lower, c.upper}) {
    bool editable = specified && !(data && data->IsReadOnly());
    // The limit edits follow the page's own infinite boxes (the data learns them on OK).
    if (id == c.lower) editable = editable && !lowerInfinite;
    if (id == c.upper) editable = editable && !upperInfinite;
    SetControlEditable(id, editable);
  }
}

void VDataConstrPropPage::UpdatePhysicalControls() { UpdateRangeControls(kPhysical); }
void VDataConstrPropPage::UpdateInternalControls() { UpdateRangeControls(kInternal); }

void VDataConstrPropPage::OnInfiniteClicked(int box, int edit, const QString& infinityText) {
  const bool infinite = Reactions().Checked(box);
  SetControlEditable(edit, !infinite);
  // The number typed before is not kept: "12.5" becomes "-INF" when the lower box is ticked and
  // "0.0" when it is cleared again.
  Edit(edit)->setText(infinite ? infinityText : kZero);
  OnControlChanged();
}

// --- sheet -----------------------------------------------------------------------------------
