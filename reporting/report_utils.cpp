/*
 * Translates model enumeration values and runnable events into the words of the report, and works
 * out the report's folders and paths. The value getters share one scheme: a static table built on
 * first use, looked up through TextOf, which answers unknown values with an empty text. The event
 * texts read the model through TypeOf and RefOf and follow references from the event to its port
 * and element. The paths of runner and design derive from GetReportingFolder, so one override
 * moves them together.
 */
#include "reporting/report_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <initializer_list>
#include <map>

#include "core/constants/report_constants.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util/time_units.h"

using namespace model_names;

namespace {

using ValueTable = std::map<int, QString>;

// If a value is listed twice, the first row wins, because emplace does not overwrite.
ValueTable MakeTable(std::initializer_list<std::pair<int, const char*>> rows) {
  ValueTable t;
  for (const auto& [v, text] : rows) t.emplace(v, QString::fromLatin1(text));
  return t;
}

// Returns a reference into the table, so the table must outlive the caller's use of it. The
// callers here pass static tables, and a miss returns a static empty string.
const QString& TextOf(const ValueTable& table, int value) {
  static const QString empty;
  const auto it = table.find(value);
  return it == table.end() ? empty : it->second;
}

// Holds the folder set by SetReportingFolder; empty means no override. The reference is writable
// and no lock guards it.
QString& ReportingFolderOverride() {
  static QString folder;
  return folder;
}

struct EventKindRow {
  int type;
  const char* text;
};
// Source of the texts in GetEventKindText. A new event kind needs a row here and a case in
// GetEventDescriptionText; without them its kind text is empty and its description is left
// unchanged.
constexpr EventKindRow kEventKinds[] = {
    {kind::kTimingEvent, "PeriodicalTrigger"},
    {kind::kInitEvent, "InitTrigger"},
    {kind::kDataReceivedEvent, "DataReceptionTrigger"},
    {kind::kDataSendCompletedEvent, "DataSendCompletionTrigger"},
    {kind::kDataWriteCompletedEvent, "DataWriteCompletionTrigger"},
    {kind::kDataReceiveErrorEvent, "DataReceptionErrorTrigger"},
    {kind::kOperationInvokedEvent, "OperationInvocationTrigger"},
    {kind::kAsyncServerCallReturnsEvent, "OperationCallReturnsTrigger"},
    {kind::kModeSwitchEvent, "ModeSwitchTrigger"},
    {kind::kModeSwitchAckEvent, "ModeSwitchAckTrigger"},
    {kind::kBackgroundEvent, "BackgroundTrigger"},
    {kind::kExternalTriggerOccurredEvent, "ExternalTriggerOccurredTrigger"},
};

// A null element gives -1. A failed read throws, unlike in RefOf.
int TypeOf(IElement* e) {
  int t = -1;
  if (e) mr::com::ThrowIfFailed(e->GetModelTypeId(&t));
  return t;
}

// A null element, a failed call and an unset reference all come back as null, so lookups can be
// chained with one check at the end.
ComPtr<IElement> RefOf(IElement* e, Prop p) {
  ComPtr<IElement> out;
  if (e && FAILED(e->GetReference(p, &out))) out = nullptr;
  return out;
}

// The element an event is about: its own reference, else the one of the point it names.
ComPtr<IElement> EventElementOf(IElement* event) {
  // The direct reference wins; the event source is asked only when there is none.
  if (ComPtr<IElement> e = RefOf(event, Prop::AccessedElement)) return e;
  ComPtr<IElement> source = RefOf(event, Prop::EventSource);
  return source ? RefOf(source.Get(), Prop::AccessedElement) : nullptr;
}
// Same order as EventElementOf: the event's own port first, then the port of its source.
ComPtr<IElement> EventPortOf(IElement* event) {
  if (ComPtr<IElement> p = RefOf(event, Prop::AccessedPort)) return p;
  ComPtr<IElement> source = RefOf(event, Prop::EventSource);
  return source ? RefOf(source.Get(), Prop::AccessedPort) : nullptr;
}

}  // namespace

