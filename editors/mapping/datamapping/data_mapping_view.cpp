#include "editors/mapping/datamapping/data_mapping_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/change_set.h"
#include "core/object/command_item.h"
#include "core/object/menu.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/framework/list_columns.h"
#include "dialogs/portcreation/create_port_prototypes_dialog.h"
#include "dialogs/portcreation/port_creation_command.h"
#include "dialogs/portcreation/port_creation_strings.h"
#include "editors/mapping/datamapping/ecu_mapping_dialogs.h"
#include "editors/mapping/datamapping/auto_data_mapping.h"
#include "editors/mapping/datamapping/data_mapping_controller.h"
#include "editors/mapping/datamapping/data_mapping_strings.h"
#include "platform/com/comerror.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/model_service.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "util/gui/shared_fonts_images.h"
#include "util/app_message_box.h"
#include "util/format.h"
#include "util/message_box_codes.h"
#include "util/output_messages.h"
#include "util/output_window.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;
namespace dm = data_mapping_text;

namespace {

// Row icons of the shared image list.
constexpr int kDmvImageSignal = 14, kDmvImageSignalGroup = 15, kDmvImageMarkedSignal = 134, kDmvImageMarkedGroup = 135;
constexpr int kDmvImageElement = 35, kDmvImageCompositeElement = 34;

QString DmvNameOrDash(IElement* e) {
  QString n;
  if (!e || FAILED(e->GetShortName(&n)) || n.isEmpty()) return QStringLiteral("-");
  return n;
}
bool DmvEntrySameKey(IElement* a, IElement* b) {
  if (!a || !b) return a == b;
  QString x, y;
  a->GetKey(&x);
  b->GetKey(&y);
  return x == y;
}
int DmvKindOf(IElement* e) {
  int k = -1;
  if (e) e->GetModelTypeId(&k);
  return k;
}
int DmvCountOf(IObjectList* list) {
  int n = 0;
  if (list) list->GetCount(&n);
  return n;
}
ComPtr<IUnknown> DmvItemOf(IObjectList* list, int position) {
  ComPtr<IUnknown> item;
  if (list) list->GetItem(position, &item);
  return item;
}
template <class T>
ComPtr<T> DmvAs(IUnknown* p) {
  return ComPtr<IUnknown>(p).As<T>();
}
// The rows as "Adapt Data Element to match Signal" takes them.
std::vector<AdaptDataElementRow> DmvAdaptRows(const std::vector<VECUDataMappingRowRecord>& records) {
  std::vector<AdaptDataElementRow> rows;
  for (const VECUDataMappingRowRecord& r : records) rows.push_back({r.portElementEntry, r.signalEntry});
  return rows;
}

ComPtr<IObjectList> DmvMappedOf(ISignalEntry* s) {
  ComPtr<IObjectList> l;
  if (s) s->GetMappedPortEntries(&l);
  return l;
}
ComPtr<IObjectList> DmvSubEntriesOf(IRowEntry* e) {
  ComPtr<IObjectList> l;
  if (ComPtr<IDataElementEntry> d = DmvAs<IDataElementEntry>(e)) d->GetSubEntries(&l);
  else if (ComPtr<ISignalEntry> s = DmvAs<ISignalEntry>(e)) s->GetSubEntries(&l);
  return l;
}
int DmvConnectionCount(ISignalEntry* s) {
  int n = 0;
  if (s) s->GetConnectionCount(&n);
  return n;
}
ComPtr<IElement> DmvSignalOf(ISignalEntry* s) {
  ComPtr<IElement> e;
  if (s) s->GetSignal(&e);
  return e;
}
// The name of the one message of a connection, "<multiple>" for more, empty for none.
QString DmvMessageText(ICollection* messages, const QString& multiple) {
  int n = 0;
  if (messages) messages->GetCount(&n);
  if (n > 1) return multiple;
  if (n == 1) {
    ComPtr<IElement> m;
    messages->GetItem(1, &m);
    return m ? DmvNameOrDash(m.Get()) : QString();
  }
  return {};
}
QString DmvNetworkText(IElement* network) {
  if (!network) return QStringLiteral("-");
  ComPtr<IServiceModelAccess> access;
  ComPtr<IModelServiceAPI> service;
  GetModelServiceOf(network, &service);
  if (service) service->GetModelAccess(&access);
  if (!access) mr::com::ThrowIfFailed(E_POINTER);
  QString text;
  mr::com::ThrowIfFailed(access->GetDisplayText(network, &text));
  return text.isEmpty() ? QStringLiteral("-") : text;
}
// "Yes" when an I-signal of the signal is transformed, "No" when none is, "-" without I-signals.
QString DmvTransformedText(IElement* signal) {
  if (!signal) return QStringLiteral("-");
  ComPtr<ICollection> carriers;
  int n = 0;
  if (FAILED(signal->GetReferrersOfKind(kind::kMappedSignal, &carriers)) || !carriers ||
      FAILED(carriers->GetCount(&n)) || n == 0)
    return QStringLiteral("-");
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> c;
    QVariant on;
    if (SUCCEEDED(carriers->GetItem(i, &c)) && c && SUCCEEDED(c->GetProperty(Prop::Transformed, &on)) && on.toBool())
      return QStringLiteral("Yes");
  }
  return QStringLiteral("No");
}
// The element text of an entry: the data element's name, a part's path below it ("Data.Status",
// "Speed[3]"), the operation's name; "-" for a trigger (its row names it itself).
QString DmvElementInstanceText(IPortElementEntry* p) {
  if (!p) return QStringLiteral("-");
  ComPtr<IElement> element;
  p->GetElement(&element);
  if (ComPtr<IDataElementEntry> v = DmvAs<IDataElementEntry>(p)) {
    int index = -1;
    v->GetArrayIndex(&index);
    const int k = DmvKindOf(element.Get());
    const bool record = k == kind::kApplicationRecordElement || k == kind::kImplementationRecordElement ||
                        k == kind::kSubRecordElement;
    if (!record && index < 0) return DmvNameOrDash(element.Get());
    ComPtr<IPortElementEntry> parent;
    v->GetParentEntry(&parent);
    if (!parent) return QStringLiteral("-");
    const QString pt = DmvElementInstanceText(parent.Get());
    return record ? pt + u'.' + DmvNameOrDash(element.Get()) : QStringLiteral("%1[%2]").arg(pt).arg(index);
  }
  if (DmvAs<IOperationEntry>(p)) return DmvNameOrDash(element.Get());
  return QStringLiteral("-");
}

// Only the "Show In..." submenu: the item builds it and sends the chosen entry.
class VDmvShowInItem final : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu*) override { return true; }
};

}  // namespace

