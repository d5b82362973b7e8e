// The report writer: the entries of component types, compositions and ECU projects, and the lists
// and statistics of an atomic component type.
#include "reporting/report_writer.h"

#include "reporting/report_writer_reads.h"

#include "platform/model_service/model_service.h"

using namespace report_model;

namespace {

// Holds the one installed drawer in a function-local static, which is built on first use.
// Installing a drawer from another file's static initialisation therefore works whatever the
// initialisation order. Until SetComponentPictureDrawer is called the function object is empty,
// and PictureOf tests for that before calling it.
VComponentPictureDrawer& PictureDrawer() {
  static VComponentPictureDrawer drawer;
  return drawer;
}

}  // namespace

// Replaces the drawer for the whole program, not for one writer. Writers look it up on each
// PictureOf call, so a change takes effect for the next picture. Nothing here locks it.
void SetComponentPictureDrawer(VComponentPictureDrawer drawer) { PictureDrawer() = std::move(drawer); }

// Accepts one leading letter and up to 127 further letters, digits or underscores, so 1 to 128
// characters: "Motor_1" passes, "1Motor", "a/b" and an empty name do not. As separators and dots
// are out, the name can be joined to the image folder without leading out of it.
bool IsPictureName(const QString& name) {
  static const QRegularExpression shortName(QStringLiteral("^[a-zA-Z][a-zA-Z0-9_]{0,127}$"));
  return shortName.match(name).hasMatch();
}

void VReportingXmlWriter::AppendComposedDescription(const char* heading, const QString& modelText, bool lineBreak,
                                                    QString* out) const {
  // An empty text drops the heading and the line break with it, so a caller can chain several
  // parts without testing each one.
  if (modelText.isEmpty()) return;
  AppendDescriptionHeading(QString::fromLatin1(heading), out);
  *out += MarkUpHyperlinks(patterns_, modelText);
  if (lineBreak) *out += kReportLineBreak;
}

// Joins the port's own description and that of its interface. The first part asks for a trailing
// line break to part the two; that break stays even when the interface has no description.
QString VReportingXmlWriter::PortDescription(IElement* port) const {
  QString text;
  AppendComposedDescription("Port Prototype Description", RwDescription(port), true, &text);
  ComPtr<IElement> iface = RwRef(port, Prop::PortInterface);
  // A port without an interface is a model error and ends the run by exception, not an empty part
  // of the text.
  if (!iface) ThrowIfFailed(E_POINTER);
  AppendComposedDescription("Port Interface Description", RwDescription(iface.Get()), false, &text);
  return text;
}

// Adds up all twelve counters, so a port must be counted in exactly one of them, or the total
// reported as NumDlgPorts no longer equals the number of ports. A new counter has to be added here
// as well.
int VReportingXmlWriter::DelegationCounters::Total() const {
  return receiver + client + modeReceiver + calibReceiver + sender + server + modeProvider + calibProvider + prPort +
         triggerP + triggerR + triggerPR;
}

// Creates the root and its two containers at once, ECUP before SWCTs. Both exist in the document
// even when no ECU project is written, as with a report on component types alone.
VReportingXmlWriter::VReportingXmlWriter(const QString& baseName, const QString& dataFile, const QString& imageFolder)
    : dataFile_(dataFile), imageFolder_(imageFolder), baseName_(baseName) {
  doc_ = mr::xml::Document::Create(QStringLiteral("MerovanReporting"));
  ecup_ = doc_.Root().AppendElement(QStringLiteral("ECUP"));
  swcts_ = doc_.Root().AppendElement(QStringLiteral("SWCTs"));
}

// Removes the temporary files of a writer that goes away without a successful Save. After a
// successful Save the list is empty and nothing happens here.
VReportingXmlWriter::~VReportingXmlWriter() {
  for (const mr::xml::StagedFile& s : staged_) mr::xml::DiscardStaged(s);
}

