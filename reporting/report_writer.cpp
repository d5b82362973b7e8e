#include "reporting/report_writer.h"

#include <QDir>
#include <QRegularExpression>

#include <libxml/tree.h>

#include "core/constants/report_constants.h"
#include "core/bo/bit_mask_texts.h"
#include "core/bo/constant_values.h"
#include "core/bo/enum_texts.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "reporting/report_utils.h"
#include "util/range_text.h"
#include "util/string_resources.h"
#include "util/time_units.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

using ElementList = std::vector<ComPtr<IElement>>;

VComponentPictureWriter& PictureWriter() {
  static VComponentPictureWriter writer;
  return writer;
}

// ---- model reads: a failing call raises its COM error, a value the element lacks is empty ----

// A property that the element's form does not have (E_INVALIDARG) reads as absent.
HRESULT RwRead(IElement* e, Prop p, QVariant* v) {
  const HRESULT hr = e->GetProperty(p, v);
  if (hr == E_INVALIDARG) {
    mr::com::TakeErrorInfo();
    *v = QVariant();
    return S_FALSE;
  }
  return hr;
}

QString RwText(IElement* e, Prop p) {
  if (!e) return {};
  QVariant v;
  ThrowIfFailed(RwRead(e, p, &v));
  return v.isValid() ? v.toString() : QString();
}
int RwInt(IElement* e, Prop p, int fallback = -1) {
  if (!e) return fallback;
  QVariant v;
  ThrowIfFailed(RwRead(e, p, &v));
  return v.isValid() ? v.toInt() : fallback;
}
bool RwFlag(IElement* e, Prop p) {
  if (!e) return false;
  QVariant v;
  ThrowIfFailed(RwRead(e, p, &v));
  return v.isValid() && v.toBool();
}
double RwDouble(IElement* e, Prop p) {
  if (!e) return 0;
  QVariant v;
  ThrowIfFailed(RwRead(e, p, &v));
  return v.isValid() ? v.toDouble() : 0;
}
// An unresolved reference reads as none.
ComPtr<IElement> RwRef(IElement* e, Prop p) {
  ComPtr<IElement> out;
  if (!e) return out;
  const HRESULT hr = e->GetReference(p, &out);
  if (hr == MR_E_NOT_FOUND || hr == E_INVALIDARG) {
    mr::com::TakeErrorInfo();
    return nullptr;
  }
  ThrowIfFailed(hr);
  return out;
}
ElementList RwList(ICollection* c) {
  ElementList out;
  int n = 0;
  if (c) ThrowIfFailed(c->GetCount(&n));
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    ThrowIfFailed(c->GetItem(i, &e));
    out.push_back(std::move(e));
  }
  return out;
}
ElementList RwChildren(IElement* e, int k) {
  if (!e) ThrowIfFailed(E_POINTER);
  ComPtr<ICollection> c;
  ThrowIfFailed(e->GetChildrenOfKind(k, &c));
  return RwList(c.Get());
}
ElementList RwReferrers(IElement* e, int k) {
  ComPtr<ICollection> c;
  ThrowIfFailed(e->GetReferrersOfKind(k, &c));
  return RwList(c.Get());
}
ElementList RwReferenced(IElement* e, int k) {
  ComPtr<ICollection> c;
  ThrowIfFailed(e->GetReferencedElements(k, &c));
  return RwList(c.Get());
}
QString RwName(IElement* e) { return e ? bo::ShortNameOrThrow(e) : QString(); }
int RwType(IElement* e) { return e ? bo::ModelTypeIdOrThrow(e) : -1; }
QString RwDescription(IElement* e) { return RwText(e, Prop::Description); }
bool RwSame(IElement* a, IElement* b) {
  if (!a || !b) return false;
  QString ka, kb;
  ThrowIfFailed(a->GetKey(&ka));
  ThrowIfFailed(b->GetKey(&kb));
  return ka == kb;
}
QString RwTypeName(int modelType, IElement* anyElement) {
  QString name;
  if (!anyElement) return name;
  ComPtr<mr::objsrv::IModelService> service;
  if (FAILED(anyElement->GetOwnerModel(&service)) || !service) return name;
  ComPtr<mr::objsrv::IModel> model = service.As<mr::objsrv::IModel>();
  if (model && FAILED(model->GetModelTypeName(modelType, &name))) name.clear();
  return name;
}
// The text of the element's first value specification (its init value), empty without one.
QString RwInitValueText(IElement* e) {
  if (!e) return {};
  ElementList values = RwChildren(e, kind::kInitValueSpec);
  QString text;
  if (!values.empty() && values.front()) GetValueSpecificationText(values.front().Get(), &text);
  return text;
}
int RwCategory(IElement* dataType) {
  int c = -1;
  if (dataType) bo::GetCategory(dataType, &c);
  return c;
}

void Set(mr::xml::Node e, const char* name, const QString& value) { e.SetAttribute(QString::fromLatin1(name), value); }
void Set(mr::xml::Node e, const char* name, int value) { e.SetAttribute(QString::fromLatin1(name), QString::number(value)); }
QString YesNo(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The port's side of a connector end, and whether the port is the composition's own.
struct ConnectorEnd {
  ComPtr<IElement> port, component;
};
ConnectorEnd EndOf(IElement* connector, bool first) {
  ConnectorEnd end;
  const HRESULT hr = GetConnectorEnd(connector, first ? 1 : 2, &end.port, &end.component);
  if (hr == MR_E_NOT_FOUND) return {};
  ThrowIfFailed(hr);
  return end;
}


}  // namespace

void SetComponentPictureWriter(VComponentPictureWriter writer) { PictureWriter() = std::move(writer); }

bool IsPictureName(const QString& name) {
  static const QRegularExpression shortName(QStringLiteral("^[a-zA-Z][a-zA-Z0-9_]{0,127}$"));
  return shortName.match(name).hasMatch();
}

void VReportingXmlWriter::AppendComposedDescription(const char* heading, const QString& modelText, bool lineBreak,
                                                    QString* out) const {
  if (modelText.isEmpty()) return;
  AppendDescriptionHeading(QString::fromLatin1(heading), out);
  *out += MarkUpHyperlinks(patterns_, modelText);
  if (lineBreak) *out += kReportLineBreak;
}

QString VReportingXmlWriter::PortDescription(IElement* port) const {
  QString text;
  AppendComposedDescription("Port Prototype Description", RwDescription(port), true, &text);
  ComPtr<IElement> iface = RwRef(port, Prop::PortInterface);
  if (!iface) ThrowIfFailed(E_POINTER);
  AppendComposedDescription("Port Interface Description", RwDescription(iface.Get()), false, &text);
  return text;
}

int VReportingXmlWriter::DelegationCounters::Total() const {
  return receiver + client + modeReceiver + calibReceiver + sender + server + modeProvider + calibProvider + prPort +
         triggerP + triggerR + triggerPR;
}

VReportingXmlWriter::VReportingXmlWriter(const QString& baseName, const QString& dataFile, const QString& imageFolder)
    : dataFile_(dataFile), imageFolder_(imageFolder), baseName_(baseName) {
  doc_ = mr::xml::Document::Create(QStringLiteral("MerovanReporting"));
  ecup_ = doc_.Root().AppendElement(QStringLiteral("ECUP"));
  swcts_ = doc_.Root().AppendElement(QStringLiteral("SWCTs"));
}

VReportingXmlWriter::~VReportingXmlWriter() = default;

bool VReportingXmlWriter::Save(QString* error) const {
  mr::xml::XmlError e;
  if (doc_.Save(dataFile_, {}, &e)) return true;
  if (error) *error = e.ToString();
  return false;
}

QString VReportingXmlWriter::PictureOf(IElement* componentType, const QString& name) {
  // A name that is no short name names no picture; a picture that is not written is not named,
  // so that no page shows a broken one.
  if (!componentType || !IsPictureName(name) || imageFolder_.isEmpty() || !PictureWriter()) return {};
  QString path;
  componentType->GetPath(&path);
  if (const auto it = pictures_.find(path); it != pictures_.end()) return it->second;
  // Types of one short name in different packages get pictures of their own: the first keeps
  // the name, the others are numbered (names compared without case, as some file systems do).
  QString file = name;
  for (int n = 2; picturesTaken_.contains(file.toLower()); ++n) file = name + u'_' + QString::number(n);
  picturesTaken_.insert(file.toLower());
  QString location;
  if (PictureWriter()(componentType, QDir(imageFolder_).filePath(file + QStringLiteral(".jpg"))))
    location = QStringLiteral("./") + baseName_ + QStringLiteral("_html/image/") + file + QStringLiteral(".jpg");
  pictures_.emplace(path, location);
  return location;
}

// ---- entries ----

int VReportingXmlWriter::WriteComponentTypeEntry(IElement* componentType, bool inComposition) {
  Node entry = swcts_.AppendElement(QStringLiteral("SWCT"));
  EntryRecord record;
  return WriteComponentTypeDetails(entry, nullptr, componentType, inComposition, {}, record, RwName(componentType));
}

int VReportingXmlWriter::WriteComponentTypeDetails(Node entry, IElement* prototype, IElement* componentType,
                                                   bool inComposition, const CompositionContext& context,
                                                   EntryRecord& record, const QString& fullName) {
  if (!componentType) return 1;
  const int componentKind = RwInt(componentType, Prop::ComponentKind);
  if (componentKind < 0) return 1;
  const QString name = RwName(componentType);
  if (componentKind == kind::kServiceComponentKind) {
    ++serviceComponents_;
    record.imageLocation.clear();  // service components have no picture
  } else {
    record.imageLocation = PictureOf(componentType, name);
    ++applicationComponents_;
  }
  record.fullName = fullName.isEmpty() ? record.prototypeName : fullName;
  record.name = name;
  record.contextFlag = inComposition ? QStringLiteral("True") : QStringLiteral("False");
  QString description;
  if (prototype) AppendComposedDescription("Component Prototype Description", RwDescription(prototype), true, &description);
  AppendComposedDescription("Component Type Description", RwDescription(componentType), true, &description);
  AddMarkupElement(QStringLiteral("SWCTDescription"), description, entry);
  record.realization = RwTypeName(componentKind, componentType);
  Set(entry, "SWCTName", record.name);
  Set(entry, "SWCPTName", record.prototypeName);
  Set(entry, "ECUProject", record.ecuProject);
  Set(entry, "isInCompositionContext", record.contextFlag);
  Set(entry, "FullQualifiedName", record.fullName);
  Set(entry, "SWCTImageLocation", record.imageLocation);
  Set(entry, "SWCTRealization", record.realization);
  if (componentKind == kind::kCompositionKind) {
    WriteCompositionContent(entry, componentType, name, record.fullName);
  } else {
    WriteComponentTypeLists(entry, componentType, inComposition, context, record.fullName);
  }
  return 0;
}