VECUDataMappingView::VECUDataMappingView(QWidget* parent) : VMappingListView(parent) {
  setObjectName(QStringLiteral("VECUDataMappingView"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The toolbar in the narrow strip left of the list: the signal view mode, then the port
  // element view mode.
  auto* strip = new QVBoxLayout;
  strip->setContentsMargins(2, 2, 2, 2);
  auto button = [&](int command, const char* icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::number(command));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(LoadResourceString(command));
    connect(b, &QToolButton::clicked, this, [this, command] { OnMappingCommand(command); });
    strip->addWidget(b);
    return b;
  };
  const QList<QIcon>& images = GetSharedImageLists().main;
  signalButton_ = button(dm::kSignalViewMode, "");
  portButton_ = button(dm::kPortElementViewMode, "");
  if (images.size() > kDmvImageElement) {
    signalButton_->setIcon(images[kDmvImageSignal]);
    portButton_->setIcon(images[kDmvImageElement]);
  }
  strip->addStretch();
  layout->addLayout(strip);
  layout->addWidget(MakeList(QStringLiteral("16270")), 1);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // The column as shown: the element's side opens its sheet, the signal's side the signal's.
    const int c = index.column();
    if (list_->GetFirstSelectedRow() < 0) return;
    if (c >= 6) OnMappingCommand(dm::kProperties);
    else if (mode_ == kPortElementMode) OnMappingCommand(c > 2 ? dm::kSignalProperties : dm::kPortElementProperties);
    else OnMappingCommand(c < 4 ? dm::kSignalProperties : dm::kPortElementProperties);
  });
}

VECUDataMappingView::~VECUDataMappingView() {
  if (registered_) VECUDataMappingEditorController::Instance().UnregisterView(this);
}

QToolButton* VECUDataMappingView::ModeButton(int command) const {
  return command == dm::kSignalViewMode ? signalButton_ : command == dm::kPortElementViewMode ? portButton_ : nullptr;
}

void VECUDataMappingView::DoInitialUpdate() {
  VEditorView::DoInitialUpdate();
  VECUDataMappingEditorController::Instance().RegisterView(this);
  registered_ = true;
  mode_ = kPortElementMode;
  Refresh(nullptr, 0, nullptr);
  if (!CheckEvaluatedVariantSet()) readOnly_ = true;
}

bool VECUDataMappingView::CheckEvaluatedVariantSet() {
  const ComPtr<IElement> project = GetProject();
  if (!project) return false;
  const ComPtr<IElement> set = ProjectEvaluatedVariantSet(project.Get());
  if (!set || RunConsistencyCheck(set.Get(), false)) return true;
  for (int number = kCheckVariantSetFirst; number <= kCheckVariantSetLast; ++number) {
    ComPtr<ICheckMessageList> messages;
    int count = 0;
    if (GetCheckInfoMessagesById(number, &messages) && messages && SUCCEEDED(messages->GetCount(&count)) && count > 0) {
      AppMessageBox(LoadResourceString(dm::kInconsistentVariantSet), MB_OK | MB_ICONERROR);
      return false;
    }
  }
  return true;
}

void VECUDataMappingView::SetViewMode(int mode) {
  if (mode == mode_ || (mode != kSignalMode && mode != kPortElementMode)) return;
  mode_ = mode;
  Refresh(nullptr, 0, nullptr);
}

bool VECUDataMappingView::CreatePortPrototypes(const QVariantMap& settings, QStringList* report) {
  SelectAllRows();
  if (mode_ != kSignalMode) return false;
  const ComPtr<IElement> project = GetProject();
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  if (!project || readOnly_ || (project->GetReadOnly(&readOnly), readOnly == VARIANT_TRUE)) return false;
  std::vector<ComPtr<ISignalEntry>> rows;
  for (const VECUDataMappingRowRecord& r : SelectedRecords()) {
    // A row without a signal stops the creation before anything is made.
    if (!r.signalEntry || !DmvSignalOf(r.signalEntry.Get())) return false;
    rows.push_back(r.signalEntry);
  }
  if (rows.empty()) return false;
  return CreatePortPrototypesFromSettings(project.Get(), rows, settings, report);
}

bool VECUDataMappingView::TransformedColumn() const {
  ComPtr<IModel> model = GetDataManager()->GetModel();
  QString on;
  return model && SUCCEEDED(model->ReadSetting(kSectionMisc, kOptEnableDataTransformation, &on)) &&
         on.trimmed() == QLatin1String("1");
}

QStringList VECUDataMappingView::Columns() const {
  const bool transformed = TransformedColumn();
  if (mode_ == kPortElementMode)
    return {LoadResourceString(transformed ? dm::kPortColumnsTransformed : dm::kPortColumns)};
  return {LoadResourceString(transformed ? dm::kSignalColumnsTransformed : dm::kSignalColumns)};
}

QString VECUDataMappingView::DirectionText(int kind) const {
  if (mode_ == kSignalMode)
    switch (kind) {
      case kEntryTransmit: return LoadResourceString(dm::kTxSignal);
      case kEntryReceive: return LoadResourceString(dm::kRxSignal);
      case kEntryBoth: return LoadResourceString(dm::kTxRxSignal);
      default: return QStringLiteral("-");
    }
  switch (kind) {
    case kEntryTransmit: return LoadResourceString(dm::kTx);
    case kEntryReceive: return LoadResourceString(dm::kRx);
    case kEntryBoth: return LoadResourceString(dm::kTxRx);
    default: return QStringLiteral("-");
  }
}

bool VECUDataMappingView::IsRowRed(int row) const {
  const VECUDataMappingRowRecord r = GetRowRecordAt(row);
  if (!r.signalEntry && !r.portElementEntry) return true;
  return r.state == kGradeIncompatible || r.state == kGradeDeviating;
}

// cells: in port element view mode element, port, direction, network, message, transformed,
// network signal, predefined variants; in signal view mode network signal, transformed, message,
// network, direction, port, element, predefined variants (transformed left out while its column
// is not shown).
void VECUDataMappingView::WriteRow(const VECUDataMappingRowRecord& record, const QStringList& cells, int image) {
  const bool transformed = TransformedColumn();
  QStringList shown;
  for (int i = 0; i < cells.size(); ++i) {
    const bool isTransformed = (mode_ == kPortElementMode && i == 5) || (mode_ == kSignalMode && i == 1);
    if (!isTransformed || transformed) shown << cells[i];
  }
  if (collected_) {
    collected_->push_back({record, shown, image});
    return;
  }
  const int key = list_->GetItemCount();
  const int row = list_->InsertOrSetItem(key, 0, shown.value(0), false, image);
  for (int column = 1; column < shown.size(); ++column) list_->InsertOrSetItem(row, column, shown[column]);
  list_->SetItemData(row, key);
  rows_[key] = record;
}

void VECUDataMappingView::ResolveEntries(IRowEntry* entry, ComPtr<IPortElementEntry>* p, ComPtr<ISignalEntry>* s,
                                         int* state) {
  *p = nullptr;
  *s = nullptr;
  *state = kGradeCompatible;
  const ComPtr<IElement> project = GetProject();
  if (!project) return;
  VECUDataMappingEditorController& c = VECUDataMappingEditorController::Instance();
  if (mode_ == kPortElementMode) {
    *p = DmvAs<IPortElementEntry>(entry);
    if (!*p) return;
    (*p)->GetMappedSignalEntry(s);
    if (DmvAs<ITriggerEntry>(entry)) return;
    c.GetEntryState(project.Get(), entry, state);
    if (*state == kGradeCompatible && *s) c.GetEntryState(project.Get(), s->Get(), state);
    return;
  }
  *s = DmvAs<ISignalEntry>(entry);
  if (!*s) return;
  if (ComPtr<IObjectList> mapped = DmvMappedOf(s->Get()); DmvCountOf(mapped.Get()) > 0)
    *p = DmvAs<IPortElementEntry>(DmvItemOf(mapped.Get(), 1).Get());
  c.GetEntryState(project.Get(), entry, state);
  if (*state == kGradeCompatible && *p) c.GetEntryState(project.Get(), p->Get(), state);
}

