/*
 * Turns timing events into selection rows of period, runnable and event name, and into the
 * one-line trigger text. TimingEventParts decides for both whether an element is usable, so an
 * event that shows as "---" in the text has no row in the list either. Rows are addressed by index
 * into events_, which has to keep the numbering of the base class.
 */
#include "dialogs/nvblocks/timing_event_selection.h"

#include "core/bo/enum_texts.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/schema.h"
#include "util/string_resources.h"
#include "util/time_units.h"

using namespace model_names;

namespace {

// The runnable a timing event starts and its period; false for anything else.
bool TimingEventParts(IElement* event, QString* runnable, double* period) {
  int kind = -1;
  if (!event || FAILED(event->GetModelTypeId(&kind)) || kind != mr::objsrv::kind::kTimingEvent) return false;
  ComPtr<IElement> started;
  // Anything but S_OK counts as no runnable, including success codes such as S_FALSE.
  if (event->GetReference(Prop::Runnable, &started) != S_OK || !started) return false;
  started->GetShortName(runnable);
  // A period that cannot be read or is not set becomes 0.0 and does not reject the event.
  QVariant v;
  *period = SUCCEEDED(event->GetProperty(Prop::Period, &v)) && !v.isNull() ? v.toDouble() : 0.0;
  return true;
}

}  // namespace

VDataSelectTimingEventsDlg::VDataSelectTimingEventsDlg(QWidget* parent, const VDataItemSet* events,
                                                       VSmartPtr<VDataSelectDlgConfig> config)
    : VDataItemSelectDlg(parent, events, std::move(config)), events_(events->begin(), events->end()) {}

QString VDataSelectTimingEventsDlg::PeriodText(double seconds) {
  int count = 0, unit = kTimeUnitSeconds;
  SplitSecondsToTimeUnit(seconds, &count, &unit);
  const std::int32_t code = unit;
  return QString::number(count) + u' ' + GetTimeUnitText(&code);
}

QString VDataSelectTimingEventsDlg::TriggerText(IElement* event) {
  QString runnable, name;
  double period = 0;
  if (!TimingEventParts(event, &runnable, &period)) return QStringLiteral("---");
  event->GetShortName(&name);
  return PeriodText(period) + QStringLiteral(" Rnbl: ") + runnable + QStringLiteral(" (") + name + u')';
}

QString VDataSelectTimingEventsDlg::ColumnSpecification() const { return LoadResourceString(timing_select::kColumns); }

VSelectRow VDataSelectTimingEventsDlg::NoneRow() const {
  VSelectRow row = VDataItemSelectDlg::NoneRow();
  row.cells = {select_dlg::kNoneEntry, QStringLiteral("-"), QStringLiteral("-")};
  return row;
}

std::optional<VSelectRow> VDataSelectTimingEventsDlg::CandidateRow(int i, bool firstFilling) {
  if (i < 0 || i >= int(events_.size()) || !events_[i]) return std::nullopt;
  // The base class builds the row first and may refuse it. Only the cells are replaced below, so
  // whatever else it put into the row is kept.
  std::optional<VSelectRow> row = VDataItemSelectDlg::CandidateRow(i, firstFilling);
  if (!row) return std::nullopt;
  ComPtr<IElement> event = events_[i]->GetObject();
  QString runnable;
  double period = 0;
  if (!TimingEventParts(event.Get(), &runnable, &period)) return std::nullopt;
  QString name;
  event->GetShortName(&name);
  row->cells = {PeriodText(period), runnable, name};
  return row;
}