void VReportingXmlWriter::SetDelegationCounts(Node d, const DelegationCounters& c, bool ecuOrder) {
  Set(d, "NumDlgPorts", c.Total());
  Set(d, "NumDlgReceiverPorts", c.receiver);
  Set(d, "NumDlgSenderPorts", c.sender);
  Set(d, "NumDlgClientPorts", c.client);
  Set(d, "NumDlgServerPorts", c.server);
  Set(d, "NumDlgModeRPorts", c.modeReceiver);
  Set(d, "NumDlgModePPorts", c.modeProvider);
  Set(d, "NumDlgCalibRPorts", c.calibReceiver);
  Set(d, "NumDlgCalibPPorts", c.calibProvider);
  Set(d, "NumDlgPRPorts", c.prPort);
  Set(d, "NumDlgTriggerPRPorts", c.triggerPR);
  if (ecuOrder) {
    Set(d, "NumDlgTriggerPPorts", c.triggerP);
    Set(d, "NumDlgTriggerRPorts", c.triggerR);
  } else {
    Set(d, "NumDlgTriggerRPorts", c.triggerR);
    Set(d, "NumDlgTriggerPPorts", c.triggerP);
  }
}

void VReportingXmlWriter::WriteCompositionContent(Node entry, IElement* composition, const QString& name,
                                                  const QString& fullName) {
  Node children = entry.AppendElement(QStringLiteral("ChildSWCs"));
  EntryRecord record;
  WriteChildComponents(children, composition, name, fullName, record);
  Node delegations = entry.AppendElement(QStringLiteral("DelegationPorts"));
  DelegationCounters counters;
  WriteDelegationPorts(delegations, composition, fullName, counters);
  SetDelegationCounts(delegations, counters, false);
}

void VReportingXmlWriter::WriteChildComponents(Node list, IElement* composition, const QString& nameRef, QString path,
                                               EntryRecord& record) {
  CompositionContext context;
  for (const ComPtr<IElement>& prototype : RwChildren(composition, kind::kComponentPrototype)) {
    if (!prototype || RwType(prototype.Get()) != kind::kComponentPrototype) continue;
    Node entry = swcts_.AppendElement(QStringLiteral("SWCT"));
    const QString prototypeName = RwName(prototype.Get());
    ComPtr<IElement> type = RwRef(prototype.Get(), Prop::ComponentType);
    if (!type) ThrowIfFailed(E_POINTER);
    const QString typeName = RwName(type.Get());
    for (const ComPtr<IElement>& port : RwChildren(type.Get(), kind::kPortPrototype))
      if (port) context.emplace(typeName + u'.' + RwName(port.Get()), prototype);
    const QString childPath = path + u'.' + prototypeName;
    Set(entry, "SWCPTName", prototypeName);
    record.prototypeName = prototypeName;
    WriteComponentTypeDetails(entry, prototype.Get(), type.Get(), true, context, record, childPath);
    const int componentKind = RwInt(type.Get(), Prop::ComponentKind);
    if (componentKind < 0) ThrowIfFailed(E_POINTER);
    Node child = list.AppendElement(QStringLiteral("ChildSWC"));
    Set(child, "Name", prototypeName);
    Set(child, "FullQualifiedName", childPath);
    Set(child, "Realization", RwTypeName(componentKind, type.Get()));
    Set(child, "CompositionNameRef", nameRef);
  }
}

void VReportingXmlWriter::WriteEcuCompositionContent(Node entry, IElement* ecuComposition, const QString& owner) {
  const QString name = RwName(ecuComposition);
  const QString path = owner + u'.' + name;
  EntryRecord record;
  record.ecuProject = owner;
  record.fullName = path;
  Set(entry, "SWCTName", name);
  Set(entry, "ECUProject", owner);
  Set(entry, "isInCompositionContext", QStringLiteral("False"));
  Set(entry, "FullQualifiedName", path);
  // The ECU composition has no picture of its own.
  Set(entry, "SWCTImageLocation", QString());
  Set(entry, "SWCTRealization", RwTypeName(kind::kEcuSwComposition, ecuComposition));
  Node delegations = entry.AppendElement(QStringLiteral("DelegationPorts"));
  DelegationCounters counters;
  WriteDelegationPorts(delegations, ecuComposition, path, counters);
  ecuDelegation_ = counters;
  SetDelegationCounts(delegations, counters, true);
  Node children = entry.AppendElement(QStringLiteral("ChildSWCs"));
  WriteChildComponents(children, ecuComposition, path, path, record);
}

void VReportingXmlWriter::CollectSignalMappings(IElement* project) {
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(project->GetOwnerModel(&service));
  if (!service) ThrowIfFailed(E_POINTER);
  for (const ComPtr<IElement>& mapping : RwChildren(project, kind::kDataElementInstance)) {
    if (!mapping) continue;
    ComPtr<IElement> port = RwRef(mapping.Get(), Prop::AccessedPort);
    ComPtr<IElement> signal = RwRef(mapping.Get(), Prop::MappedSignal);
    if (!port || !signal) continue;
    SignalMappingRecord r;
    QList<mr::objsrv::SignalTransmission> transmissions;
    ThrowIfFailed(service->GetSignalTransmissions(signal.Get(), nullptr, &transmissions));
    r.signal = RwName(signal.Get());
    if (!transmissions.isEmpty()) {
      const mr::objsrv::SignalTransmission& t = transmissions.front();
      if (t.signal) r.signal = RwName(t.signal.Get());
      if (t.frames.size() > 1) {
        r.frame = QStringLiteral("<multiple>");
      } else if (t.frames.size() == 1) {
        r.frame = RwName(t.frames.front().Get());
        for (const ComPtr<IElement>& pdu : t.pdus) r.pdu += RwName(pdu.Get());
        if (r.pdu.isEmpty()) r.pdu = r.frame;
      }
      if (t.channel) ThrowIfFailed(service->GetNetworkText(t.channel.Get(), &r.channel));
    }
    ComPtr<IElement> element = RwRef(mapping.Get(), Prop::AccessedElement);
    r.dataElement = RwName(element.Get());
    r.signalGroup = QStringLiteral("---");
    signalMappings_[RwName(port.Get())].push_back(r);
  }
}

int VReportingXmlWriter::WriteEcuProjectEntry(IElement* project) {
  if (!project) ThrowIfFailed(E_POINTER);
  CollectSignalMappings(project);
  ComPtr<IElement> ecuComposition = RwRef(project, Prop::RootComposition);
  Node entry = swcts_.AppendElement(QStringLiteral("SWCT"));
  AddTextElement(patterns_, QStringLiteral("Description"), RwDescription(project), ecup_);
  if (!ecuComposition) ThrowIfFailed(E_POINTER);
  AddTextElement(patterns_, QStringLiteral("ECUCompDescription"), RwDescription(ecuComposition.Get()), ecup_);
  const QString projectName = RwName(project);
  Set(ecup_, "Name", projectName);
  Set(ecup_, "ECUComp", RwName(ecuComposition.Get()));
  WriteEcuCompositionContent(entry, ecuComposition.Get(), projectName);
  Set(ecup_, "NumAppComponents", applicationComponents_);
  Set(ecup_, "NumSrvComponents", serviceComponents_);
  Set(ecup_, "ECUCompNumDlgPorts", ecuDelegation_.Total());
  Set(ecup_, "ECUCompNumDlgRecPorts", ecuDelegation_.receiver);
  Set(ecup_, "ECUCompNumDlgSenderPorts", ecuDelegation_.sender);
  Set(ecup_, "ECUCompNumDlgServerPorts", ecuDelegation_.server);
  Set(ecup_, "ECUCompNumDlgClientPorts", ecuDelegation_.client);
  Set(ecup_, "ECUCompNumDlgPRPorts", ecuDelegation_.prPort);
  Set(ecup_, "ECUCompNumDlgTriggerPRPorts", ecuDelegation_.triggerPR);
  Set(ecup_, "ECUCompNumDlgTriggerPPorts", ecuDelegation_.triggerP);
  Set(ecup_, "ECUCompNumDlgTriggerRPorts", ecuDelegation_.triggerR);
  return 0;
}

// ---- lists and statistics of an atomic component type ----

void VReportingXmlWriter::WriteComponentTypeLists(Node parent, IElement* componentType, bool inComposition,
                                                  const CompositionContext& context, const QString& fullName) {
  const QString typeName = RwName(componentType);
  Node ports = parent.AppendElement(QStringLiteral("PortPrototypes"));
  const ElementList portList = RwChildren(componentType, kind::kPortPrototype);
  CountPortPrototypes(portList);
  for (const ComPtr<IElement>& port : portList)
    WritePortPrototype(typeName, ports, port.Get(), inComposition ? context : CompositionContext{}, fullName);

  // Detached until the statistics are written, then appended in this order.
  auto detached = [this](const char* name) {
    return Node(xmlNewDocNode(doc_.Raw(), nullptr, reinterpret_cast<const xmlChar*>(name), nullptr));
  };
  Node areas = detached("ExclusiveAreas"), variables = detached("InterRunnableVariables"),
       runnables = detached("RunnableEntities"), parameters = detached("CalibrationParameters");
  // Freed with the document once appended; until then by this guard (a model error on the way).
  struct DetachedGuard {
    std::vector<Node> nodes;
    ~DetachedGuard() {
      for (Node n : nodes)
        if (n.Raw() && !n.Raw()->parent) xmlFreeNode(n.Raw());
    }
  } guard{{areas, variables, runnables, parameters}};

  const ElementList areaList = RwChildren(componentType, kind::kExclusiveArea);
  stats_.exclusiveAreas = int(areaList.size());
  for (const ComPtr<IElement>& a : areaList)
    if (a && RwType(a.Get()) == kind::kExclusiveArea) WriteExclusiveArea(a.Get(), areas, fullName);
  const ElementList variableList = RwChildren(componentType, kind::kInterRunnableVariable);
  stats_.irvs = int(variableList.size());
  for (const ComPtr<IElement>& v : variableList)
    if (v && RwType(v.Get()) == kind::kInterRunnableVariable) WriteInterRunnableVariable(v.Get(), variables, fullName);
  const ElementList parameterList = RwChildren(componentType, kind::kCalibrationParameter);
  stats_.calibParams = int(parameterList.size());
  for (const ComPtr<IElement>& p : parameterList) WriteCalibrationParameter(p.Get(), parameters, fullName);
  for (const ComPtr<IElement>& r : RwChildren(componentType, kind::kRunnable))
    WriteRunnableEntity(runnables, r.Get(), componentType, fullName);
  stats_.runnables = stats_.generalRunnables + stats_.serverRunnables;

  Set(parent, "NumServicePorts", stats_.servicePorts);
  Set(parent, "NumExclusiveAreas", stats_.exclusiveAreas);
  Set(parent, "NumIRVs", stats_.irvs);
  Set(parent, "NumCalibParams", stats_.calibParams);
  Set(parent, "NumREs", stats_.runnables);
  Set(parent, "NumGeneralREs", stats_.generalRunnables);
  Set(parent, "NumServerREs", stats_.serverRunnables);
  Set(parent, "NumApplicationPorts", stats_.applicationPorts);
  Set(parent, "NumReceiverPorts", stats_.receiverPorts);
  Set(parent, "NumSenderPorts", stats_.senderPorts);
  Set(parent, "NumClientPorts", stats_.clientPorts);
  Set(parent, "NumServerPorts", stats_.serverPorts);
  Set(parent, "NumModeRPorts", stats_.modeRPorts);
  Set(parent, "NumModePPorts", stats_.modePPorts);
  Set(parent, "NumCalibRPorts", stats_.calibRPorts);
  Set(parent, "NumCalibPPorts", stats_.calibPPorts);
  Set(parent, "NumPRPorts", stats_.prPorts);
  Set(parent, "NumTriggerRPorts", stats_.triggerRPorts);
  Set(parent, "NumTriggerPPorts", stats_.triggerPPorts);
  Set(parent, "NumTriggerPRPorts", stats_.triggerPRPorts);
  for (Node list : {areas, variables, runnables, parameters}) xmlAddChild(parent.Raw(), list.Raw());
  stats_ = Statistics{};
}