void VECUDataMappingView::ConnectionTexts(ISignalEntry* s, int index, int mask, QString* networkSignal,
                                          QString* network, QString* message, QString* transformed) const {
  const QString multiple = LoadResourceString(dm::kMultiple);
  *networkSignal = *network = *message = QStringLiteral("-");
  *transformed = DmvTransformedText(DmvSignalOf(s).Get());
  // The group's name goes in front of a member's network signal.
  QString group;
  ComPtr<ISignalEntry> parent;
  if (s && SUCCEEDED(s->GetParentEntry(&parent)) && parent) group = DmvNameOrDash(DmvSignalOf(parent.Get()).Get());
  const auto withGroup = [&](const QString& name) {
    if (name.isEmpty()) return group.isEmpty() || group == u'-' ? QStringLiteral("-") : group + QStringLiteral(".[?]");
    return group.isEmpty() ? name : group + u'.' + name;
  };
  const int n = DmvConnectionCount(s);
  if (n < index || n == 0) return;
  if (n == 1 || index != -1) {
    ComPtr<IElement> ns, net;
    ComPtr<ICollection> messages;
    int bits = 0;
    s->GetConnection(index == -1 ? 1 : index, &ns, &messages, &net, &bits);
    // A connection whose direction the ECU's ports do not say serves either direction.
    if (bits && !(bits & mask)) return;
    *networkSignal = withGroup(ns ? DmvNameOrDash(ns.Get()) : QString());
    if (const QString m = DmvMessageText(messages.Get(), multiple); !m.isEmpty()) *message = m;
    *network = DmvNetworkText(net.Get());
    return;
  }
  // Several connections: combine those in the direction; differing values give "<multiple>".
  QString names, messagesText;
  ComPtr<IElement> firstNetwork;
  bool networksDiffer = false, any = false;
  const auto combine = [&](QString& into, const QString& value) {
    if (value.isEmpty()) return;
    if (into.isEmpty()) into = value;
    else if (QString::compare(into, value, Qt::CaseInsensitive) != 0) into = multiple;
  };
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> ns, net;
    ComPtr<ICollection> messages;
    int bits = 0;
    s->GetConnection(i, &ns, &messages, &net, &bits);
    if (bits && !(bits & mask)) continue;
    if (!any) firstNetwork = net;
    else if (!DmvEntrySameKey(firstNetwork.Get(), net.Get())) networksDiffer = true;
    any = true;
    combine(messagesText, DmvMessageText(messages.Get(), multiple));
    if (ns) combine(names, DmvNameOrDash(ns.Get()));
  }
  if (!any) return;
  *network = networksDiffer ? multiple : DmvNetworkText(firstNetwork.Get());
  *networkSignal = withGroup(names);
  if (!messagesText.isEmpty()) *message = messagesText;
}

void VECUDataMappingView::AddEntryRows(IRowEntry* entry) {
  ComPtr<IPortElementEntry> p;
  ComPtr<ISignalEntry> s;
  int state = kGradeCompatible;
  ResolveEntries(entry, &p, &s, &state);
  if (!p && !s) return;
  const QString multiple = LoadResourceString(dm::kMultiple);
  ComPtr<IElement> component, port, element;
  bool composite = false;
  int direction = 0;
  if (p) {
    p->GetComponentPrototype(&component);
    p->GetPort(&port);
    p->GetElement(&element);
  }
  if (mode_ == kPortElementMode) {
    VARIANT_BOOL c = VARIANT_FALSE;
    p->GetComposite(&c);
    composite = c == VARIANT_TRUE;
    p->GetDirectionKind(&direction);
  } else {
    VARIANT_BOOL g = VARIANT_FALSE;
    s->GetIsGroup(&g);
    composite = g == VARIANT_TRUE;
    s->GetDirectionKind(&direction);
  }
  QString directionText = DirectionText(direction);
  if (ComPtr<IOperationEntry> o = DmvAs<IOperationEntry>(p.Get()); o && mode_ == kPortElementMode) {
    QVariant d;
    int side = 1;
    o->GetSide(&side);
    const bool client = port && SUCCEEDED(port->GetProperty(Prop::Direction, &d)) && d.toInt() == 1;
    directionText = QStringLiteral("%1 %2").arg(client ? QStringLiteral("Client") : QStringLiteral("Server"),
                                                side ? QStringLiteral("Call") : QStringLiteral("Return"));
  }
  const ComPtr<IElement> signal = DmvSignalOf(s.Get());
  const QString groupName = signal ? DmvNameOrDash(signal.Get()) : QStringLiteral("-");
  const QString transformedText = signal ? DmvTransformedText(signal.Get()) : QStringLiteral("-");
  QString componentText = DmvNameOrDash(component.Get()), portText = DmvNameOrDash(port.Get()),
          elementText = DmvNameOrDash(element.Get());
  const auto portCell = [&] {
    return componentText != u'-' && portText != multiple ? componentText + u'.' + portText : portText;
  };
  VECUDataMappingRowRecord record;
  record.state = state;
  if (mode_ == kPortElementMode) {
    record.portElementEntry = p;
    if (!s) {
      if (!element) return;
      WriteRow(record,
               {elementText, portCell(), directionText, QStringLiteral("-"), QStringLiteral("-"), QString(),
                QStringLiteral("-"), QString()},
               composite ? kDmvImageCompositeElement : kDmvImageElement);
      AddSubRows(entry, elementText, QStringLiteral("-"), -1, QStringLiteral("-"), QStringLiteral("-"));
      return;
    }
    const int n = DmvConnectionCount(s.Get());
    record.connection = n == 1 ? 1 : -1;
    QString ns, net, message, transformed;
    if (n > 0) ConnectionTexts(s.Get(), record.connection, direction, &ns, &net, &message, &transformed);
    else ns = net = message = QStringLiteral("-"), transformed = transformedText;
    // A composite element mapped as a whole shows its signal or group by name.
    WriteRow(record,
             {elementText, portCell(), directionText, net, message, transformed, composite ? groupName : (n ? ns : groupName),
              DataMappingPredefinedVariantsText(p.Get())},
             composite ? kDmvImageCompositeElement : kDmvImageElement);
    AddSubRows(entry, elementText, groupName, record.connection, net, message);
    return;
  }
  // Signal view mode: one row per connection of the signal (a signal that travels nowhere yet
  // has one row of its own).
  record.signalEntry = s;
  int marker = 0;
  s->GetMarker(&marker);
  const int image = composite ? (marker ? kDmvImageMarkedGroup : kDmvImageSignalGroup) : (marker ? kDmvImageMarkedSignal : kDmvImageSignal);
  const int mappedCount = DmvCountOf(DmvMappedOf(s.Get()).Get());
  QString variants = QStringLiteral("-");
  if (mappedCount > 1) {
    portText = elementText = variants = multiple;
    componentText = QStringLiteral("-");
  } else if (p) {
    variants = DataMappingPredefinedVariantsText(p.Get());
    elementText = DmvElementInstanceText(p.Get());
    if (elementText == u'-') elementText = DmvNameOrDash(element.Get());
  } else {
    portText = elementText = QStringLiteral("-");
  }
  const int n = DmvConnectionCount(s.Get());
  if (n == 0 || direction == kEntryBoth) {
    QString ns = QStringLiteral("-"), net = QStringLiteral("-"), message = QStringLiteral("-"), transformed = transformedText;
    if (n > 0) ConnectionTexts(s.Get(), n < 2 ? 1 : -1, kEntryBoth, &ns, &net, &message, &transformed);
    record.connection = n > 0 ? 1 : -1;
    WriteRow(record,
             {composite ? groupName : (n ? ns : groupName), transformed, message, net, directionText, portCell(),
              elementText, variants},
             image);
    AddSubRows(entry, elementText, groupName, record.connection, net, message);
    return;
  }
  for (int i = 1; i <= n; ++i) {
    QString ns, net, message, transformed;
    ConnectionTexts(s.Get(), i, kEntryBoth, &ns, &net, &message, &transformed);
    record.connection = i;
    WriteRow(record,
             {composite ? groupName : ns, transformedText, message, net, directionText, portCell(), elementText, variants},
             image);
    AddSubRows(entry, elementText, groupName, i, net, message);
  }
}