const QString& VReportUtils::GetAccessText(int v) {
  static const ValueTable t = MakeTable({{0, "ReadOnly"}, {1, "Not Accessible"}, {2, "Read/Write"}});
  return TextOf(t, v);
}
const QString& VReportUtils::GetScopeText(int v) {
  static const ValueTable t = MakeTable({{0, "Shared"}, {1, "Per Instance"}});
  return TextOf(t, v);
}
const QString& VReportUtils::GetCommunicationText(int v) {
  static const ValueTable t = MakeTable({{0, "Explicit"}, {1, "Implicit"}});
  return TextOf(t, v);
}
// These numbers are not the directions of GetPortRoleText: here 1 is "InOut" and 2 is "Out", there
// 1 stands for the receiving side and 2 for both.
const QString& VReportUtils::GetDirectionText(int v) {
  static const ValueTable t = MakeTable({{0, "In"}, {1, "InOut"}, {2, "Out"}});
  return TextOf(t, v);
}
const QString& VReportUtils::GetExclusiveAreaAccessText(int v) {
  static const ValueTable t = MakeTable({{0, "None"}, {1, "Runs In"}, {2, "Can Enter"}});
  return TextOf(t, v);
}
const QString& VReportUtils::GetIrvAccessText(int v) {
  static const ValueTable t = MakeTable({{0, "No Access"}, {1, "Read"}, {2, "Write"}, {3, "Read/Write"}});
  return TextOf(t, v);
}
const QString& VReportUtils::GetTimeUnitText(int v) {
  // The words come from TimeUnitText, so the report follows any change made there. Units without a
  // row give the empty text.
  static const ValueTable t = MakeTable({{kTimeUnitMicroseconds, TimeUnitText(kTimeUnitMicroseconds)},
                                         {kTimeUnitMilliseconds, TimeUnitText(kTimeUnitMilliseconds)},
                                         {kTimeUnitSeconds, TimeUnitText(kTimeUnitSeconds)}});
  return TextOf(t, v);
}
const QString& VReportUtils::GetFilterText(int v) {
  static const ValueTable t = MakeTable({{0, "Always"},
                                         {1, "Never"},
                                         {2, "Masked new equals x"},
                                         {3, "Masked new differs x"},
                                         {4, "New is equal -obsolete-"},
                                         {5, "Masked new differs masked old"},
                                         {6, "Masked new equals masked old -obsolete-"},
                                         {7, "Masked new differs masked old -obsolete-"},
                                         {8, "New is within"},
                                         {9, "New is outside"},
                                         {10, "New is greater -obsolete-"},
                                         {11, "New is less or equal -obsolete-"},
                                         {12, "New is less -obsolete-"},
                                         {13, "New is greater or equal -obsolete-"},
                                         {14, "One every n"}});
  return TextOf(t, v);
}
const QString& VReportUtils::GetCategoryText(int v) {
  // Some values share a word, such as 11 and 12 for "Value"; GetDataTypeKindTexts tells them apart
  // by the level. 18 has no row.
  static const ValueTable t = MakeTable({{9, "Boolean"},
                                         {10, "String"},
                                         {11, "Value"},
                                         {12, "Value"},
                                         {13, "Array"},
                                         {14, "Array"},
                                         {15, "Record"},
                                         {16, "Record"},
                                         {17, "Type Reference"},
                                         {19, "Union"},
                                         {20, "Axis"},
                                         {21, "Characteristic Table"}});
  return TextOf(t, v);
}

// On success both outputs are written, so neither pointer may be null; on false they keep their
// old values. Category 11 gives "Value" and "ADT", category 12 "Value" and "IDT".
bool VReportUtils::GetDataTypeKindTexts(int category, QString* kindText, QString* level) {
  // Accepts exactly the values that have a row in GetCategoryText. A row added there must be let
  // through here as well, and sorted into a level below.
  if (category < 9 || category > 21 || category == 18) return false;
  *kindText = GetCategoryText(category);
  const bool application = category == 9 || category == 10 || category == 11 || category == 13 || category == 15 ||
                           category == 20 || category == 21;
  *level = application ? QStringLiteral("ADT") : QStringLiteral("IDT");
  return true;
}