void VReportingXmlWriter::CountPortPrototypes(const ElementList& ports) {
  for (const ComPtr<IElement>& port : ports) {
    if (!port || RwType(port.Get()) != kind::kPortPrototype) return;
    const int direction = RwInt(port.Get(), Prop::Direction);
    const bool required = direction == 1;
    ComPtr<IElement> iface = RwRef(port.Get(), Prop::PortInterface);
    if (!iface) ThrowIfFailed(E_POINTER);
    if (RwFlag(iface.Get(), Prop::IsService)) {
      ++stats_.servicePorts;
      continue;
    }
    ++stats_.applicationPorts;
    switch (RwInt(iface.Get(), Prop::InterfaceKind)) {
      case 1:
      case 4: {
        if (direction == 2) {
          ++stats_.prPorts;
          break;
        }
        const bool modes = RwInt(iface.Get(), Prop::InterfaceKind) == 4 ||
                           !RwChildren(iface.Get(), kind::kModeDeclarationGroupPrototype).empty();
        if (modes) ++(required ? stats_.modeRPorts : stats_.modePPorts);
        else ++(required ? stats_.receiverPorts : stats_.senderPorts);
        break;
      }
      case 2: ++(required ? stats_.clientPorts : stats_.serverPorts); break;
      case 3: ++(required ? stats_.calibRPorts : stats_.calibPPorts); break;
      case 6:
        if (direction == 2) ++stats_.triggerPRPorts;
        else ++(required ? stats_.triggerRPorts : stats_.triggerPPorts);
        break;
      default: break;
    }
  }
}

void VReportingXmlWriter::WriteExclusiveArea(IElement* area, Node list, const QString& fullName) {
  Node e = list.AppendElement(QStringLiteral("ExclusiveArea"));
  AddTextElement(patterns_, QStringLiteral("Description"), RwDescription(area), e);
  Set(e, "Name", RwName(area));
  Set(e, "SWCFullQualifiedName", fullName);
}

// ---- port prototypes ----

namespace {

// The first API option of a port (referring to it), or none.
ComPtr<IElement> ApiOptionOf(IElement* port) {
  ElementList options = RwReferrers(port, kind::kPortApiOption);
  return options.empty() ? nullptr : options.front();
}

QString DirectionText(int direction) {
  switch (direction) {
    case 0: return QStringLiteral("P-Port");
    case 1: return QStringLiteral("R-Port");
    case 2: return QStringLiteral("PR-Port");
    default: return {};
  }
}

// "In UInt8 Speed" (with the type usage for a required port's operation), joined by ", ".
QString ArgumentsText(IElement* operation, bool withTypeUsage) {
  QStringList parts;
  for (const ComPtr<IElement>& a : RwChildren(operation, kind::kArgument)) {
    if (!a || RwType(a.Get()) != kind::kArgument) continue;
    ComPtr<IElement> type = RwRef(a.Get(), Prop::DataType);
    if (!type) ThrowIfFailed(E_POINTER);
    QString part = VReportUtils::GetDirectionText(RwInt(a.Get(), Prop::Direction2)) + u' ' + RwName(type.Get());
    if (withTypeUsage) {
      const std::int32_t usage = RwInt(a.Get(), Prop::ServerArgumentImplPolicy, 0);
      part += u' ' + GetTypeUsageText(&usage);
    }
    parts << part + u' ' + RwName(a.Get());
  }
  return parts.join(QStringLiteral(", "));
}

QString PossibleErrorsText(IElement* operation) {
  QStringList names;
  for (const ComPtr<IElement>& e : RwReferenced(operation, kind::kApplicationError))
    if (e) names << RwName(e.Get());
  return names.join(u'\n');
}

}  // namespace

void VReportingXmlWriter::WritePortPrototype(const QString& typeName, Node list, IElement* port,
                                             const CompositionContext& context, const QString& fullName) {
  if (!port || RwType(port) != kind::kPortPrototype) return;
  ComPtr<IElement> iface = RwRef(port, Prop::PortInterface);
  if (!iface) return;
  const bool service = RwFlag(iface.Get(), Prop::IsService);
  const int direction = RwInt(port, Prop::Direction);
  const QString kindText = VReportUtils::GetPortKindText(iface.Get());
  ComPtr<IElement> api = ApiOptionOf(port);
  const QString indirect = YesNo(api && RwFlag(api.Get(), Prop::IndirectApi));
  const QString byAddress = YesNo(api && RwFlag(api.Get(), Prop::EnableTakeAddress));
  const QString shortName = RwName(port);
  const std::int32_t interfaceKind = RwInt(iface.Get(), Prop::InterfaceKind);

  Node e(xmlNewDocNode(doc_.Raw(), nullptr, reinterpret_cast<const xmlChar*>("PortPrototype"), nullptr));
  xmlAddChild(list.Raw(), e.Raw());
  // The connection attributes come first; the element is complete before it counts as appended.
  if (!context.empty()) WritePortConnection(e, port, context);
  const QString portFullName = fullName + u'.' + shortName;
  AddMarkupElement(QStringLiteral("PPTDescription"), PortDescription(port), e);
  Set(e, "PPTShortName", shortName);
  Set(e, "PPTFullName", portFullName);
  Set(e, "PPTType", kindText);
  Set(e, "PPTDirection", DirectionText(direction));
  Set(e, "TypeDescription", GetPortInterfaceKindText(&interfaceKind));
  Set(e, "PPTSWCTNameRef", typeName);
  Set(e, "SWCFullQualifiedName", fullName);
  Set(e, "IsServicePort", YesNo(service));
  Set(e, "BSWModule", QString());
  Set(e, "PPTUseIndirectApi", indirect);
  Set(e, "PPTEnableApiUsageByAddress", byAddress);
  Set(e, "PIShortName", RwName(iface.Get()));
  if (service) {
    Set(e, "SM_AppComp", QString());
    Set(e, "SM_AppCompFullName", QString());
    Set(e, "SM_AppPort", QString());
    Set(e, "HasServiceMapping", QStringLiteral("False"));
  }
  switch (interfaceKind) {
    case 1:
      for (const ComPtr<IElement>& spec : RwChildren(port, kind::kSenderReceiverComSpec))
        WriteDataElement(portFullName, spec.Get(), e, false);
      break;
    case 2:
      if (direction == 1) {
        for (const ComPtr<IElement>& op : RwChildren(iface.Get(), kind::kOperation)) {
          Node o = e.AppendElement(QStringLiteral("Operation"));
          if (op && RwType(op.Get()) == kind::kOperation) WriteOperation(o, op.Get(), nullptr, true, portFullName);
        }
      } else {
        for (const ComPtr<IElement>& spec : RwChildren(port, kind::kClientServerComSpec)) {
          Node o = e.AppendElement(QStringLiteral("Operation"));
          ComPtr<IElement> op = spec ? RwRef(spec.Get(), Prop::AccessedElement) : nullptr;
          if (spec && !op) ThrowIfFailed(E_POINTER);
          if (op) WriteOperation(o, op.Get(), spec.Get(), false, portFullName);
        }
      }
      break;
    case 3:
      for (const ComPtr<IElement>& spec : RwChildren(port, kind::kCalibrationComSpec))
        WriteDataElement(portFullName, spec.Get(), e, true);
      break;
    case 4:
      for (const ComPtr<IElement>& groupPrototype : RwChildren(iface.Get(), kind::kModeDeclarationGroupPrototype)) {
        ComPtr<IElement> group = groupPrototype ? RwRef(groupPrototype.Get(), Prop::ModeGroup) : nullptr;
        if (!group) continue;
        ComPtr<IElement> initial = RwRef(group.Get(), Prop::InitialMode);
        for (const ComPtr<IElement>& mode : RwChildren(group.Get(), kind::kModeDeclaration)) {
          if (!mode) continue;
          Node m = e.AppendElement(QStringLiteral("ModeDeclGroupPt"));
          Set(m, "Name", RwName(mode.Get()));
          Set(m, "IsInitial", RwSame(mode.Get(), initial.Get()) ? QStringLiteral("True") : QStringLiteral("False"));
          Set(m, "MDGPTName", RwName(groupPrototype.Get()));
          Set(m, "PPTNameRef", shortName);
          Set(m, "PPTFullNameRef", portFullName);
        }
      }
      for (const ComPtr<IElement>& spec : RwChildren(port, kind::kSenderReceiverComSpec))
        WriteDataElement(portFullName, spec.Get(), e, false);
      break;
    case 6:
      for (const ComPtr<IElement>& trigger : RwChildren(iface.Get(), kind::kTrigger))
        if (trigger) WriteTriggerElement(portFullName, trigger.Get(), e);
      break;
    default:
      break;
  }
}

void VReportingXmlWriter::WriteOperation(Node o, IElement* operation, IElement* serverComSpec, bool required,
                                         const QString& portFullName) {
  AddTextElement(patterns_, QStringLiteral("Description"), RwDescription(operation), o);
  Set(o, "Name", RwName(operation));
  Set(o, "PPTFullNameRef", portFullName);
  Set(o, "Arguments", ArgumentsText(operation, required));
  Set(o, "Returns", PossibleErrorsText(operation));
  Set(o, "QueueLength", required ? QString() : QString::number(RwInt(serverComSpec, Prop::QueueLength, 0)));
}

void VReportingXmlWriter::WritePortConnection(Node element, IElement* port, const CompositionContext& context) {
  ComPtr<IElement> owner;
  ThrowIfFailed(port->GetOwner(&owner));
  if (!owner) ThrowIfFailed(E_POINTER);
  const auto it = context.find(RwName(owner.Get()) + u'.' + RwName(port));
  if (it == context.end() || !it->second) return;
  ComPtr<IElement> parent;
  ThrowIfFailed(it->second->GetParent(&parent));
  const int parentType = RwType(parent.Get());
  if (!parent || (parentType != kind::kComponentType && parentType != kind::kEcuSwComposition)) return;
  for (const ComPtr<IElement>& connector : RwChildren(parent.Get(), kind::kConnector)) {
    if (!connector) continue;
    const ConnectorEnd first = EndOf(connector.Get(), true), second = EndOf(connector.Get(), false);
    ConnectorEnd other;
    if (RwSame(second.port.Get(), port)) other = first;
    else if (RwSame(first.port.Get(), port)) other = second;
    else continue;
    // A delegation connector has an end at the composition's own port, which names no prototype.
    const bool delegation = !first.component || !second.component;
    QString isDelegation = QStringLiteral("False"), prototypeName, prototypeFullName, typeName;
    const QString connectedPort = other.port ? RwName(other.port.Get()) : QString();
    if (delegation) {
      isDelegation = QStringLiteral("True");
    } else {
      if (!other.component) continue;
      prototypeName = RwName(other.component.Get());
      ComPtr<IElement> type = RwRef(other.component.Get(), Prop::ComponentType);
      if (!type) ThrowIfFailed(E_POINTER);
      typeName = RwName(type.Get());
      if (parentType == kind::kEcuSwComposition) {
        ComPtr<IElement> project;
        ThrowIfFailed(parent->GetOwner(&project));
        prototypeFullName = (project ? RwName(project.Get()) + u'.' : QString()) + RwName(parent.Get()) + u'.' + prototypeName;
      } else {
        prototypeFullName = RwName(parent.Get()) + u'.' + prototypeName;
      }
    }
    Set(element, "IsDelgPort", isDelegation);
    Set(element, "ConnectedCompPT", prototypeName);
    Set(element, "ConnectedCompFullName", prototypeFullName);
    Set(element, "ConnectedCompType", typeName);
    Set(element, "ConnectedPort", connectedPort);
  }
}