// Works in two phases. First everything that can fail without touching a target is done: the
// refusals, the guard's answer on the data file, the serialization and the staging. Then the
// staged files are committed one after the other.
bool VReportingXmlWriter::Save(QString* error, bool* refused) {
  if (refused) *refused = false;
  // Common exit for every failure: removes the files still staged and passes on the reason.
  // byGuard tells a refusal by the guard from a technical error such as a full disk.
  auto fail = [&](const QString& why, bool byGuard) {
    for (const mr::xml::StagedFile& s : staged_) mr::xml::DiscardStaged(s);
    staged_.clear();
    if (error) *error = why;
    if (refused) *refused = byGuard;
    return false;
  };
  // Refusals collected by PictureOf end the save before the data file is even asked for. They are
  // joined with one reason per line.
  if (!refused_.isEmpty()) return fail(refused_.join(u'\n'), true);
  QString why;
  // Without a guard nothing is asked and every target is taken as accepted.
  if (guard_ && !guard_->Accepts(dataFile_, &why)) return fail(why, true);
  const QByteArray bytes = doc_.ToBytes();
  if (bytes.isEmpty()) return fail(QStringLiteral("%1: the document cannot be serialized.").arg(dataFile_), false);
  mr::xml::StagedFile data;
  if (!mr::xml::StageFile(dataFile_, bytes.constData(), std::size_t(bytes.size()), &data, &why))
    return fail(QStringLiteral("%1: %2").arg(dataFile_, why), false);
  // The pictures first and the data file last: a data file in place names only pictures that are.
  staged_.push_back(data);
  // The loop runs in list order, which is what puts the data file, pushed last, behind the
  // pictures.
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    if (mr::xml::CommitStaged(staged_[i], &why)) continue;
    // Files before index i are already in place and must not be discarded as temporary files, so
    // they leave the list first. If the second of three commits fails (i = 1), one record is
    // erased and the failed file is now at the front, which is why the message below can take its
    // target from there. The first file stays in place.
    staged_.erase(staged_.begin(), staged_.begin() + std::ptrdiff_t(i));
    return fail(QStringLiteral("%1: %2").arg(staged_.front().target, why), false);
  }
  staged_.clear();
  return true;
}

// Answers the relative location that goes into the entry, while the file itself is only staged.
// Results are cached by model path, empty ones included, so a type used by several prototypes is
// drawn, staged and refused at most once.
QString VReportingXmlWriter::PictureOf(IElement* componentType, const QString& name) {
  // A name that is no short name names no picture; a picture that is not written is not named,
  // so that no page shows a broken one.
  if (!componentType || !IsPictureName(name) || imageFolder_.isEmpty() || !PictureDrawer()) return {};
  QString path;
  componentType->GetPath(&path);
  // The path is the key and not the short name, because two packages may hold types of the same
  // short name.
  if (const auto it = pictures_.find(path); it != pictures_.end()) return it->second;
  // Types of one short name in different packages get pictures of their own: the first keeps
  // the name, the others are numbered (names compared without case, as some file systems do).
  QString file = name;
  // Counts up from 2 until the lower-case name is free. With "Motor" and "Motor_2" already given,
  // a type named "motor" tries "motor", then "motor_2", and gets "motor_3".
  for (int n = 2; picturesTaken_.contains(file.toLower()); ++n) file = name + u'_' + QString::number(n);
  picturesTaken_.insert(file.toLower());
  QString location;
  const QString target = QDir(imageFolder_).filePath(file + QStringLiteral(".jpg"));
  // Asked before it is drawn; once one is refused, nothing will be put in place, and the others
  // are only asked, so that the refusal names them all.
  if (QString why; guard_ && !guard_->Accepts(target, &why)) {
    // The location stays empty, and the refusal makes Save fail later. Writing the entries goes
    // on, so that further pictures can still be asked for.
    refused_ << why;
  } else if (refused_.isEmpty()) {
    // Drawn only while no refusal is on record. An empty picture or a failed staging is not an
    // error: the entry just gets an empty image location.
    const QByteArray picture = PictureDrawer()(componentType);
    mr::xml::StagedFile staged;
    if (!picture.isEmpty() && mr::xml::StageFile(target, picture.constData(), std::size_t(picture.size()), &staged)) {
      staged_.push_back(staged);
      // The location is relative to the report and built from baseName_, not from imageFolder_.
      // The two must describe the same folder for the link to find the picture.
      location = QStringLiteral("./") + baseName_ + QStringLiteral("_html/image/") + file + QStringLiteral(".jpg");
    }
  }
  // Entered in each case that gets this far, so a picture that failed is not drawn again for the
  // next prototype.
  pictures_.emplace(path, location);
  return location;
}

// ---- entries ----

int VReportingXmlWriter::WriteComponentTypeEntry(IElement* componentType, bool inComposition) {
  // The entry is appended before the details are written. If the details answer 1, because the
  // type is null or has no kind, an empty SWCT element remains in the document.
  Node entry = swcts_.AppendElement(QStringLiteral("SWCT"));
  EntryRecord record;
  return WriteComponentTypeDetails(entry, nullptr, componentType, inComposition, {}, record, RwName(componentType));
}