void VECUDataMappingView::AddSubRows(IRowEntry* entry, const QString& parentElement, const QString& parentSignal,
                                     int connection, const QString& parentNetwork, const QString& parentMessage) {
  const ComPtr<IObjectList> parts = DmvSubEntriesOf(entry);
  const QString multiple = LoadResourceString(dm::kMultiple);
  for (int i = 1; i <= DmvCountOf(parts.Get()); ++i) {
    const ComPtr<IRowEntry> part = DmvAs<IRowEntry>(DmvItemOf(parts.Get(), i).Get());
    ComPtr<IPortElementEntry> p;
    ComPtr<ISignalEntry> s;
    int state = kGradeCompatible;
    ResolveEntries(part.Get(), &p, &s, &state);
    if (!p && !s) return;
    ComPtr<IElement> component, port;
    int direction = 0, index = -1;
    QString elementText = QStringLiteral("-");
    if (p) {
      p->GetComponentPrototype(&component);
      p->GetPort(&port);
      elementText = DmvElementInstanceText(p.Get());
      if (ComPtr<IDataElementEntry> v = DmvAs<IDataElementEntry>(p.Get())) v->GetArrayIndex(&index);
    }
    if (mode_ == kPortElementMode) p->GetDirectionKind(&direction);
    else if (s) s->GetDirectionKind(&direction);
    if (elementText == u'-' && parentElement != u'-')
      elementText = index >= 0 ? QStringLiteral("%1[%2]").arg(parentElement).arg(index) : parentElement + QStringLiteral("[?]");
    QString componentText = DmvNameOrDash(component.Get()), portText = DmvNameOrDash(port.Get());
    VECUDataMappingRowRecord record;
    record.state = state;
    record.connection = connection;
    if (mode_ == kPortElementMode) {
      record.portElementEntry = p;
      QString ns = QStringLiteral("-"), net = parentNetwork, message = parentMessage, transformed;
      if (s && DmvConnectionCount(s.Get()) > 0) ConnectionTexts(s.Get(), -1, direction, &ns, &net, &message, &transformed);
      else if (s) ns = DmvNameOrDash(DmvSignalOf(s.Get()).Get());
      else if (parentSignal != u'-') ns = index >= 0 ? QStringLiteral("%1[%2]").arg(parentSignal).arg(index)
                                                        : parentSignal + QStringLiteral(".[?]");
      const QString portCell = componentText != u'-' ? componentText + u'.' + portText : portText;
      WriteRow(record, {elementText, portCell, DirectionText(direction), net, message, transformed, ns, QString()},
               kDmvImageElement);
      AddSubRows(part.Get(), elementText, ns, connection, net, message);
      continue;
    }
    if (!s) continue;
    record.signalEntry = s;
    if (DmvCountOf(DmvMappedOf(s.Get()).Get()) > 1) portText = elementText = multiple, componentText = QStringLiteral("-");
    QString ns = DmvNameOrDash(DmvSignalOf(s.Get()).Get()), net = parentNetwork, message = parentMessage, transformed;
    if (DmvConnectionCount(s.Get()) > 0) ConnectionTexts(s.Get(), -1, kEntryBoth, &ns, &net, &message, &transformed);
    else ns = parentSignal + u'.' + ns;
    const QString portCell = componentText != u'-' && portText != multiple ? componentText + u'.' + portText : portText;
    WriteRow(record, {ns, transformed, message, net, DirectionText(direction), portCell, elementText, QString()},
             kDmvImageSignal);
  }
}

bool VECUDataMappingView::AddAllRows(IElement* project) {
  bool complete = true;
  try {
    VWspReadAccess read;
    ComPtr<IObjectList> ports, signalEntries;
    VECUDataMappingEditorController& c = VECUDataMappingEditorController::Instance();
    if (!c.GetMappedElements(project, &ports, &signalEntries)) return false;
    IObjectList* list = mode_ == kPortElementMode ? ports.Get() : signalEntries.Get();
    for (int i = 1; i <= DmvCountOf(list); ++i)
      if (ComPtr<IRowEntry> e = DmvAs<IRowEntry>(DmvItemOf(list, i).Get())) {
        try {
          AddEntryRows(e.Get());
        } catch (const mr::com::ComError& error) {
          ReportComError(error);
          complete = false;
        }
      }
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    complete = false;
  }
  return complete;
}