void VReportingXmlWriter::WriteTriggerElement(const QString& portFullName, IElement* trigger, Node parent) {
  Node t = parent.AppendElement(QStringLiteral("TriggerElement"));
  AddTextElement(patterns_, QStringLiteral("Description"), RwDescription(trigger), t);
  Set(t, "Name", RwName(trigger));
  Set(t, "PPTFullNameRef", portFullName);
  const std::int32_t policy = RwInt(trigger, Prop::SwImplPolicy, 0);
  Set(t, "SwImplPolicy", GetSwImplPolicyText(&policy));
}

// ---- delegation ports ----

void VReportingXmlWriter::WriteDelegationPorts(Node parent, IElement* composition, const QString& fullName,
                                               DelegationCounters& c) {
  for (const ComPtr<IElement>& connector : RwChildren(composition, kind::kConnector)) {
    if (!connector || RwType(connector.Get()) != kind::kConnector) continue;
    const ConnectorEnd first = EndOf(connector.Get(), true), second = EndOf(connector.Get(), false);
    // Only delegation connectors: one end is the composition's own port.
    if (first.component && second.component) continue;
    if (!first.port || !second.port) continue;
    ComPtr<IElement> firstIface = RwRef(first.port.Get(), Prop::PortInterface);
    ComPtr<IElement> secondIface = RwRef(second.port.Get(), Prop::PortInterface);
    if (!firstIface || !secondIface) continue;
    QString name, kindText, prototypeName, typeName, innerPort;
    const ConnectorEnd* outer = !first.component ? &first : !second.component ? &second : nullptr;
    const ConnectorEnd* inner = outer == &first ? &second : &first;
    if (outer) {
      name = RwName(outer->port.Get());
      ComPtr<IElement> outerIface = RwRef(outer->port.Get(), Prop::PortInterface);
      kindText = VReportUtils::GetPortRoleText(RwInt(outerIface.Get(), Prop::InterfaceKind),
                                               RwInt(outer->port.Get(), Prop::Direction));
      if (inner->component) {
        prototypeName = RwName(inner->component.Get());
        ComPtr<IElement> type = RwRef(inner->component.Get(), Prop::ComponentType);
        if (!type) ThrowIfFailed(E_POINTER);
        typeName = RwName(type.Get());
      }
      innerPort = RwName(inner->port.Get());
    }
    const QString prototypeFullName = fullName + u'.' + prototypeName;
    const QString description = PortDescription(first.port.Get());
    struct KindCounter {
      const char* text;
      int DelegationCounters::*counter;
    };
    static constexpr KindCounter kCounters[] = {
        {"PR-Port", &DelegationCounters::prPort},
        {"Receiver", &DelegationCounters::receiver},
        {"Sender", &DelegationCounters::sender},
        {"Client", &DelegationCounters::client},
        {"Server", &DelegationCounters::server},
        {"Mode Receiver", &DelegationCounters::modeReceiver},
        {"Mode Provider", &DelegationCounters::modeProvider},
        {"Calibration Receiver", &DelegationCounters::calibReceiver},
        {"Calibration Provider", &DelegationCounters::calibProvider},
        {"TriggerPRPort", &DelegationCounters::triggerPR},
        {"TriggerPPort", &DelegationCounters::triggerP},
        {"TriggerRPort", &DelegationCounters::triggerR},
    };
    for (const KindCounter& k : kCounters) {
      if (kindText == QLatin1String(k.text)) {
        ++(c.*k.counter);
        break;
      }
    }
    auto writeCommon = [&](Node d) {
      AddMarkupElement(QStringLiteral("DelPrtDescription"), description, d);
      Set(d, "Name", name);
      Set(d, "TypeDesr", kindText);
      Set(d, "CompositionFullName", fullName);
      Set(d, "SWCPTName", prototypeName);
      Set(d, "SWCPTFullName", prototypeFullName);
      Set(d, "SWCTypeName", typeName);
      Set(d, "SWCPTPort", innerPort);
    };
    const auto mapped = signalMappings_.find(name);
    if (mapped == signalMappings_.end()) {
      writeCommon(parent.AppendElement(QStringLiteral("DelegationPort")));
      continue;
    }
    for (const SignalMappingRecord& r : mapped->second) {
      Node d = parent.AppendElement(QStringLiteral("DelegationPort"));
      writeCommon(d);
      Set(d, "Channel", r.channel);
      Set(d, "Frame", r.frame);
      Set(d, "PDU", r.pdu.isEmpty() ? QStringLiteral("---") : r.pdu);
      Set(d, "SigGrp", r.signalGroup);
      Set(d, "Signal", r.signal);
      Set(d, "DEName", r.dataElement);
      Set(d, "RecElem", r.recordElement);
    }
  }
}

// ---- runnables ----

namespace {

bool IsEventKind(int type) {
  switch (type) {
    case kind::kTimingEvent: case kind::kInitEvent: case kind::kDataReceivedEvent: case kind::kDataSendCompletedEvent:
    case kind::kDataWriteCompletedEvent: case kind::kDataReceiveErrorEvent: case kind::kOperationInvokedEvent:
    case kind::kAsyncServerCallReturnsEvent: case kind::kModeSwitchEvent: case kind::kModeSwitchAckEvent:
    case kind::kBackgroundEvent: case kind::kExternalTriggerOccurredEvent:
      return true;
    default:
      return false;
  }
}

QString TriggerText(int type) {
  switch (type) {
    case kind::kTimingEvent: return QStringLiteral("Triggered periodically each ");
    case kind::kDataReceivedEvent: return QStringLiteral("Triggered on receiving data element ");
    case kind::kDataSendCompletedEvent: return QStringLiteral("Triggered on complete sending of data element ");
    case kind::kOperationInvokedEvent: return QStringLiteral("Triggered on invocation of operation");
    case kind::kAsyncServerCallReturnsEvent: return QStringLiteral("Triggered on returning invocation of operation ");
    case kind::kModeSwitchEvent: return QStringLiteral("Triggered on mode switch ");
    case kind::kModeSwitchAckEvent: return QStringLiteral("Triggered on mode switch ack ");
    case kind::kDataReceiveErrorEvent: return QStringLiteral("Triggered on error receiving data element ");
    case kind::kInitEvent:
    case kind::kBackgroundEvent: return QStringLiteral("Triggered on ");
    case kind::kExternalTriggerOccurredEvent: return QStringLiteral("Triggered on occurrence of external trigger ");
    case kind::kDataWriteCompletedEvent: return QStringLiteral("Triggered on complete implicit sending of data element ");
    default: return {};
  }
}

QString ExclusiveAreaAccessText(int k) {
  switch (k) {
    case 0: return QStringLiteral("No access for exclusive area");
    case 1: return QStringLiteral("Runs in exclusive area");
    case 2: return QStringLiteral("Can enter exclusive area");
    default: return {};
  }
}

QString IrvAccessText(int k) {
  switch (k) {
    case 0: return QStringLiteral("No access of inter-runnable variable");
    case 1: return QStringLiteral("Read access of inter-runnable variable");
    case 2: return QStringLiteral("Write access of inter-runnable variable");
    case 3: return QStringLiteral("Read/Write access of inter-runnable variable");
    default: return {};
  }
}

// The access text of a data access point and of a server call point.
QString DataAccessText(int accessKind) {
  switch (accessKind) {
    case 1: return QStringLiteral("Data receive point by value");
    case 2: return QStringLiteral("Implicit data access");
    case 3: return QStringLiteral("Data send point");
    case 4: return QStringLiteral("Data receive point by argument");
    default: return {};
  }
}

// The display text of an external triggering point.
constexpr int kRaisesExternalTriggerText = 36597;

struct PortAccessTexts {
  QString name, portName, mode, display;
};

PortAccessTexts CollectPortAccessTexts(IElement* access) {
  PortAccessTexts t;
  ComPtr<IElement> port = RwRef(access, Prop::AccessedPort);
  if (!port) return t;
  t.portName = RwName(port.Get());
  const bool required = RwInt(port.Get(), Prop::Direction) == 1;
  ComPtr<IElement> target = RwRef(access, Prop::AccessedElement);
  switch (RwType(access)) {
    case kind::kDataAccessPoint: {
      if (!target) break;
      const int accessKind = RwInt(access, Prop::AccessKind);
      const bool reading = accessKind == 1 || accessKind == 4 || (accessKind == 2 && required);
      t.name = RwName(target.Get());
      t.mode = reading ? QStringLiteral("Receiver") : QStringLiteral("Sender");
      t.display = DataAccessText(accessKind);
      break;
    }
    case kind::kServerCallPoint:
      if (!required || !target) break;
      t.name = RwName(target.Get());
      t.mode = QStringLiteral("Client");
      t.display = RwInt(access, Prop::CallKind) == 2 ? QStringLiteral("Asynchronous server call")
                                                      : QStringLiteral("Synchronous server call");
      break;
    case kind::kModeSwitchPoint:
      if (!target) break;
      t.name = RwName(target.Get());
      t.mode = required ? QStringLiteral("Mode Receiver") : QStringLiteral("Mode Provider");
      t.display = QStringLiteral("Switches mode");
      break;
    case kind::kModeAccessPoint:
      if (!target) ThrowIfFailed(E_POINTER);
      t.name = RwName(target.Get());
      t.mode = required ? QStringLiteral("Mode Receiver") : QStringLiteral("Mode Provider");
      t.display = required ? QStringLiteral("Read received mode") : QStringLiteral("Read sent mode");
      break;
    case kind::kExternalTriggeringPoint:
      if (!target) ThrowIfFailed(E_POINTER);
      t.name = RwName(target.Get());
      t.mode = QStringLiteral("TriggerPPort");
      t.display = LoadResourceString(kRaisesExternalTriggerText);
      break;
    default:
      break;
  }
  return t;
}

bool IsPortAccessKind(int type) {
  return type == kind::kDataAccessPoint || type == kind::kServerCallPoint || type == kind::kModeSwitchPoint ||
         type == kind::kModeAccessPoint || type == kind::kExternalTriggeringPoint;
}

}  // namespace