// The key is the interface kind times ten plus the direction: kind 2 with direction 1 is 21,
// "Client". A pair without a row, such as 22, gives the empty text.
const QString& VReportUtils::GetPortRoleText(int interfaceKind, int direction) {
  static const ValueTable t = MakeTable({{10, "Sender"},
                                         {11, "Receiver"},
                                         {12, "PR-Port"},
                                         {20, "Server"},
                                         {21, "Client"},
                                         {30, "Calibration Provider"},
                                         {31, "Calibration Receiver"},
                                         {40, "Mode Provider"},
                                         {41, "Mode Receiver"},
                                         {60, "TriggerPPort"},
                                         {61, "TriggerRPort"},
                                         {62, "TriggerPRPort"}});
  // Without this check a direction outside 0 to 2 could run into the rows of another kind: kind 1
  // with direction 10 would give 20, "Server".
  if (direction < 0 || direction > 2) return TextOf(t, -1);
  return TextOf(t, interfaceKind * 10 + direction);
}

const QString& VReportUtils::GetEventKindText(IElement* event) {
  // Built once from kEventKinds on the first call and kept, so the returned reference stays valid.
  static const ValueTable t = [] {
    ValueTable m;
    for (const EventKindRow& r : kEventKinds) m.emplace(r.type, QString::fromLatin1(r.text));
    return m;
  }();
  return TextOf(t, TypeOf(event));
}

// Writes to text only when there is something to say. When a reference is missing or the kind is
// unknown, the caller's value stays, so the caller has to initialise it.
void VReportUtils::GetEventDescriptionText(IElement* event, QString* text) {
  const int type = TypeOf(event);
  switch (type) {
    case kind::kTimingEvent: {
      QVariant period;
      // A failed read throws here, while a missing reference in the cases below only ends the call
      // without a text.
      mr::com::ThrowIfFailed(event->GetProperty(Prop::Period, &period));
      *text = TimeCountText(period.toDouble());
      return;
    }
    case kind::kInitEvent:
      *text = QStringLiteral("Init");
      return;
    case kind::kBackgroundEvent:
      *text = bo::ShortNameOrThrow(event);
      return;
    case kind::kModeSwitchEvent: {
      ComPtr<IElement> port = EventPortOf(event), mode = EventElementOf(event);
      // The mode declaration group, through the group prototype the event names.
      ComPtr<IElement> group = RefOf(event, Prop::ModeGroup);
      // Second step from the prototype to its declaration group. If that finds nothing, the group
      // from the first step is kept and its name is used. RefOf accepts a null group, so no check
      // is needed before.
      if (ComPtr<IElement> declared = RefOf(group.Get(), Prop::ModeGroup)) group = declared;
      if (!port || !mode || !group) return;
      QVariant activation;
      // Activation 0 reads "On Entry", any other value "On Exit". The text looks like
      // "Port.Group.Mode (On Entry)".
      mr::com::ThrowIfFailed(event->GetProperty(Prop::ModeActivation, &activation));
      *text = QStringLiteral("%1.%2.%3 (%4)")
                  .arg(bo::ShortNameOrThrow(port.Get()), bo::ShortNameOrThrow(group.Get()),
                       bo::ShortNameOrThrow(mode.Get()),
                       activation.toInt() == 0 ? QStringLiteral("On Entry") : QStringLiteral("On Exit"));
      return;
    }
    case kind::kDataReceivedEvent:
    case kind::kDataSendCompletedEvent:
    case kind::kDataWriteCompletedEvent:
    case kind::kDataReceiveErrorEvent:
    case kind::kOperationInvokedEvent:
    case kind::kAsyncServerCallReturnsEvent:
    case kind::kModeSwitchAckEvent:
    case kind::kExternalTriggerOccurredEvent: {
      // These kinds share the form "Port.Element". Either part may come from the event itself or
      // from its source, and both must be found.
      ComPtr<IElement> port = EventPortOf(event), element = EventElementOf(event);
      if (!port || !element) return;
      *text = bo::ShortNameOrThrow(port.Get()) + u'.' + bo::ShortNameOrThrow(element.Get());
      return;
    }
    default:
      return;
  }
}