void VECUDataMappingView::Refresh(QWidget*, int, QObject*) {
  filling_ = true;
  rows_.clear();
  list_->DeleteAllItems();
  // The columns of the mode; the widths of the first six columns stay per mode, from the
  // mode's second display on.
  SaveColumnWidths(shownMode_);
  shownMode_ = mode_;
  SetListColumns(list_, Columns().value(0));
  RestoreColumnWidths(mode_);
  if (mode_ == kSignalMode || mode_ == kPortElementMode) widthsRecorded_[size_t(mode_)] = true;
  signalButton_->setChecked(mode_ == kSignalMode);
  portButton_->setChecked(mode_ == kPortElementMode);
  const ComPtr<IElement> project = GetProject();
  if (!project) {
    filling_ = false;
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool complete = AddAllRows(project.Get());
  // A list that lacks rows is not passed off as current: its states stay to be rated and the
  // view rebuilds when it is shown next.
  if (complete) VECUDataMappingEditorController::Instance().MarkStatesCurrent(project.Get());
  QApplication::restoreOverrideCursor();
  SetUpToDate(complete);
  filling_ = false;
}

namespace {
// What a row stands for, by the model's keys: the port element (prototype, port, element, side,
// position and its whole), or the signal (and its group) with the connection the row shows (a
// signal has a row per connection).
QString DmvRowIdentity(const VECUDataMappingRowRecord& r) {
  QString id = r.portElementEntry ? QString() : QString::number(r.connection);
  const auto key = [](IElement* e) {
    QString k;
    if (e) e->GetKey(&k);
    return k;
  };
  for (ComPtr<IPortElementEntry> p = r.portElementEntry; p;) {
    ComPtr<IElement> proto, port, element;
    p->GetComponentPrototype(&proto);
    p->GetPort(&port);
    p->GetElement(&element);
    int side = -1, index = -1;
    if (ComPtr<IOperationEntry> o = p.As<IOperationEntry>()) o->GetSide(&side);
    ComPtr<IPortElementEntry> parent;
    if (ComPtr<IDataElementEntry> d = p.As<IDataElementEntry>()) {
      d->GetArrayIndex(&index);
      d->GetParentEntry(&parent);
    }
    id += QStringLiteral("|%1|%2|%3|%4|%5").arg(key(proto.Get()), key(port.Get()), key(element.Get())).arg(side).arg(index);
    p = parent;
  }
  for (ComPtr<ISignalEntry> s = r.signalEntry; s;) {
    id += u'#' + key(DmvSignalOf(s.Get()).Get());
    ComPtr<ISignalEntry> parent;
    s->GetParentEntry(&parent);
    s = parent;
  }
  return id;
}
}  // namespace

void VECUDataMappingView::UpdateRows() {
  const ComPtr<IElement> project = GetProject();
  if (!project || shownMode_ != mode_) {
    Refresh(nullptr, 0, nullptr);
    return;
  }
  // The rows as a rebuild would write them; while each row still stands for what it stood for,
  // only the cells that changed are written again (the selection, the order and the scroll
  // position stay), else the list is built anew.
  std::vector<PendingRow> pending;
  collected_ = &pending;
  const bool complete = AddAllRows(project.Get());
  collected_ = nullptr;
  bool same = complete && pending.size() == rows_.size();
  for (std::size_t k = 0; same && k < pending.size(); ++k) {
    auto it = rows_.find(int(k));
    same = it != rows_.end() && pending[k].cells.size() == list_->GetColumnCount() &&
           DmvRowIdentity(it->second) == DmvRowIdentity(pending[k].record);
  }
  if (!same) {
    Refresh(nullptr, 0, nullptr);
    return;
  }
  filling_ = true;
  rewritten_ = 0;
  for (std::size_t k = 0; k < pending.size(); ++k) {
    const int key = int(k);
    rows_[key] = pending[k].record;
    const QList<int> found = list_->Model()->FindRowsByParam(key);
    if (found.isEmpty()) continue;
    const int row = found.front();
    bool changed = false;
    for (int column = 0; column < pending[k].cells.size(); ++column) {
      if (list_->GetItemText(row, column) == pending[k].cells[column]) continue;
      changed = true;
      if (column == 0) list_->SetItemTextAndImage(row, 0, pending[k].cells[0], false, pending[k].image);
      else list_->InsertOrSetItem(row, column, pending[k].cells[column]);
    }
    if (changed) ++rewritten_;
  }
  filling_ = false;
  list_->viewport()->update();
  VECUDataMappingEditorController& c = VECUDataMappingEditorController::Instance();
  c.MarkEntriesCurrent(project.Get());
  c.MarkStatesCurrent(project.Get());
  SetUpToDate(true);
}

void VECUDataMappingView::UpdateRowStates() {
  const ComPtr<IElement> project = GetProject();
  if (!project) return;
  VECUDataMappingEditorController& c = VECUDataMappingEditorController::Instance();
  for (auto& [key, r] : rows_) {
    if (r.signalEntry) {
      c.GetEntryState(project.Get(), r.signalEntry.Get(), &r.state);
      if (r.state == kGradeCompatible)
        if (ComPtr<IObjectList> mapped = DmvMappedOf(r.signalEntry.Get()); DmvCountOf(mapped.Get()) > 0)
          c.GetEntryState(project.Get(), DmvItemOf(mapped.Get(), 1).Get(), &r.state);
    } else if (r.portElementEntry) {
      c.GetEntryState(project.Get(), r.portElementEntry.Get(), &r.state);
      ComPtr<ISignalEntry> s;
      if (r.state == kGradeCompatible && SUCCEEDED(r.portElementEntry->GetMappedSignalEntry(&s)) && s)
        c.GetEntryState(project.Get(), s.Get(), &r.state);
    }
  }
  c.MarkStatesCurrent(project.Get());
  list_->viewport()->update();
}

std::vector<VECUDataMappingRowRecord> VECUDataMappingView::SelectedRecords() const {
  std::vector<VECUDataMappingRowRecord> out;
  for (int row : list_->GetSelectedRows()) out.push_back(GetRowRecordAt(row));
  return out;
}

void VECUDataMappingView::SelectAllRows() { list_->SelectAll(); }

void VECUDataMappingView::OnSelectionChanged() {
  if (filling_) return;
  const VECUDataMappingRowRecord r = GetRowRecordAt(list_->GetFirstSelectedRow());
  ComPtr<IElement> element, network;
  if (mode_ == kPortElementMode && r.portElementEntry) {
    // A part stands for the data element it belongs to.
    ComPtr<IPortElementEntry> whole = r.portElementEntry;
    if (ComPtr<IDataElementEntry> d = r.portElementEntry.As<IDataElementEntry>()) {
      ComPtr<IRowEntry> owner;
      d->GetOwningEntry(&owner);
      if (owner) whole = owner.As<IPortElementEntry>();
    }
    if (whole) whole->GetElement(&element);
  } else if (mode_ == kSignalMode && r.signalEntry && DmvConnectionCount(r.signalEntry.Get()) > 0) {
    r.signalEntry->GetConnection(1, &element, nullptr, &network, nullptr);
  }
  if (element) BroadcastSelection({element.Get(), network.Get()}, false);
}

ComPtr<IElement> VECUDataMappingView::ShownElement(int row, int type) const {
  const VECUDataMappingRowRecord r = GetRowRecordAt(row);
  ComPtr<IPortElementEntry> p = r.portElementEntry;
  if (!p && r.signalEntry)
    if (ComPtr<IObjectList> mapped = DmvMappedOf(r.signalEntry.Get()); DmvCountOf(mapped.Get()) > 0)
      p = DmvAs<IPortElementEntry>(DmvItemOf(mapped.Get(), 1).Get());
  ComPtr<IElement> shown;
  if (!p) return shown;
  if (type == kind::kPortPrototype) p->GetPort(&shown);
  else if (type == kind::kDataElement || type == kind::kOperation || type == kind::kTrigger) p->GetElement(&shown);
  return shown;
}

void VECUDataMappingView::SelectRowByName(const VSmartPtr<VDataItem>& item) {
  if (!item) return;
  const QString name = item->GetName(true);
  list_->clearSelection();
  // The Network Signal column in signal view mode, the port's in port element view mode.
  const bool signal = item->GetTypeId() != kind::kPortPrototype;
  int column = 0;
  if (mode_ == kSignalMode) column = signal ? 0 : (TransformedColumn() ? 5 : 4);
  else column = signal ? (TransformedColumn() ? 6 : 5) : 1;
  for (int row = 0; row < list_->GetItemCount(); ++row) {
    QString cell = list_->GetItemText(row, column);
    if (!signal) cell = cell.section(u'.', -1);
    if (cell == name) {
      SelectListRow(row);
      return;
    }
  }
}

bool VECUDataMappingView::IsCommandEnabled(int id) {
  const ComPtr<IElement> project = GetProject();
  if (!project) return id == dm::kReportToClipboard && !list_->GetSelectedRows().isEmpty();
  VARIANT_BOOL ro = VARIANT_FALSE;
  project->GetReadOnly(&ro);
  const bool writable = ro != VARIANT_TRUE && !readOnly_;
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  switch (id) {
    case dm::kPortElementViewMode:
    case dm::kSignalViewMode:
      return true;
    case dm::kReportToClipboard:
      return !rows.empty();
    case dm::kCreateMapping:
      return writable && mode_ == kPortElementMode && rows.size() == 1 && rows.front().portElementEntry;
    case dm::kUnmap: {
      if (!writable || mode_ != kPortElementMode) return false;
      for (const auto& r : rows) {
        ComPtr<ISignalEntry> s;
        if (r.portElementEntry && SUCCEEDED(r.portElementEntry->GetMappedSignalEntry(&s)) && s) return true;
      }
      return false;
    }
    case dm::kUnmapSignalGroup: {
      // One element mapped onto a signal group.
      if (!writable || mode_ != kPortElementMode || rows.size() != 1 || !rows.front().portElementEntry) return false;
      ComPtr<ISignalEntry> s;
      rows.front().portElementEntry->GetMappedSignalEntry(&s);
      return DmvKindOf(DmvSignalOf(s.Get()).Get()) == kind::kSignalGroup;
    }
    case dm::kSelectRecordElement:
      return false;
    case port_creation_text::kCreatePortPrototypesCommand:
    case dm::kStartPortCreationAssistant:
      return writable && mode_ == kSignalMode && !rows.empty();
    case port_creation_text::kAdaptDataElementCommand:
      return writable && !rows.empty() && CanAdaptDataElements(project.Get(), DmvAdaptRows(rows));
    case dm::kSelectPortElement:
      return writable && mode_ == kSignalMode && rows.size() == 1 && rows.front().signalEntry;
    case dm::kUnmapDataElement: {
      if (!writable || mode_ != kSignalMode) return false;
      for (const auto& r : rows)
        if (r.signalEntry && DmvCountOf(DmvMappedOf(r.signalEntry.Get()).Get()) > 0) return true;
      return false;
    }
    case dm::kAutomap:
      return writable;
    case dm::kCreateComplexMapping: {
      // A whole record or array onto one signal.
      if (!writable || mode_ != kPortElementMode || rows.size() != 1) return false;
      ComPtr<IDataElementEntry> d = DmvAs<IDataElementEntry>(rows.front().portElementEntry.Get());
      ComPtr<IPortElementEntry> parent;
      VARIANT_BOOL composite = VARIANT_FALSE;
      if (!d || FAILED(d->GetParentEntry(&parent)) || parent) return false;
      rows.front().portElementEntry->GetComposite(&composite);
      return composite == VARIANT_TRUE;
    }
    case dm::kSelectGroupSignal: {
      // A record part whose whole is mapped onto a group takes one of the group's signals.
      if (!writable || mode_ != kPortElementMode || rows.size() != 1) return false;
      ComPtr<IDataElementEntry> d = DmvAs<IDataElementEntry>(rows.front().portElementEntry.Get());
      ComPtr<IPortElementEntry> parent;
      ComPtr<ISignalEntry> parentSignal;
      if (!d || FAILED(d->GetParentEntry(&parent)) || !parent) return false;
      parent->GetMappedSignalEntry(&parentSignal);
      return DmvKindOf(DmvSignalOf(parentSignal.Get()).Get()) == kind::kSignalGroup;
    }
    case dm::kResetArrayIndex:
      // Offered for a member of a group whose element is an array position; it removes that
      // position's mapping as "Unmap Data Element" does.
      return writable && FirstRowIsIndexedMember() && DmvCountOf(DmvMappedOf(rows.front().signalEntry.Get()).Get()) > 0;
    case dm::kMoreInfo:
      return bool(DmvSignalOf(FirstSignalEntry().Get()));
    case dm::kSignalProperties:
      if (mode_ == kPortElementMode) return rows.size() == 1 && DmvSignalOf(FirstSignalEntry().Get());
      return rows.size() <= 1 && DmvSignalOf(FirstSignalEntry().Get());
    case dm::kPortElementProperties: {
      ComPtr<IElement> port;
      if (ComPtr<IPortElementEntry> p = FirstPortElement()) p->GetPort(&port);
      return bool(port);
    }
    case dm::kProperties:
      return CanEditProperties();
    case dm::kOpenInEditor:
      return CanOpenInEditor();
    case dm::kPropagateAliveTimeout:
      return writable && CanPropagateAliveTimeout();
    default:
      return false;
  }
}

bool VECUDataMappingView::OnMappingCommand(int id) {
  if (!IsCommandEnabled(id)) {
    // The mode buttons show the mode, also when pressed on the current one.
    signalButton_->setChecked(mode_ == kSignalMode);
    portButton_->setChecked(mode_ == kPortElementMode);
    return false;
  }
  try {
    switch (id) {
      case dm::kPortElementViewMode:
      case dm::kSignalViewMode: {
        const QList<int> selected = list_->GetSelectedRows();
        SetViewMode(id == dm::kSignalViewMode ? kSignalMode : kPortElementMode);
        signalButton_->setChecked(mode_ == kSignalMode);
        portButton_->setChecked(mode_ == kPortElementMode);
        // The rows at the same positions stay selected.
        for (int row : selected)
          if (row < list_->GetItemCount())
            list_->selectionModel()->select(list_->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
      }
      case dm::kReportToClipboard:
        return list_->CopySelectionToClipboard();
      case dm::kCreateMapping:
        return CreateMapping();
      case dm::kUnmap:
      case dm::kUnmapSignalGroup:
        return UnmapSelection();
      case dm::kSelectPortElement:
      case dm::kSelectRecordElement:
        return SelectPortElement();
      case dm::kStartPortCreationAssistant:
        return StartPortCreationAssistant();
      case port_creation_text::kCreatePortPrototypesCommand: {
        std::vector<ComPtr<ISignalEntry>> signalRows;
        for (const VECUDataMappingRowRecord& r : SelectedRecords()) signalRows.push_back(r.signalEntry);
        return RunCreatePortPrototypesCommand(GetProject().Get(), signalRows, this);
      }
      case port_creation_text::kAdaptDataElementCommand:
        return RunAdaptDataElementsCommand(GetProject().Get(), DmvAdaptRows(SelectedRecords()));
      case dm::kUnmapDataElement:
      case dm::kResetArrayIndex:
        return UnmapSignals();
      case dm::kSelectGroupSignal:
        return CreateMapping();
      case dm::kCreateComplexMapping:
        return CreateMapping(true);
      case dm::kMoreInfo:
        return ShowMoreInfo();
      case dm::kSignalProperties:
        return EditSignalProperties();
      case dm::kPortElementProperties:
        return EditPortElementProperties();
      case dm::kProperties:
        return EditProperties();
      case dm::kOpenInEditor:
        return OpenInEditor();
      case dm::kPropagateAliveTimeout:
        return PropagateAliveTimeout();
      case dm::kAutomap:
        return AutomapElements();
      default:
        return false;
    }
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    return false;
  }
}

void VECUDataMappingView::AnnounceChange(const VSmartPtr<VDataItem>& item) {
  VSmartPtr<VECUDataMappingChangedNotifyMessage> message(new VECUDataMappingChangedNotifyMessage({}, {}));
  message->AddItem(item, true);
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message.Get()));
}