void VReportingXmlWriter::WriteRunnableEntity(Node list, IElement* runnable, IElement* componentType,
                                              const QString& fullName) {
  if (!runnable) ThrowIfFailed(E_POINTER);
  const QString description = RwDescription(runnable);
  ElementList events;
  bool server = false;
  for (const ComPtr<IElement>& e : RwReferrers(runnable, -1)) {
    const int type = RwType(e.Get());
    if (!IsEventKind(type)) continue;
    // Only events that start this runnable (not those that merely name it elsewhere).
    ComPtr<IElement> started = RwRef(e.Get(), Prop::Runnable);
    if (!RwSame(started.Get(), runnable)) continue;
    if (type == kind::kOperationInvokedEvent) server = true;
    events.push_back(e);
  }
  ++(server ? stats_.serverRunnables : stats_.generalRunnables);
  const QString name = RwName(runnable), type = server ? QStringLiteral("Server") : QStringLiteral("General");

  // The exclusive areas and variables the runnable uses, with their access kinds.
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(runnable->GetOwnerModel(&service));
  if (!service) ThrowIfFailed(E_POINTER);
  std::vector<std::pair<ComPtr<IElement>, int>> areaAccesses, variableAccesses;
  for (const ComPtr<IElement>& area : RwChildren(componentType, kind::kExclusiveArea)) {
    int usage = 0;
    ThrowIfFailed(service->GetRunnableUsage(runnable, area.Get(), &usage));
    if (usage & 2) areaAccesses.emplace_back(area, 1);
    if (usage & 1) areaAccesses.emplace_back(area, 2);
  }
  for (const ComPtr<IElement>& variable : RwChildren(componentType, kind::kInterRunnableVariable)) {
    int usage = 0;
    ThrowIfFailed(service->GetRunnableUsage(runnable, variable.Get(), &usage));
    if (usage & 3) variableAccesses.emplace_back(variable, usage & 3);
  }
  ElementList portAccesses;
  for (const ComPtr<IElement>& a : RwChildren(runnable, -1))
    if (a && IsPortAccessKind(RwType(a.Get()))) portAccesses.push_back(a);

  // One row per item; each row repeats the runnable and carries the count of its own group.
  auto row = [&](int triggers, int areas, int variables, int ports) {
    Node r = list.AppendElement(QStringLiteral("RunnableEntity"));
    AddTextElement(patterns_, QStringLiteral("Description"), description, r);
    Set(r, "Name", name);
    Set(r, "SWCFullQualifiedName", fullName);
    Set(r, "Type", type);
    Set(r, "NumTriggers", triggers);
    Set(r, "NumEAs", areas);
    Set(r, "NumIRVars", variables);
    Set(r, "NumPortAccs", ports);
    return r;
  };
  for (const ComPtr<IElement>& event : events) {
    Node r = row(int(events.size()), 0, 0, 0);
    QString descriptionName;
    VReportUtils::GetEventDescriptionText(event.Get(), &descriptionName);
    Set(r, "TrgDescrName", descriptionName);
    Set(r, "TrgType", VReportUtils::GetEventKindText(event.Get()));
    Set(r, "TrgText", TriggerText(RwType(event.Get())));
  }
  for (const auto& [area, k] : areaAccesses) {
    Node r = row(0, int(areaAccesses.size()), 0, 0);
    Set(r, "ExAccName", RwName(area.Get()));
    Set(r, "ExAccAccessMode", VReportUtils::GetExclusiveAreaAccessText(k));
    Set(r, "ExAccText", ExclusiveAreaAccessText(k));
  }
  for (const auto& [variable, k] : variableAccesses) {
    Node r = row(0, 0, int(variableAccesses.size()), 0);
    Set(r, "IrvAccName", RwName(variable.Get()));
    Set(r, "IrvAccAccessMode", VReportUtils::GetIrvAccessText(k));
    Set(r, "IrvAccText", IrvAccessText(k));
  }
  for (const ComPtr<IElement>& access : portAccesses) {
    Node r = row(0, 0, 0, int(portAccesses.size()));
    const PortAccessTexts t = CollectPortAccessTexts(access.Get());
    Set(r, "PtAccName", t.name);
    Set(r, "PtAccPPTName", t.portName);
    Set(r, "PtAccAccessMode", t.mode);
    Set(r, "IPtAccDisplayText", t.display);
  }
}

// ---- data elements, calibration elements, variables and parameters ----

// A limit without INTERVAL-TYPE is closed.
bool ReportLimitClosed(IElement* e, Prop p) {
  QVariant v;
  ThrowIfFailed(e->GetProperty(p, &v));
  return !v.isValid() || v.isNull() || v.toBool();
}

VReportScaling GetReportScaling(IElement* dataType) {
  VReportScaling r;
  // Only implementation value types carry a scaling: the first scale of their compu method.
  if (!dataType || RwCategory(dataType) != 12) return r;
  ComPtr<IElement> detail;
  bo::GetDetail(dataType, &detail);
  ComPtr<IElement> compu = RwRef(dataType, Prop::CompuMethod);
  if (!compu && detail) compu = RwRef(detail.Get(), Prop::CompuMethod);
  r.rangeText = QStringLiteral("None");
  if (!compu) {
    r.scalingText = QStringLiteral("None");
    return r;
  }
  bool found = false;
  // The internal-to-physical conversion, then the physical-to-internal one, which wins.
  for (int direction : {1, 0}) {
    ComPtr<IElement> content;
    if (FAILED(bo::GetCompuContent(compu.Get(), direction, &content)) || !content) continue;
    ComPtr<ICollection> scales;
    ThrowIfFailed(bo::GetScales(content.Get(), &scales));
    const ElementList list = scales ? RwList(scales.Get()) : ElementList{};
    found = !list.empty() && list.front();
    if (!found) continue;
    IElement* scale = list.front().Get();
    r.factorText = QString::number(RwDouble(scale, Prop::Factor)).replace(u',', u'.');
    r.offsetText = QString::number(RwDouble(scale, Prop::Offset)).replace(u',', u'.');
    r.factor = r.factorText.toDouble();
    r.offset = r.offsetText.toDouble();
    const QString lower = RwText(scale, Prop::LowerLimit), upper = RwText(scale, Prop::UpperLimit);
    if (!lower.isEmpty() || !upper.isEmpty()) {
      r.lowerBracket = ReportLimitClosed(scale, Prop::LowerClosed) ? QStringLiteral("[") : QStringLiteral("]");
      r.upperBracket = ReportLimitClosed(scale, Prop::UpperClosed) ? QStringLiteral("]") : QStringLiteral("[");
      r.lowerText = lower;
      r.upperText = upper;
      r.rangeText = r.lowerBracket + lower + QStringLiteral(", ") + upper + r.upperBracket;
      r.lower = lower.toDouble();
      r.upper = upper.toDouble();
    }
  }
  if (ComPtr<IElement> unit = RwRef(compu.Get(), Prop::Unit)) r.unitText = RwText(unit.Get(), Prop::DisplayName);
  r.scalingText = found && !(r.factor == 1.0 && r.offset == 0.0 && r.unitText.isEmpty())
                      ? QStringLiteral("Factor: ") + r.factorText + QStringLiteral(", Offset: ") + r.offsetText +
                            QStringLiteral(", Unit: ") + r.unitText
                      : QStringLiteral("None");
  return r;
}

namespace {

// The range text of a data constraint's side ("internal [0, 255]"), physical winning when both
// are given; empty without constraint.
DataConstraintLimitsData ReadConstraintLimits(IElement* constraint) {
  DataConstraintLimitsData d;
  if (!constraint) return d;
  d.hasInternal = RwFlag(constraint, Prop::IntLimitsPresent);
  d.internal = {RwText(constraint, Prop::IntLowerLimit), RwText(constraint, Prop::IntUpperLimit),
                ReportLimitClosed(constraint, Prop::IntLowerIncluded), ReportLimitClosed(constraint, Prop::IntUpperIncluded),
                RwFlag(constraint, Prop::IntLowerInfinite), RwFlag(constraint, Prop::IntUpperInfinite)};
  d.hasPhysical = RwFlag(constraint, Prop::PhysLimitsPresent);
  d.physical = {RwText(constraint, Prop::PhysLowerLimit), RwText(constraint, Prop::PhysUpperLimit),
                ReportLimitClosed(constraint, Prop::PhysLowerIncluded), ReportLimitClosed(constraint, Prop::PhysUpperIncluded),
                RwFlag(constraint, Prop::PhysLowerInfinite), RwFlag(constraint, Prop::PhysUpperInfinite)};
  return d;
}

QString ConstraintRangeText(IElement* constraint, const char* prefix) {
  const DataConstraintLimitsData d = ReadConstraintLimits(constraint);
  if (!d.hasInternal && !d.hasPhysical) return {};
  VRangeLimits internal, physical;
  SetConstraintRangeTexts(d, internal, physical, VLinearConversion{});
  const QString lead = QString::fromLatin1(prefix);
  if (d.hasPhysical) return lead + QStringLiteral("physical ") + physical.rangeText;
  return lead + QStringLiteral("internal ") + internal.rangeText;
}

// One compu scale of the element's data type, as the report lists it.
struct ScaleEntry {
  QString name, compuMethod, category, direction, internalLimit, physicalLimit, bitmask, index, symbol, kind;
};

QString CompuCategoryText(int category) {
  static const char* const texts[] = {"Identical", "Linear", "ScaleLinear", "TextTable", "ScaleLinearTextTable",
                                      "BitfieldTextTable"};
  return category >= 0 && category < 6 ? QString::fromLatin1(texts[category]) : QString();
}

// A compu scale is named by its short label.
QString ScaleName(IElement* scale) {
  const QString label = RwText(scale, Prop::Label);
  return label.isEmpty() ? RwName(scale) : label;
}

void FillTextScale(IElement* scale, ScaleEntry* e) {
  e->name = ScaleName(scale);
  const QString lower = RwText(scale, Prop::LowerLimit), upper = RwText(scale, Prop::UpperLimit);
  e->index = lower.toLongLong() == upper.toLongLong() ? lower : u'[' + lower + QStringLiteral("..") + upper + u']';
  e->symbol = RwText(scale, Prop::ConstantText);
  if (e->symbol.isEmpty()) e->symbol = RwText(scale, Prop::Symbol);
  if (e->symbol.isEmpty()) e->symbol = e->name;
}

void FillLinearScale(IElement* scale, bool internalToPhysical, const QString& unit, ScaleEntry* e) {
  e->name = ScaleName(scale);
  VCompuScaleReportData data;
  data.unitText = unit;
  (internalToPhysical ? data.internalLimits : data.physicalLimits) = -1;
  CompuScaleLimitsData limits;
  limits.limits = {RwText(scale, Prop::LowerLimit), RwText(scale, Prop::UpperLimit), ReportLimitClosed(scale, Prop::LowerClosed),
                   ReportLimitClosed(scale, Prop::UpperClosed), RwFlag(scale, Prop::LowerUnbounded),
                   RwFlag(scale, Prop::UpperUnbounded)};
  limits.factor = RwDouble(scale, Prop::Factor);
  limits.offset = RwDouble(scale, Prop::Offset);
  SetScaleLimitTexts(limits, data);
  ReadLinearFactorAndOffset(limits, data);
  CompleteLinearRangeTexts(data);
  e->internalLimit = data.internalRangeText;
  e->physicalLimit = data.physicalRangeText;
}

// The entries of the compu method: for each direction that exists, its scales from the last to
// the first; one entry for an identical conversion, its limits those of the constraint.
std::vector<ScaleEntry> ScaleEntriesOf(IElement* compu, IElement* constraint, const QString& unit) {
  std::vector<ScaleEntry> out;
  if (!compu) return out;
  const int category = RwInt(compu, Prop::Category, 0);
  const QString name = RwName(compu);
  if (category == 0) {
    ScaleEntry e;
    e.compuMethod = name;
    e.category = CompuCategoryText(0);
    e.direction = QStringLiteral("IntToPhys");
    e.kind = QStringLiteral("Identical");
    const DataConstraintLimitsData limits = ReadConstraintLimits(constraint);
    if (limits.hasInternal) {
      VCompuScaleReportData data;
      data.unitText = unit;
      SetConstraintLimitTexts(limits, data);
      e.internalLimit = data.internalRangeText;
      e.physicalLimit = data.internalLowerBracket + limits.internal.lowerText + unit + QStringLiteral(", ") +
                        limits.internal.upperText + unit + data.internalUpperBracket;
    }
    out.push_back(e);
    return out;
  }
  for (int direction : {1, 0}) {
    ComPtr<IElement> content;
    if (FAILED(bo::GetCompuContent(compu, direction, &content)) || !content) continue;
    ComPtr<ICollection> scales;
    ThrowIfFailed(bo::GetScales(content.Get(), &scales));
    if (!scales) ThrowIfFailed(E_POINTER);
    const ElementList list = RwList(scales.Get());
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      ScaleEntry e;
      e.compuMethod = name;
      e.category = CompuCategoryText(category);
      e.direction = direction == 1 ? QStringLiteral("IntToPhys") : QStringLiteral("PhysToInt");
      IElement* scale = it->Get();
      if (!scale) {
        out.push_back(e);
        continue;
      }
      const bool range = RwText(scale, Prop::LowerLimit) != RwText(scale, Prop::UpperLimit);
      if (category == 3 || (category == 4 && !range)) {
        e.kind = QStringLiteral("Text");
        FillTextScale(scale, &e);
      } else if (category == 5) {
        e.kind = QStringLiteral("Bitfield");
        e.name = ScaleName(scale);
        e.bitmask = QString::fromLatin1(FormatBinaryText(RwText(scale, Prop::Mask).toLatin1()));
        e.index = RwText(scale, Prop::LowerLimit);
        e.symbol = RwText(scale, Prop::ConstantText);
      } else {
        e.kind = QStringLiteral("Linear");
        FillLinearScale(scale, direction == 1, unit, &e);
      }
      out.push_back(e);
    }
  }
  return out;
}