// Classifies by the interface alone. Its kind numbers are the tens of the keys in GetPortRoleText,
// so a new kind needs an entry in both.
const QString& VReportUtils::GetPortKindText(IElement* portInterface) {
  static const QString mode = QStringLiteral("Mode Port"), sr = QStringLiteral("Sender/Receiver Port"),
                       cs = QStringLiteral("Client/Server Port"), cal = QStringLiteral("Calibration Port"),
                       trigger = QStringLiteral("Trigger Port"), none;
  if (!portInterface) return none;
  QVariant k;
  mr::com::ThrowIfFailed(portInterface->GetProperty(Prop::InterfaceKind, &k));
  switch (k.toInt()) {
    // Kind 1 covers two sorts of port: one mode declaration group prototype among the children is
    // enough for "Mode Port". A missing collection counts as no groups. GetPortRoleText does not
    // look at the children and still calls such a port "Sender" or "Receiver".
    case 1: {
      ComPtr<mr::objsrv::ICollection> groups;
      mr::com::ThrowIfFailed(portInterface->GetChildrenOfKind(kind::kModeDeclarationGroupPrototype, &groups));
      int n = 0;
      if (groups) mr::com::ThrowIfFailed(groups->GetCount(&n));
      return n > 0 ? mode : sr;
    }
    case 2: return cs;
    case 3: return cal;
    case 4: return mode;
    case 6: return trigger;
    default: return none;
  }
}

QString VReportUtils::GetReportingFolder() {
  if (!ReportingFolderOverride().isEmpty()) return ReportingFolderOverride();
  // cleanPath resolves the ".." in the text alone: "/opt/app/bin/../Reporting" becomes
  // "/opt/app/Reporting". Whether the folder exists is not checked.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Reporting"));
}
QString VReportUtils::GetDesignsFolder() { return GetReportingFolder() + QStringLiteral("/designs"); }
// An empty folder removes the override and brings back the default beside the program folder.
void VReportUtils::SetReportingFolder(const QString& folder) { ReportingFolderOverride() = folder; }
QString VReportUtils::ReportRunnerPath() {
  // Joined without a separator, as in RunReportGenerator: the constant has to begin with the
  // slash.
  return GetReportingFolder() + kReportRunnerFile;
}
QString VReportUtils::ReportDesignPath() {
  return GetDesignsFolder() + kReportDesignFile;
}

// Only computes the path and creates nothing. The name is cut at its last dot, so
// "/out/my.report.html" gives "/out/my.report_html" and the base name "my.report". A relative path
// is resolved against the current directory. baseName may be null.
QString VReportUtils::HtmlFolderOf(const QString& outputPath, QString* baseName) {
  const QFileInfo info(outputPath);
  if (baseName) *baseName = info.completeBaseName();
  return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("_html");
}

bool VReportUtils::IsCompletePath(const QString& path) {
  const QFileInfo info(path);
  // "/out/report" fails for want of an extension and "/out/.html" for want of a name. The file
  // itself need not exist.
  return info.isAbsolute() && !info.completeBaseName().isEmpty() && !info.suffix().isEmpty();
}

// The extension is expected with its dot, which QFileInfo::suffix leaves out. ".HTML" passes;
// "html" and ".htm" do not.
bool VReportUtils::HasHtmlExtension(const QString& extension) {
  return extension.compare(QStringLiteral(".html"), Qt::CaseInsensitive) == 0;
}

// Opens the file to test the access rights and closes it again when f goes out of scope. isFile
// rules out directories. The answer holds only for the moment of the call.
bool VReportUtils::IsReadableFile(const QString& path) {
  QFile f(path);
  return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly);
}