int VECUDataMappingView::AskAndAssignProtection(IPortElementEntry* entry, IElement* group, bool fromSignal,
                                                ComPtr<IElement>* assigned) {
  *assigned = nullptr;
  ComPtr<IDataElementEntry> d = DmvAs<IDataElementEntry>(entry);
  ComPtr<IPortElementEntry> parent;
  if (!d || DmvKindOf(group) != kind::kSignalGroup || (d->GetParentEntry(&parent), parent)) return IDNO;
  ComPtr<ICollection> protections;
  int n = 0;
  if (FAILED(group->GetReferrersOfKind(kind::kEndToEndConnection, &protections)) || !protections ||
      FAILED(protections->GetCount(&n)) || n < 1)
    return IDNO;
  ComPtr<IElement> protection;
  mr::com::ThrowIfFailed(protections->GetItem(1, &protection));
  if (!protection) return IDNO;
  int answer = IDNO;
  if (fromSignal) {
    ComPtr<IElement> named;
    protection->GetReference(Prop::ProtectedSignalGroup, &named);
    if (!named) mr::com::ThrowIfFailed(E_POINTER);
    answer = AppMessageBox(FormatText(LoadResourceString(dm::kProtectionFound), {DmvNameOrDash(named.Get())}),
                           MB_YESNOCANCEL | MB_ICONQUESTION, LoadResourceString(dm::kProtectionFoundCaption));
  } else {
    answer = AppMessageBox(LoadResourceString(dm::kAssignProtection), MB_YESNOCANCEL | MB_ICONQUESTION,
                           LoadResourceString(dm::kAssignProtectionCaption));
  }
  if (answer != IDYES) return answer == IDCANCEL ? IDCANCEL : IDNO;
  ComPtr<IElement> element, port, component;
  entry->GetElement(&element);
  entry->GetPort(&port);
  entry->GetComponentPrototype(&component);
  // The protection's instance reference needs all three; the element side hands the group over.
  if (!fromSignal) mr::com::ThrowIfFailed(protection->SetReference(Prop::ProtectedSignalGroup, nullptr));
  mr::com::ThrowIfFailed(protection->SetReference(Prop::AccessedElement, element.Get()));
  mr::com::ThrowIfFailed(protection->SetReference(Prop::AccessedPort, port.Get()));
  mr::com::ThrowIfFailed(protection->SetReference(Prop::ContextComponent, component.Get()));
  *assigned = protection;
  return IDYES;
}