void WriteScaleAttributes(mr::xml::Node e, const ScaleEntry& s) {
  Set(e, "CmpSclName", s.name);
  Set(e, "CompuM", s.compuMethod);
  Set(e, "CompuMCategory", s.category);
  Set(e, "CSclDirection", s.direction);
  Set(e, "CSclIntLimit", s.internalLimit);
  Set(e, "CSclPhysLimit", s.physicalLimit);
  Set(e, "CSclBitmask", s.bitmask);
  Set(e, "CSclElIndex", s.index);
  Set(e, "CSclElSymbol", s.symbol);
  Set(e, "CSclElCategory", s.kind);
}

// What every data element and calibration element entry carries about its data type.
struct ElementDetails {
  QString name, description, dtName, dtPrimitive, dtTypeRef, dtString, dtAbstrLvl, dtOccurr, dtBaseType, dtRange,
      deptRange, calibAcc, invalidVal, arrayDt, arrayDtPrim, arrayNumElem, arrayDtAbstrLvl, swAddrMethod;
  QString initVal, aliveTimeouts, queueLength, rxFilter, endToEnd, handleNeverRec, txAck, enableUpdate;
  std::vector<ScaleEntry> scales;
  QString axes[8];  // InAxX, InAxY, InAxZ, ValAxDT, InVarType, MinAxPts, MaxAxPts, DynReSize
};

const char* const kAxisAttributes[] = {"InAxX", "InAxY", "InAxZ", "ValAxDT", "InVarType", "MinAxPts", "MaxAxPts",
                                       "DynReSize"};

// The axes of a characteristic table or axis type (its own, or its detail's), in model order.
ElementList AxesOf(IElement* dataType) {
  ElementList axes = RwChildren(dataType, kind::kAxis);
  if (axes.empty()) {
    ComPtr<IElement> detail;
    bo::GetDetail(dataType, &detail);
    if (detail) axes = RwChildren(detail.Get(), kind::kAxis);
  }
  return axes;
}

// "InAxX", "InAxY", "InAxZ": "---" without an axis of that index, "[individual]" for an axis of
// its own, else the shared axis type; "ValAxDT": the value axis data type.
void CharacteristicTableAxisTexts(IElement* dataType, QString* texts) {
  const ElementList axes = AxesOf(dataType);
  for (int index = 1; index <= 3; ++index) {
    QString text = QStringLiteral("---");
    for (const ComPtr<IElement>& axis : axes) {
      if (!axis || RwInt(axis.Get(), Prop::AxisIndex, 0) != index) continue;
      text = RwFlag(axis.Get(), Prop::IndividualAxis) ? QStringLiteral("[individual]")
                                                       : RwName(RwRef(axis.Get(), Prop::SharedAxis).Get());
    }
    texts[index - 1] = text;
  }
  ComPtr<IElement> value = RwRef(dataType, Prop::ValueAxisType);
  if (!value) {
    ComPtr<IElement> detail;
    bo::GetDetail(dataType, &detail);
    value = RwRef(detail.Get(), Prop::ValueAxisType);
  }
  texts[3] = RwName(value.Get());
}

// "InVarType", "MinAxPts", "MaxAxPts", "DynReSize" of an axis type's first axis; false without one.
bool AxisInputTexts(IElement* dataType, QString* texts) {
  const ElementList axes = AxesOf(dataType);
  if (axes.empty() || !axes.front()) return false;
  IElement* axis = axes.front().Get();
  const int minimum = RwInt(axis, Prop::MinAxisPoints, 0), maximum = RwInt(axis, Prop::MaxAxisPoints, 0);
  texts[4] = RwName(RwRef(axis, Prop::DataType).Get());
  texts[5] = QString::number(minimum);
  texts[6] = QString::number(maximum);
  texts[7] = minimum == maximum ? QStringLiteral("No") : QStringLiteral("Yes");
  return true;
}

QString InvalidValueTextOf(IElement* dataType) {
  if (!dataType) return {};
  ElementList specs = RwChildren(dataType, kind::kInvalidValueSpec);
  QString text;
  if (!specs.empty() && specs.front()) GetValueSpecificationText(specs.front().Get(), &text);
  return text;
}

// member: the description of a record or union member, which names an array's element type
// and an empty type reference its own way.
void DescribeDataType(IElement* element, IElement* dataType, ElementDetails* d, bool member = false) {
  const int category = RwCategory(dataType);
  d->dtName = dataType ? RwName(dataType) : QStringLiteral("???");
  d->dtPrimitive = VReportUtils::GetCategoryText(category);
  VReportUtils::GetDataTypeKindTexts(category, &d->dtOccurr, &d->dtAbstrLvl);
  if (!dataType) return;
  d->invalidVal = InvalidValueTextOf(dataType);
  ComPtr<IElement> detail;
  bo::GetDetail(dataType, &detail);
  switch (category) {
    case 9:
    case 11:
    case 12: {
      ComPtr<IElement> typeConstraint = RwRef(dataType, Prop::DataConstraint);
      if (!typeConstraint && detail) typeConstraint = RwRef(detail.Get(), Prop::DataConstraint);
      d->dtRange = typeConstraint ? ConstraintRangeText(typeConstraint.Get(), "") : QStringLiteral("native");
      d->deptRange = ConstraintRangeText(RwRef(element, Prop::DataConstraint).Get(), "limited ");
      ComPtr<IElement> base = RwRef(dataType, Prop::BaseType);
      if (!base && detail) base = RwRef(detail.Get(), Prop::BaseType);
      d->dtBaseType = RwName(base.Get());
      ComPtr<IElement> compu = RwRef(dataType, Prop::CompuMethod);
      if (!compu && detail) compu = RwRef(detail.Get(), Prop::CompuMethod);
      ComPtr<IElement> unit = RwRef(compu.Get(), Prop::Unit);
      ComPtr<IElement> elementConstraint = RwRef(element, Prop::DataConstraint);
      d->scales = ScaleEntriesOf(compu.Get(), elementConstraint ? elementConstraint.Get() : typeConstraint.Get(),
                                 unit ? RwText(unit.Get(), Prop::DisplayName) : QString());
      break;
    }
    case 13:
    case 14: {
      ComPtr<IElement> elementType;
      if (detail) bo::GetArrayElementType(detail.Get(), &elementType);
      const int elementCategory = RwCategory(elementType.Get());
      QString unused;
      VReportUtils::GetDataTypeKindTexts(elementCategory, &d->arrayDt, &d->arrayDtAbstrLvl);
      if (member) {
        d->arrayDt = RwName(elementType.Get());
        d->arrayDtAbstrLvl = category == 13 ? QStringLiteral("ADT") : QStringLiteral("IDT");
      }
      d->arrayDtPrim = VReportUtils::GetCategoryText(elementCategory);
      ComPtr<IElement> arrayElement;
      if (detail) bo::GetArrayElement(detail.Get(), &arrayElement);
      d->arrayNumElem = QString::number(RwInt(arrayElement ? arrayElement.Get() : detail.Get(), Prop::ArraySize, 0));
      break;
    }
    case 17: {
      ComPtr<IElement> target = RwRef(detail ? detail.Get() : dataType, Prop::ReferencedType);
      d->dtTypeRef = target ? RwName(target.Get()) : member ? QStringLiteral("-") : QStringLiteral("???");
      break;
    }
    case 10: {
      if (!detail) break;
      const int semantics = RwInt(detail.Get(), Prop::SizeSemantics, -1);
      if (semantics == 0)
        d->dtString = QStringLiteral("String with fixed size <") + QString::number(RwInt(detail.Get(), Prop::MaxTextSize, 0)) + u'>';
      else if (semantics == 1)
        d->dtString = QStringLiteral("String with variable size");
      break;
    }
    default:
      break;
  }
}

void WriteElementDetails(mr::xml::Node e, const ElementDetails& d, const QString& portFullName,
                         const HyperlinkPatternSet& patterns) {
  AddTextElement(patterns, QStringLiteral("Description"), d.description, e);
  Set(e, "Name", d.name);
  Set(e, "PPTFullNameRef", portFullName);
  Set(e, "DTName", d.dtName);
  Set(e, "DTPrimitive", d.dtPrimitive);
  Set(e, "DTTypeRef", d.dtTypeRef);
  Set(e, "DTString", d.dtString);
  Set(e, "DTAbstrLvl", d.dtAbstrLvl);
  Set(e, "DTOccurr", d.dtOccurr);
  Set(e, "DTBaseType", d.dtBaseType);
  Set(e, "CountOfCompScl", int(d.scales.size()));
  Set(e, "DTRange", d.dtRange);
  Set(e, "DEPTRange", d.deptRange);
  Set(e, "Scaling", QString());
  Set(e, "ScalingRange", QString());
  Set(e, "PhysicalRange", QString());
  Set(e, "CalibAcc", d.calibAcc);
  Set(e, "InvalidVal", d.invalidVal);
  Set(e, "ArrayDT", d.arrayDt);
  Set(e, "ArrayDTPrim", d.arrayDtPrim);
  Set(e, "ArrayNumElem", d.arrayNumElem);
  Set(e, "ArrayDTAbstrLvl", d.arrayDtAbstrLvl);
  Set(e, "InitVal", d.initVal);
  Set(e, "AliveTimeouts", d.aliveTimeouts);
  Set(e, "QueueLength", d.queueLength);
  Set(e, "RxFilter", d.rxFilter);
  Set(e, "EndToEndProt", d.endToEnd);
  Set(e, "HandleNeverRec", d.handleNeverRec);
  Set(e, "TxAcknowledge", d.txAck);
  Set(e, "EnableUpdate", d.enableUpdate);
  for (int i = 0; i < 8; ++i) Set(e, kAxisAttributes[i], d.axes[i]);
  Set(e, "SwAddrMethod", d.swAddrMethod);
}