int VReportingXmlWriter::WriteComponentTypeDetails(Node entry, IElement* prototype, IElement* componentType,
                                                   bool inComposition, const CompositionContext& context,
                                                   EntryRecord& record, const QString& fullName) {
  // A result of 1 means that nothing was written into the entry and no counter was touched.
  if (!componentType) return 1;
  const int componentKind = RwInt(componentType, Prop::ComponentKind);
  if (componentKind < 0) return 1;
  const QString name = RwName(componentType);
  // The counters count entries, not distinct types: a type used by two prototypes of a composition
  // adds two. Compositions count among the application components, as anything that is not a
  // service component does.
  if (componentKind == kind::kServiceComponentKind) {
    ++serviceComponents_;
    record.imageLocation.clear();  // service components have no picture
  } else {
    record.imageLocation = PictureOf(componentType, name);
    ++applicationComponents_;
  }
  // A caller without a qualified name passes an empty one and gets the prototype's name instead.
  // The record then carries the final name to the lists and to the nested compositions.
  record.fullName = fullName.isEmpty() ? record.prototypeName : fullName;
  record.name = name;
  record.contextFlag = inComposition ? QStringLiteral("True") : QStringLiteral("False");
  QString description;
  // Top-level entries have no prototype, so their description has the type's part alone.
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
  // This is where the recursion starts: a composition lists its children and delegation ports, and
  // each child comes back into this method with its own entry. Other types are leaves and get
  // ports, runnables and statistics.
  if (componentKind == kind::kCompositionKind) {
    WriteCompositionContent(entry, componentType, name, record.fullName);
  } else {
    WriteComponentTypeLists(entry, componentType, inComposition, context, record.fullName);
  }
  return 0;
}

// The counts are the same for both callers; ecuOrder changes just the order in which the two
// trigger attributes are written, provided before required for the ECU composition and the reverse
// for others.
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
  // The children get a record of their own. fullName refers to the caller's record, which is still
  // needed for the delegation ports below, and sharing that record would let the children
  // overwrite it.
  EntryRecord record;
  WriteChildComponents(children, composition, name, fullName, record);
  Node delegations = entry.AppendElement(QStringLiteral("DelegationPorts"));
  DelegationCounters counters;
  WriteDelegationPorts(delegations, composition, fullName, counters);
  SetDelegationCounts(delegations, counters, false);
}

// Writes two things per prototype: a full SWCT entry under SWCTs and a short ChildSWC reference
// under the given list, tied together by the same qualified name. Entries come out depth first, as
// a nested composition appends its own children before the next sibling is reached.
void VReportingXmlWriter::WriteChildComponents(Node list, IElement* composition, const QString& nameRef, QString path,
                                               EntryRecord& record) {
  CompositionContext context;
  for (const ComPtr<IElement>& prototype : RwChildren(composition, kind::kComponentPrototype)) {
    // Children of other kinds and null children are passed over without an error, whereas a
    // prototype without a type raises one.
    if (!prototype || RwType(prototype.Get()) != kind::kComponentPrototype) continue;
    Node entry = swcts_.AppendElement(QStringLiteral("SWCT"));
    const QString prototypeName = RwName(prototype.Get());
    ComPtr<IElement> type = RwRef(prototype.Get(), Prop::ComponentType);
    if (!type) ThrowIfFailed(E_POINTER);
    const QString typeName = RwName(type.Get());
    // The context must hold this prototype's ports before its details are written, because
    // WriteComponentTypeDetails hands it on to the ports. It lives for the whole loop and so grows
    // from sibling to sibling.
    for (const ComPtr<IElement>& port : RwChildren(type.Get(), kind::kPortPrototype))
      if (port) context.emplace(typeName + u'.' + RwName(port.Get()), prototype);
    // For a composition path "Ecu.Root" and a prototype "Left" this gives "Ecu.Root.Left", which
    // becomes the path of the next level down.
    const QString childPath = path + u'.' + prototypeName;
    Set(entry, "SWCPTName", prototypeName);
    record.prototypeName = prototypeName;
    WriteComponentTypeDetails(entry, prototype.Get(), type.Get(), true, context, record, childPath);
    const int componentKind = RwInt(type.Get(), Prop::ComponentKind);
    // The details answer 1 for a type without a kind and their result is not looked at, so this
    // check is what turns such a type into an error.
    if (componentKind < 0) ThrowIfFailed(E_POINTER);
    Node child = list.AppendElement(QStringLiteral("ChildSWC"));
    Set(child, "Name", prototypeName);
    Set(child, "FullQualifiedName", childPath);
    Set(child, "Realization", RwTypeName(componentKind, type.Get()));
    Set(child, "CompositionNameRef", nameRef);
  }
}

// The counterpart of WriteComponentTypeDetails for the root composition: it is not counted among
// the components, and it writes its delegation ports before its children. The record given to the
// children already names the ECU project.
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
  // Kept because WriteEcuProjectEntry repeats these counts on the ECUP element after this method
  // has returned.
  ecuDelegation_ = counters;
  SetDelegationCounts(delegations, counters, true);
  Node children = entry.AppendElement(QStringLiteral("ChildSWCs"));
  WriteChildComponents(children, ecuComposition, path, path, record);
}