void VECUDataMappingView::AnnounceProtection(IElement* protection) {
  if (!protection) return;
  VSmartPtr<VPropertyNotifyMessage> message(new VPropertyNotifyMessage(true));
  message->AddItem(GetDataManager()->CreateTypedDataItem(protection), true);
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message.Get()));
}

bool VECUDataMappingView::CreateMapping(bool complexMapping) {
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  const ComPtr<IElement> project = GetProject();
  if (rows.size() != 1 || !rows.front().portElementEntry || !project) return false;
  VSelectECUSignalDlg dialog(project, rows.front().portElementEntry, this, complexMapping);
  if (dialog.DoModal() != IDOK || !dialog.GetChosenSignal()) return true;
  ComPtr<IElementAccess> elements;
  GetElementAccessOfModel(project.Get(), &elements);
  ComPtr<IDataMappingEdit> edit = elements ? elements.As<IDataMappingEdit>() : ComPtr<IDataMappingEdit>();
  if (!edit) mr::com::ThrowIfFailed(E_POINTER);
  ComPtr<IElement> protection;
  const bool written = RunInChangeSet([&] {
    if (AskAndAssignProtection(rows.front().portElementEntry.Get(), dialog.GetChosenSignal().Get(), false,
                               &protection) == IDCANCEL)
      return false;
    mr::com::ThrowIfFailed(edit->MapEntry(rows.front().portElementEntry.Get(), dialog.GetChosenSignal().Get()));
    return true;
  });
  if (written) AnnounceProtection(protection.Get());
  if (written) AnnounceChange(GetDataManager()->CreateTypedDataItem(project.Get()));
  return true;
}

bool VECUDataMappingView::UnmapSelection() {
  const ComPtr<IElement> project = GetProject();
  if (!project) return false;
  ComPtr<IElementAccess> elements;
  GetElementAccessOfModel(project.Get(), &elements);
  ComPtr<IDataMappingEdit> edit = elements ? elements.As<IDataMappingEdit>() : ComPtr<IDataMappingEdit>();
  if (!edit) mr::com::ThrowIfFailed(E_POINTER);
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  // All or nothing: one change set for the whole selection.
  bool changed = false;
  const bool written = RunInChangeSet([&] {
    for (const auto& r : rows)
      if (r.portElementEntry) {
        const HRESULT hr = edit->UnmapEntry(r.portElementEntry.Get());
        mr::com::ThrowIfFailed(hr);
        changed = changed || hr == S_OK;
      }
    return true;
  });
  if (written && changed) AnnounceChange(GetDataManager()->CreateTypedDataItem(project.Get()));
  return true;
}

bool VECUDataMappingView::UnmapSignals() {
  const ComPtr<IElement> project = GetProject();
  if (!project) return false;
  ComPtr<IElementAccess> elements;
  GetElementAccessOfModel(project.Get(), &elements);
  ComPtr<IDataMappingEdit> edit = elements ? elements.As<IDataMappingEdit>() : ComPtr<IDataMappingEdit>();
  if (!edit) mr::com::ThrowIfFailed(E_POINTER);
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  bool changed = false;
  const bool written = RunInChangeSet([&] {
    std::set<IUnknown*> done;  // a signal mapped twice shows in two rows
    for (const auto& r : rows) {
      const ComPtr<IObjectList> mapped = DmvMappedOf(r.signalEntry.Get());
      for (int i = 1; i <= DmvCountOf(mapped.Get()); ++i) {
        const ComPtr<IUnknown> item = DmvItemOf(mapped.Get(), i);
        if (!done.insert(item.Get()).second) continue;
        const HRESULT hr = edit->UnmapEntry(DmvAs<IPortElementEntry>(item.Get()).Get());
        mr::com::ThrowIfFailed(hr);
        changed = changed || hr == S_OK;
      }
    }
    return true;
  });
  if (written && changed) AnnounceChange(GetDataManager()->CreateTypedDataItem(project.Get()));
  return true;
}

bool VECUDataMappingView::SelectPortElement() {
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  const ComPtr<IElement> project = GetProject();
  if (rows.size() != 1 || !rows.front().signalEntry || !project) return false;
  ComPtr<IObjectList> ports, signalEntries;
  VECUDataMappingEditorController::Instance().GetMappedElements(project.Get(), &ports, &signalEntries);
  VSelectECUDataElementDlg dialog(project, ports, DmvSignalOf(rows.front().signalEntry.Get()), this);
  if (dialog.DoModal() != IDOK || !dialog.GetChosenEntry()) return true;
  ComPtr<IElementAccess> elements;
  GetElementAccessOfModel(project.Get(), &elements);
  ComPtr<IDataMappingEdit> edit = elements ? elements.As<IDataMappingEdit>() : ComPtr<IDataMappingEdit>();
  if (!edit) mr::com::ThrowIfFailed(E_POINTER);
  ComPtr<IElement> protection;
  const ComPtr<IElement> signal = DmvSignalOf(rows.front().signalEntry.Get());
  const bool written = RunInChangeSet([&] {
    if (AskAndAssignProtection(dialog.GetChosenEntry().Get(), signal.Get(), true, &protection) == IDCANCEL) return false;
    mr::com::ThrowIfFailed(edit->MapEntry(dialog.GetChosenEntry().Get(), signal.Get()));
    return true;
  });
  if (written) AnnounceProtection(protection.Get());
  if (written) AnnounceChange(GetDataManager()->CreateTypedDataItem(project.Get()));
  return true;
}