bool IsMemberKind(int type) {
  return type == kind::kApplicationRecordElement || type == kind::kImplementationRecordElement ||
         type == kind::kSubRecordElement || type == kind::kUnionElement;
}

// The members of a record or union data type, in model order.
ElementList MembersOf(IElement* dataType) {
  ComPtr<IElement> detail;
  bo::GetDetail(dataType, &detail);
  ComPtr<ICollection> members;
  if (detail) ThrowIfFailed(bo::GetMembers(detail.Get(), &members));
  ElementList out;
  for (const ComPtr<IElement>& m : RwList(members.Get()))
    if (m && IsMemberKind(RwType(m.Get()))) out.push_back(m);
  return out;
}

void WriteRecordElementAttributes(mr::xml::Node e, const ElementDetails& m, const VReportScaling& scaling,
                                  const QString& initValue, const ScaleEntry& s) {
  Set(e, "RecElShortName", m.name);
  Set(e, "RecElScaling", scaling.scalingText);
  Set(e, "RecElScaledRange", scaling.rangeText);
  Set(e, "RecElDTPrim", m.dtPrimitive);
  Set(e, "RecElDTTypeRef", m.dtTypeRef);
  Set(e, "RecElDTString", m.dtString);
  Set(e, "RecElDTBaseType", m.dtBaseType);
  Set(e, "RecElInitVal", initValue);
  Set(e, "RecElInvalidVal", QStringLiteral("None"));
  Set(e, "RecElDTName", m.dtName);
  Set(e, "RecElDTRange", m.dtRange);
  Set(e, "RecElDEPTRange", m.deptRange);
  Set(e, "RecElDTOccurr", m.dtOccurr);
  Set(e, "RecElDTAbstrLvl", m.dtAbstrLvl);
  Set(e, "RecElCountOfScl", int(m.scales.size()));
  Set(e, "RecElArrayDTAbstrLvl", m.arrayDtAbstrLvl);
  Set(e, "RecElArrayDT", m.arrayDt);
  Set(e, "RecElArrayDTPrim", m.arrayDtPrim);
  Set(e, "RecElArrayNumElem", m.arrayNumElem);
  Set(e, "RecElCmpSclName", s.name);
  Set(e, "RecElCompuM", s.compuMethod);
  Set(e, "RecElCompuMCategory", s.category);
  Set(e, "RecElCSclDirection", s.direction);
  Set(e, "RecElCSclIntLimit", s.internalLimit);
  Set(e, "RecElCSclPhysLimit", s.physicalLimit);
  Set(e, "RecElCSclBitmask", s.bitmask);
  Set(e, "RecElCSclElIndex", s.index);
  Set(e, "RecElCSclElSymbol", s.symbol);
  Set(e, "RecElCSclElCategory", s.kind);
}

// One level down: an element of a record element that is itself a record.
void WriteInnerRecordElementAttributes(mr::xml::Node e, const ElementDetails& m, const VReportScaling& scaling,
                                       const QString& initValue, const ScaleEntry& s) {
  Set(e, "RecEl_Inner_01_ShortName", m.name);
  Set(e, "RecEl_Inner_01_Scaling", scaling.scalingText);
  Set(e, "RecEl_Inner_01_ScaledRange", scaling.rangeText);
  Set(e, "RecEl_Inner_01_DTPrim", m.dtPrimitive);
  Set(e, "RecEl_Inner_01_DTTypeRef", m.dtTypeRef);
  Set(e, "RecEl_Inner_01_DTString", m.dtString);
  Set(e, "RecEl_Inner_01_InvalidVal", m.invalidVal);
  Set(e, "RecEl_Inner_01_InitVal", initValue);
  Set(e, "RecEl_Inner_01_DTName", m.dtName);
  Set(e, "RecEl_Inner_01_DTRange", m.dtRange);
  Set(e, "RecEl_Inner_01_DEPTRange", QString());
  Set(e, "RecEl_Inner_01_DTOccurr", m.dtOccurr);
  Set(e, "RecEl_Inner_01_DTAbstrLvl", m.dtAbstrLvl);
  Set(e, "RecEl_Inner_01_CountOfScl", int(m.scales.size()));
  Set(e, "RecEl_Inner_01_ArrayDTAbstrLvl", m.arrayDtAbstrLvl);
  Set(e, "RecEl_Inner_01_ArrayDT", m.arrayDt);
  Set(e, "RecEl_Inner_01_ArrayDTPrim", m.arrayDtPrim);
  Set(e, "RecEl_Inner_01_ArrayNumElem", m.arrayNumElem);
  Set(e, "RecEl_Inner_01_CmpSclName", s.name);
  Set(e, "RecEl_Inner_01_CompuM", s.compuMethod);
  Set(e, "RecEl_Inner_01_CompuMCategory", s.category);
  Set(e, "RecEl_Inner_01_CSclDirection", s.direction);
  Set(e, "RecEl_Inner_01_CSclIntLimit", s.internalLimit);
  Set(e, "RecEl_Inner_01_CSclPhysLimit", s.physicalLimit);
  Set(e, "RecEl_Inner_01_CSclBitmask", s.bitmask);
  Set(e, "RecEl_Inner_01_CSclElIndex", s.index);
  Set(e, "RecEl_Inner_01_CSclElSymbol", s.symbol);
  Set(e, "RecEl_Inner_01_CSclElCategory", s.kind);
}

void WriteUnionElementAttributes(mr::xml::Node e, const ElementDetails& m, const QString& initValue,
                                 const ScaleEntry& s) {
  Set(e, "UnionEl_ShortName", m.name);
  Set(e, "UnionEl_DTPrim", m.dtPrimitive);
  Set(e, "UnionEl_InitVal", initValue);
  Set(e, "UnionEl_DTName", m.dtName);
  Set(e, "UnionEl_DTAbstrLvl", m.dtAbstrLvl);
  Set(e, "UnionEl_DTOccurr", m.dtOccurr);
  Set(e, "UnionEl_DTBaseType", m.dtBaseType);
  Set(e, "UnionEl_DTRange", m.dtRange);
  Set(e, "UnionEl_DEPTRange", m.deptRange);
  Set(e, "UnionEl_CountOfCScl", int(m.scales.size()));
  Set(e, "UnionEl_CompuM", s.compuMethod);
  Set(e, "UnionEl_CompuMCateory", s.category);
  Set(e, "UnionEl_CSclIntLimit", s.internalLimit);
  Set(e, "UnionEl_CSclPhysLimit", s.physicalLimit);
  Set(e, "UnionEl_CSclElIndex", s.index);
  Set(e, "UnionEl_CSclElSymbol", s.symbol);
  Set(e, "UnionEl_CSclDirection", s.direction);
  Set(e, "UnionEl_CSclElCategory", s.kind);
  Set(e, "UnionEl_CSclBitmask", s.bitmask);
  Set(e, "UnionEl_ArrayDTAbstrLvl", m.arrayDtAbstrLvl);
  Set(e, "UnionEl_ArrayDT", m.arrayDt);
  Set(e, "UnionEl_ArrayNumElem", m.arrayNumElem);
  Set(e, "UnionEl_TypeReference", m.dtTypeRef);
}

// The entries of one member: one per compu scale entry of the member, or one without a scale.
// Each repeats the data element's own attributes; write adds the member's.
void WriteMemberScaleEntries(const HyperlinkPatternSet& patterns, const QString& name, const ElementDetails& d,
                             const QString& portFullName, const std::vector<ScaleEntry>& scales, mr::xml::Node parent,
                             const std::function<void(mr::xml::Node, const ScaleEntry&)>& write) {
  const std::vector<ScaleEntry> entries = scales.empty() ? std::vector<ScaleEntry>{ScaleEntry{}} : scales;
  for (const ScaleEntry& scale : entries) {
    mr::xml::Node e = parent.AppendElement(name);
    WriteElementDetails(e, d, portFullName, patterns);
    if (!scales.empty()) WriteScaleAttributes(e, scale);
    write(e, scale);
  }
}

ComPtr<IElement> MemberTypeOf(IElement* member) {
  ComPtr<IElement> type;
  ThrowIfFailed(bo::GetMemberType(member, &type));
  return type;
}

// A record data element: one entry per record element (and per compu scale of it); a record
// element that is a record itself gives one entry per element of that inner record instead.
// Deeper records are named, not walked.
void WriteRecordEntries(const HyperlinkPatternSet& patterns, const QString& name, IElement* element,
                        IElement* dataType, const ElementDetails& d, const QString& portFullName, mr::xml::Node parent) {
  for (const ComPtr<IElement>& member : MembersOf(dataType)) {
    ComPtr<IElement> type = MemberTypeOf(member.Get());
    if (!type) ThrowIfFailed(E_POINTER);
    ElementDetails m;
    m.name = RwName(member.Get());
    DescribeDataType(element, type.Get(), &m, true);
    const VReportScaling scaling = GetReportScaling(type.Get());
    const int category = RwCategory(type.Get());
    if (category != 15 && category != 16) {
      WriteMemberScaleEntries(patterns, name, d, portFullName, m.scales, parent,
                              [&](mr::xml::Node e, const ScaleEntry& s) {
                                WriteRecordElementAttributes(e, m, scaling, d.initVal, s);
                              });
      continue;
    }
    for (const ComPtr<IElement>& innerMember : MembersOf(type.Get())) {
      ComPtr<IElement> innerType = MemberTypeOf(innerMember.Get());
      if (!innerType) ThrowIfFailed(E_POINTER);
      ElementDetails inner;
      inner.name = RwName(innerMember.Get());
      // The inner level has no range of the data element's own constraint.
      DescribeDataType(nullptr, innerType.Get(), &inner, true);
      if (RwCategory(innerType.Get()) == 17 && inner.dtTypeRef == u"-") inner.dtTypeRef = QStringLiteral("-unknown-");
      const VReportScaling innerScaling = GetReportScaling(innerType.Get());
      WriteMemberScaleEntries(patterns, name, d, portFullName, inner.scales, parent,
                              [&](mr::xml::Node e, const ScaleEntry& s) {
                                WriteRecordElementAttributes(e, m, scaling, d.initVal, ScaleEntry{});
                                WriteInnerRecordElementAttributes(e, inner, innerScaling, d.initVal, s);
                              });
    }
  }
}