// Fills signalMappings_ under the port's short name. It has to run before the compositions are
// written, as WriteEcuProjectEntry does, if port entries are to find their signals.
void VReportingXmlWriter::CollectSignalMappings(IElement* project) {
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(project->GetOwnerModel(&service));
  if (!service) ThrowIfFailed(E_POINTER);
  // The project's signals as its own ECU instance sends and receives them (its channel, frame and
  // PDU), not as the first ECU of the system that carries them does.
  const ComPtr<IElement> ecu = mr::objsrv::EcuInstanceOfProject(project);
  for (const ComPtr<IElement>& mapping : RwChildren(project, kind::kDataElementInstance)) {
    if (!mapping) continue;
    ComPtr<IElement> port = RwRef(mapping.Get(), Prop::AccessedPort);
    ComPtr<IElement> signal = RwRef(mapping.Get(), Prop::MappedSignal);
    // A mapping that lacks its port or its signal is left out; the others are still collected.
    if (!port || !signal) continue;
    SignalMappingRecord r;
    QList<mr::objsrv::SignalTransmission> transmissions;
    ThrowIfFailed(service->GetSignalTransmissions(signal.Get(), ecu.Get(), &transmissions));
    r.signal = RwName(signal.Get());
    // Without a transmission the record keeps just the signal's own name, with channel, frame and
    // PDU empty. With several, the first one is reported.
    if (!transmissions.isEmpty()) {
      const mr::objsrv::SignalTransmission& t = transmissions.front();
      if (t.signal) r.signal = RwName(t.signal.Get());
      // More than one frame gives the text "<multiple>" and no PDU. With exactly one frame the PDU
      // names are taken, and if they give no text the frame's name stands in for the PDU.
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

// The order matters: signal mappings first, then the composition with everything inside it, and
// the totals last, because the counters are complete only when all entries have been written.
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
  // These counters belong to the writer and are not reset, so they include every component type
  // entry written with it up to this point.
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
  // Each list is read from the model, counted in stats_ and written; the counts become attributes
  // of the entry at the end. stats_ is shared with the methods called from here, so it must be
  // zero on entry.
  const QString typeName = RwName(componentType);
  Node ports = parent.AppendElement(QStringLiteral("PortPrototypes"));
  const ElementList portList = RwChildren(componentType, kind::kPortPrototype);
  CountPortPrototypes(portList);
  // Outside a composition the ports get an empty context, so no prototype can be looked up for
  // them.
  for (const ComPtr<IElement>& port : portList)
    WritePortPrototype(typeName, ports, port.Get(), inComposition ? context : CompositionContext{}, fullName);

  // Detached until the statistics are written, then appended in this order.
  auto detached = [this](const char* name) {
    return Node(xmlNewDocNode(doc_.Raw(), nullptr, reinterpret_cast<const xmlChar*>(name), nullptr));
  };
  // These nodes belong to the document but have no parent yet, so freeing the document would not
  // free them.
  Node areas = detached("ExclusiveAreas"), variables = detached("InterRunnableVariables"),
       runnables = detached("RunnableEntities"), parameters = detached("CalibrationParameters");
  // Freed with the document once appended; until then by this guard (a model error on the way).
  struct DetachedGuard {
    std::vector<Node> nodes;
    ~DetachedGuard() {
      // The missing parent tells a node that was not appended. Once xmlAddChild has linked a node
      // the document owns it, and freeing it here would free it twice.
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
  // The general and server counts come from writing the runnables, so the sum can be formed only
  // after the loop above.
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
  // The order of this list is the order of the containers in the file, behind PortPrototypes,
  // which was appended at once.
  for (Node list : {areas, variables, runnables, parameters}) xmlAddChild(parent.Raw(), list.Raw());
  // Clears the counts for the next component type; without it the numbers would add up over all
  // types.
  stats_ = Statistics{};
}

// Sorts each port into one counter by direction and interface kind. Service ports are counted
// apart and take no part in the application counts.
void VReportingXmlWriter::CountPortPrototypes(const ElementList& ports) {
  for (const ComPtr<IElement>& port : ports) {
    if (!port || RwType(port.Get()) != kind::kPortPrototype) return;
    const int direction = RwInt(port.Get(), Prop::Direction);
    // Direction 1 is a required port and 2 one that both provides and requires. Where a case does
    // not test for 2, everything but 1 counts as provided.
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
        // Interface kind 4 counts as a mode interface, and so does kind 1 once it holds a mode
        // declaration group. A required port (direction 1) of kind 1 without such a group is a
        // receiver port; with one it is a mode port.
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
      // An interface of another kind is still included in applicationPorts, so that number can
      // exceed the sum of the detailed counts.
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