bool VECUDataMappingView::StartPortCreationAssistant() {
  const ComPtr<IElement> project = GetProject();
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  if (!project || (project->GetReadOnly(&readOnly), readOnly == VARIANT_TRUE)) return false;
  ComPtr<IElement> composition;
  if (project->GetReference(Prop::RootComposition, &composition) != S_OK || !composition) return false;
  // Every row's signal; a row without one asks for nothing.
  std::vector<VModelRef> signalEntries;
  for (const VECUDataMappingRowRecord& r : SelectedRecords()) {
    if (!r.signalEntry || !DmvSignalOf(r.signalEntry.Get())) return false;
    signalEntries.push_back(r.signalEntry);
  }
  if (signalEntries.empty()) return false;
  ComPtr<IModelServiceAPI> service;
  GetModelServiceOf(composition.Get(), &service);
  if (!service) return false;
  // The assistant creates below the ECU software composition, in the context of its project.
  const int count = int(signalEntries.size());
  VSmartPtr<VStartAssistantNotifyMessage> message(new VStartAssistantNotifyMessage(
      dm::kPortCreationAssistantKind, std::move(signalEntries), VModelRef(composition), VModelRef(project), VModelRef(service)));
  {
    VWspReadAccess read;
    GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message.Get()));
  }
  WriteOutputWindowLine(kOutputMessage, FormatText(QString::fromLatin1(dm::kPortCreationAssistantAsked), {count}));
  return true;
}

bool VECUDataMappingView::AutomapElements() {
  const ComPtr<IElement> project = GetProject();
  if (!project) return false;
  VAutoDataMappingDialog dialog(project, this);
  if (dialog.DoModal() != IDOK) return true;
  if (dialog.Data().Store()) AnnounceChange(GetDataManager()->CreateTypedDataItem(project.Get()));
  return true;
}

VSmartPtr<VDataItem> VECUDataMappingView::ShowInItem(int column) const {
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  if (rows.size() != 1) return nullptr;
  ComPtr<IPortElementEntry> p = rows.front().portElementEntry;
  if (mode_ == kSignalMode) {
    p = nullptr;
    if (ComPtr<IObjectList> mapped = DmvMappedOf(rows.front().signalEntry.Get()); DmvCountOf(mapped.Get()) > 0)
      p = DmvAs<IPortElementEntry>(DmvItemOf(mapped.Get(), 1).Get());
  }
  const int elementColumn = mode_ == kSignalMode ? 6 : 0, portColumn = mode_ == kSignalMode ? 5 : 1;
  if (!p || (column != elementColumn && column != portColumn)) return nullptr;
  ComPtr<IElement> shown;
  if (column == portColumn) p->GetPort(&shown);
  else p->GetElement(&shown);
  return shown ? GetDataManager()->CreateTypedDataItem(shown.Get()) : nullptr;
}

void VECUDataMappingView::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint at = list_->viewport()->mapFromGlobal(event->globalPos());
  if (!list_->indexAt(at).isValid()) return;
  clickedColumn_ = LogicalColumn(list_->header()->logicalIndexAt(at.x()));
  QMenu menu(this);
  // "Show In..." first: the views that can show the row's element or port offer themselves.
  const ComPtr<IElement> project = GetProject();
  const VSmartPtr<VDataItem> projectItem = project ? GetDataManager()->CreateTypedDataItem(project.Get()) : nullptr;
  VSmartPtr<VDmvShowInItem> showIn(new VDmvShowInItem(projectItem, nullptr, nullptr));
  const VSmartPtr<VDataItem> target = ShowInItem(clickedColumn_);
  const int viewKind = mode_ == kSignalMode ? dm::kShowInFromSignalMode : dm::kShowInFromPortElementMode;
  {
    VMenu entries;
    entries.AppendCommand(cmd::kShowInPlaceholder, QString());
    showIn->ExpandShowInMenu(&entries, target, unsigned(viewKind), nullptr);
    FillQtMenu(entries, &menu);
    menu.addSeparator();
  }
  const auto add = [&](int id) {
    QAction* a = menu.addAction(LoadResourceString(id));
    a->setData(id);
    a->setEnabled(IsCommandEnabled(id));
  };
  const VECUDataMappingRowRecord first = GetRowRecordAt(list_->GetFirstSelectedRow());
  if (mode_ == kPortElementMode) {
    ComPtr<IPortElementEntry> parent;
    if (ComPtr<IDataElementEntry> d = DmvAs<IDataElementEntry>(first.portElementEntry.Get())) d->GetParentEntry(&parent);
    add(parent ? dm::kSelectGroupSignal : dm::kCreateMapping);
    QAction* complex = menu.addAction(LoadResourceString(dm::kCreateComplexMappingText));
    complex->setData(dm::kCreateComplexMapping);
    complex->setEnabled(IsCommandEnabled(dm::kCreateComplexMapping));
    menu.addSeparator();
    add(dm::kUnmap);
  } else {
    add(dm::kSelectPortElement);
    add(port_creation_text::kCreatePortPrototypesCommand);
    menu.addSeparator();
    add(FirstRowIsIndexedMember() ? dm::kResetArrayIndex : dm::kUnmapDataElement);
    menu.addSeparator();
    QAction* assistant = menu.addAction(LoadResourceString(dm::kStartPortCreationAssistantText));
    assistant->setData(dm::kStartPortCreationAssistant);
    assistant->setEnabled(IsCommandEnabled(dm::kStartPortCreationAssistant));
  }
  menu.addSeparator();
  add(dm::kMoreInfo);
  menu.addSeparator();
  {
    QAction* adapt = menu.addAction(LoadResourceString(port_creation_text::kAdaptDataElementText));
    adapt->setData(port_creation_text::kAdaptDataElementCommand);
    adapt->setEnabled(IsCommandEnabled(port_creation_text::kAdaptDataElementCommand));
    QAction* a = menu.addAction(LoadResourceString(dm::kPropagateAliveTimeoutText));
    a->setData(dm::kPropagateAliveTimeout);
    a->setEnabled(IsCommandEnabled(dm::kPropagateAliveTimeout));
  }
  menu.addSeparator();
  add(dm::kPortElementProperties);
  add(dm::kSignalProperties);
  menu.addSeparator();
  add(dm::kAutomap);
  menu.addSeparator();
  add(dm::kReportToClipboard);
  menu.addSeparator();
  add(dm::kProperties);
  QAction* chosen = RunPopupMenu(&menu, event->globalPos());
  if (!chosen || !chosen->data().isValid()) return;
  const int id = chosen->data().toInt();
  if (id >= dm::kShowInFirst && id <= dm::kShowInLast) {
    if (target) showIn->ShowIn(viewKind, unsigned(id), target, nullptr);
    return;
  }
  OnMappingCommand(id);
}

void RegisterDataMappingEditorViews() {
  RegisterPortCreationReset();
  SetViewFactory(QStringLiteral("VECUDataMappingView"), [](QWidget* p) -> QWidget* { return new VECUDataMappingView(p); });
}