// The range texts of a data constraint's two sides (without unit, as every range of an entry),
// the missing one derived through the type's scaling.
void ConstraintSides(IElement* constraint, const VReportScaling& scaling, DataConstraintLimitsData* limits,
                     VRangeLimits* internal, VRangeLimits* physical) {
  *limits = ReadConstraintLimits(constraint);
  if (!limits->hasInternal && !limits->hasPhysical) return;
  VLinearConversion conversion;
  conversion.factor = scaling.factorText.isEmpty() ? 1.0 : scaling.factor;
  conversion.offset = scaling.offset;
  SetConstraintRangeTexts(*limits, *internal, *physical, conversion);
}

// A union member as the report describes it: arrays, type references and implementation
// value types say more; the element's own constraint gives the member's limited range, the
// type's constraint its range (internal winning) and the bounds of its compu scales.
void DescribeUnionMember(IElement* element, IElement* type, ElementDetails* m) {
  const int category = RwCategory(type);
  m->dtName = RwName(type);
  m->dtPrimitive = VReportUtils::GetCategoryText(category);
  VReportUtils::GetDataTypeKindTexts(category, &m->dtOccurr, &m->dtAbstrLvl);
  ComPtr<IElement> detail;
  bo::GetDetail(type, &detail);
  switch (category) {
    case 14: {
      m->arrayDtAbstrLvl = QStringLiteral("IDT");
      if (!detail) ThrowIfFailed(E_POINTER);
      ComPtr<IElement> elementType;
      bo::GetArrayElementType(detail.Get(), &elementType);
      m->arrayDt = RwName(elementType.Get());
      ComPtr<IElement> arrayElement;
      bo::GetArrayElement(detail.Get(), &arrayElement);
      m->arrayNumElem = QString::number(RwInt(arrayElement ? arrayElement.Get() : detail.Get(), Prop::ArraySize, 0));
      break;
    }
    case 17: {
      ComPtr<IElement> target = RwRef(detail ? detail.Get() : type, Prop::ReferencedType);
      m->dtTypeRef = target ? RwName(target.Get()) : QStringLiteral("-");
      break;
    }
    case 12: {
      const VReportScaling scaling = GetReportScaling(type);
      const auto ref = [&](Prop p) {
        ComPtr<IElement> r = RwRef(type, p);
        if (!r && detail) r = RwRef(detail.Get(), p);
        return r;
      };
      m->dtBaseType = RwName(ref(Prop::BaseType).Get());
      DataConstraintLimitsData limits;
      VRangeLimits internal, physical;
      ConstraintSides(RwRef(element, Prop::DataConstraint).Get(), scaling, &limits, &internal, &physical);
      if (limits.hasPhysical) m->deptRange = QStringLiteral("physical limited ") + physical.rangeText;
      else if (limits.hasInternal) m->deptRange = QStringLiteral("internal limited ") + internal.rangeText;
      const ComPtr<IElement> typeConstraint = ref(Prop::DataConstraint);
      limits = {};
      internal = physical = {};
      ConstraintSides(typeConstraint.Get(), scaling, &limits, &internal, &physical);
      if (!typeConstraint) m->dtRange = QStringLiteral("native");
      else if (limits.hasInternal) m->dtRange = QStringLiteral("internal ") + internal.rangeText;
      else if (limits.hasPhysical) m->dtRange = QStringLiteral("physical ") + physical.rangeText;
      const ComPtr<IElement> compu = ref(Prop::CompuMethod);
      const ComPtr<IElement> unit = RwRef(compu.Get(), Prop::Unit);
      m->scales = ScaleEntriesOf(compu.Get(), typeConstraint.Get(), unit ? RwText(unit.Get(), Prop::DisplayName) : QString());
      break;
    }
    default:
      break;
  }
}

// A union data element: one entry per member (and per compu scale of the member).
void WriteUnionEntries(const HyperlinkPatternSet& patterns, const QString& name, IElement* element,
                       IElement* dataType, const ElementDetails& d, const QString& portFullName, mr::xml::Node parent) {
  for (const ComPtr<IElement>& member : MembersOf(dataType)) {
    ComPtr<IElement> type = MemberTypeOf(member.Get());
    if (!type) continue;
    ElementDetails m;
    m.name = RwName(member.Get());
    DescribeUnionMember(element, type.Get(), &m);
    WriteMemberScaleEntries(patterns, name, d, portFullName, m.scales, parent,
                            [&](mr::xml::Node e, const ScaleEntry& s) { WriteUnionElementAttributes(e, m, d.initVal, s); });
  }
}

}  // namespace

void VReportingXmlWriter::WriteDataElement(const QString& portFullName, IElement* comSpec, Node parent,
                                           bool calibration) {
  if (!comSpec) return;
  ComPtr<IElement> element = RwRef(comSpec, Prop::AccessedElement);
  if (!element) return;
  ComPtr<IElement> dataType = RwRef(element.Get(), Prop::DataType);
  ElementDetails d;
  d.name = RwName(element.Get());
  d.description = RwDescription(element.Get());
  DescribeDataType(element.Get(), dataType.Get(), &d);
  d.initVal = RwInitValueText(comSpec);
  if (calibration) {
    d.calibAcc = VReportUtils::GetAccessText(RwInt(element.Get(), Prop::CalibrationAccess));
    d.swAddrMethod = RwName(RwRef(element.Get(), Prop::AddressingMethod).Get());
    d.queueLength = QStringLiteral("-");
  } else {
    const bool queued = RwFlag(element.Get(), Prop::Queued);
    d.calibAcc = queued ? QStringLiteral("Not Accessible")
                        : VReportUtils::GetAccessText(RwInt(element.Get(), Prop::CalibrationAccess));
    const QString alive = RwText(comSpec, Prop::AliveTimeout);
    d.aliveTimeouts = alive + QStringLiteral(" s");
    d.queueLength = queued ? QString::number(RwInt(comSpec, Prop::QueueLength, 0)) : QStringLiteral("-");
    d.rxFilter = VReportUtils::GetFilterText(RwInt(comSpec, Prop::ReceiveFilter, 0));
    d.endToEnd = YesNo(RwFlag(comSpec, Prop::UsesEndToEndProtection));
    d.handleNeverRec = YesNo(RwFlag(comSpec, Prop::HandleNeverReceived));
    if (RwFlag(comSpec, Prop::TransmissionAcknowledge)) {
      int count = 0, unit = kTimeUnitSeconds;
      SplitSecondsToTimeUnit(RwDouble(comSpec, Prop::TransmissionAcknowledgeTimeout), &count, &unit);
      d.txAck = QStringLiteral("Yes, Timeout ") + QString::number(count) + VReportUtils::GetTimeUnitText(unit);
    } else {
      d.txAck = QStringLiteral("No");
    }
    d.enableUpdate = YesNo(RwFlag(comSpec, Prop::EnableUpdate));
  }
  const QString name = calibration ? QStringLiteral("CalibElement") : QStringLiteral("DataElement");
  const int category = RwCategory(dataType.Get());
  if (calibration && category == 21) CharacteristicTableAxisTexts(dataType.Get(), d.axes);
  if (calibration && category == 20) AxisInputTexts(dataType.Get(), d.axes);
  if (category == 15 || category == 16 || category == 19) {
    if (category == 19) WriteUnionEntries(patterns_, name, element.Get(), dataType.Get(), d, portFullName, parent);
    else WriteRecordEntries(patterns_, name, element.Get(), dataType.Get(), d, portFullName, parent);
    return;
  }
  if (d.scales.empty()) {
    WriteElementDetails(parent.AppendElement(name), d, portFullName, patterns_);
    return;
  }
  // One entry per compu scale of the data type, each with the element's own attributes.
  for (const ScaleEntry& scale : d.scales) {
    Node e = parent.AppendElement(name);
    WriteElementDetails(e, d, portFullName, patterns_);
    WriteScaleAttributes(e, scale);
  }
}

void VReportingXmlWriter::WriteInterRunnableVariable(IElement* variable, Node parent, const QString& fullName) {
  if (!variable) return;
  ComPtr<IElement> dataType = RwRef(variable, Prop::DataType);
  if (!dataType) return;
  const int category = RwCategory(dataType.Get());
  QString occurrence, level;
  if (!VReportUtils::GetDataTypeKindTexts(category, &occurrence, &level)) return;
  QString init = RwInitValueText(variable);
  if (init.isEmpty()) init = QStringLiteral("None");
  Node e = parent.AppendElement(QStringLiteral("InterRunnableVarible"));
  AddTextElement(patterns_, QStringLiteral("Description"), RwDescription(variable), e);
  Set(e, "Name", RwName(variable));
  Set(e, "SWCFullQualifiedName", fullName);
  Set(e, "DTAbstrLvl", level);
  Set(e, "DTOccurr", occurrence);
  Set(e, "DataType", RwName(dataType.Get()));
  Set(e, "DataTypePrim", VReportUtils::GetCategoryText(category));
  Set(e, "Range", QStringLiteral(", "));
  Set(e, "Scaling", GetReportScaling(dataType.Get()).scalingText);
  Set(e, "CalibAccess", VReportUtils::GetAccessText(RwInt(variable, Prop::CalibrationAccess)));
  Set(e, "InitVal", init);
  Set(e, "InvalidVal", QStringLiteral("None"));
  Set(e, "Communication", VReportUtils::GetCommunicationText(RwInt(variable, Prop::VariableCommunication)));
}

void VReportingXmlWriter::WriteCalibrationParameter(IElement* parameter, Node parent, const QString& fullName) {
  if (!parameter) return;
  ComPtr<IElement> dataType = RwRef(parameter, Prop::DataType);
  if (!dataType) return;
  const int category = RwCategory(dataType.Get());
  QString occurrence, level;
  if (!VReportUtils::GetDataTypeKindTexts(category, &occurrence, &level)) return;
  QString init = RwInitValueText(parameter);
  if (init.isEmpty()) init = QStringLiteral("None");
  Node e = parent.AppendElement(QStringLiteral("CalibrationParameter"));
  AddTextElement(patterns_, QStringLiteral("Description"), RwDescription(parameter), e);
  Set(e, "Name", RwName(parameter));
  Set(e, "SWCFullQualifiedName", fullName);
  Set(e, "DTAbstrLvl", level);
  Set(e, "DTOccurr", occurrence);
  Set(e, "DataType", RwName(dataType.Get()));
  Set(e, "DataTypePrimitive", VReportUtils::GetCategoryText(category));
  Set(e, "InitVal", init);
  Set(e, "InvalidVal", QStringLiteral("None"));
  Set(e, "Scope", VReportUtils::GetScopeText(RwInt(parameter, Prop::ParameterScope)));
  Set(e, "CalibAccess", VReportUtils::GetAccessText(RwInt(parameter, Prop::CalibrationAccess)));
  Set(e, "Range", QStringLiteral(", "));
  Set(e, "Scaling", GetReportScaling(dataType.Get()).scalingText);
  Set(e, "SwAddrMethod", RwName(RwRef(parameter, Prop::AddressingMethod).Get()));
  QString axes[8];
  if (category == 21) {
    CharacteristicTableAxisTexts(dataType.Get(), axes);
    for (int i = 0; i < 4; ++i) Set(e, kAxisAttributes[i], axes[i]);
  } else if (category == 20 && AxisInputTexts(dataType.Get(), axes)) {
    for (int i = 4; i < 8; ++i) Set(e, kAxisAttributes[i], axes[i]);
  }
}
