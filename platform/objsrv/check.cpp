#include "platform/objsrv/check.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>
#include <unordered_set>

#include "platform/com/comerror.h"
#include "platform/com/for_pieces.h"
#include "platform/com/for_slices.h"
#include "platform/com/work_pool.h"
#include "platform/objsrv/element.h"
#include "platform/objsrv/check_cache.h"
#include "platform/objsrv/element_slots.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/catalogue_check.h"
#include "platform/objsrv/item_list.h"
#include "platform/objsrv/model_store_shared.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"
#include "platform/objsrv/uuid_index.h"
#include "platform/xml/arschema.h"
#include "platform/xml/schema_validator.h"
#include "platform/com/name_in_message.h"

#include <QFile>

namespace mr::objsrv {

using com::Fail;

namespace {

const CheckRule kRules[] = {
    {kCheckUnresolvedReference, kSeverityError, "%1: the reference to %2 cannot be resolved."},
    {kCheckDuplicateShortName, kSeverityError, "%1: the short name is used more than once in its namespace."},
    {kCheckInvalidShortName, kSeverityError, "%1: \"%2\" is not a valid short name."},
    {kCheckReferenceDestMismatch, kSeverityError, "%1: the reference names the kind %2."},
    // A repeated UUID changes neither what a path reference means nor what the RTE needs: the
    // element identity falls back to a key derived from file and path.
    {kCheckDuplicateUuid, kSeverityWarning, "%1: the UUID %2 is also the UUID of another element."},
    {kCheckSplitNotSplittable, kSeverityWarning, "%1: the element is split over files where its content model does not allow it (%2)."},
    {kCheckSplitConflict, kSeverityError, "%1: the element is defined differently in %2."},
    {kCheckCompositionContainsItself, kSeverityError, "%1: the composition contains itself (%2)."},
    {kCheckPortWithoutInterface, kSeverityError, "%1: the port prototype has no port interface."},
    {kCheckDataPrototypeWithoutType, kSeverityError, "%1: the data prototype has no data type."},
    {kCheckPrototypeWithoutType, kSeverityError, "%1: the component prototype has no component type."},
    {kCheckIncompatibleConnector, kSeverityError, "%1: the connector joins incompatible ports (%2)."},
    {kCheckDataTypeRefersToItself, kSeverityError, "%1: the data type refers to itself (%2), so it has no size."},
    {kCheckSymbolNotCIdentifier, kSeverityError, "%1: the symbol \"%2\" is no C identifier."},
    {kCheckUnconnectedPort, kSeverityWarning, "%1: the port %2 is connected to nothing."},
    {kCheckDataMappingBroken, kSeverityError,
     "%1: the data mapping of %2 cannot work: it names what does not exist or what its port does not have, or a "
     "signal the ECU carries the other way."},
    {kCheckDataMappingDeviates, kSeverityWarning,
     "%1: the data mapping of %2 joins data and signal of different forms (a record or array onto one signal, one "
     "value onto a signal group, or several senders onto one signal)."},
    {kCheckProtectionBroken, kSeverityError, "%1: the end-to-end protection names no element of its port (%2)."},
    {kCheckProtectionWithoutLength, kSeverityWarning, "%1: the end-to-end profile %2 has no data length."},
    {kCheckProtectionWithoutDataIds, kSeverityInfo, "%1: the end-to-end profile %2 has no data IDs."},
    {kCheckUnmappedPortElement, kSeverityInfo, "%1: %2 is mapped onto no signal."},
    {kCheckBlueprintWithoutInterface, kSeverityWarning, "%1: the port prototype blueprint %2 has no port interface."},
    {kCheckUnconnectedWithoutInitValue, kSeverityWarning,
     "%1: %2 is received on a port that is connected to nothing and has no init value."},
    {kCheckUnusedDataElement, kSeverityInfo, "%1: the data element %2 is read or written by no runnable."},
    {kCheckUnusedTrigger, kSeverityInfo, "%1: the trigger %2 is raised or awaited by no runnable."},
    {kCheckProjectNameClash, kSeverityWarning, "%1: the elements %2 it uses have one short name."},
    {kCheckMissingTypeMapping, kSeverityWarning,
     "%1: the application data type %2 is mapped onto no implementation type by the data type mapping sets of its "
     "behaviour."},
    {kCheckUnmappedInterfaceElement, kSeverityWarning, "%1: %2 is paired with nothing of the other interface."},
    {kCheckPortGroupForeignPort, kSeverityWarning, "%1: the port %2 is no port of the component type that holds the group."},
    {kCheckPortGroupForeignGroup, kSeverityWarning,
     "%1: the inner group %2 is no port group of a component prototype of the composition that holds the group."},
    {kCheckInvalidValueOutOfRange, kSeverityWarning, "%1: the invalid value %2 lies outside the range of its data constraint."},
    {kCheckTextTableAmbiguous, kSeverityWarning, "%1: the value %2 is mapped onto more than one value."},
    {kCheckTextTableUnknownValue, kSeverityWarning, "%1: the value %2 is no value of the text table of its data element."},
    {kCheckTransformerChain, kSeverityWarning, "%1: the transformer chain (%2) does not begin with its one serializer."},
    {kCheckBlueprintNotFollowed, kSeverityWarning, "%1: %2 does not follow its blueprint:"},
    {kCheckBlueprintDefinitions, kSeverityWarning, "%1: the blueprint %2 of the same name names another port interface."},
    {kCheckDelegationComSpecs, kSeverityWarning, "%1: the delegated ports give %2 different com specs:"},
    {kCheckStringWithoutNullByte, kSeverityWarning,
     "%1: %2 has no room for the terminating null byte after the longest text of its application type."},
    {kCheckGroupMappingPartUnmapped, kSeverityWarning,
     "%1: the data mapping of %2 maps a record or array onto a signal group without a signal of the group for each part."},
    {kCheckVariantSetEmpty, kSeverityWarning, "%1: the evaluated variant set names no predefined variant."},
    {kCheckVariantSetRepeated, kSeverityWarning, "%1: the predefined variant %2 is named more than once."},
    {kCheckVariantIncludesItself, kSeverityError, "%1: the predefined variant %2 includes itself:"},
    {kCheckVariantCriterionTwoValues, kSeverityError,
     "%1: the predefined variant %2 gives a post-build variant criterion more than one value:"},
    {kCheckVariantCriterionUnvalued, kSeverityError,
     "%1: the predefined variant %2 gives no value to a post-build variant criterion that other variants of the set "
     "give one:"},
    {kCheckVariantCriterionUndefinedValue, kSeverityError,
     "%1: the predefined variant %2 gives a post-build variant criterion a value it does not take:"},
    {kCheckVariantsAlike, kSeverityWarning,
     "%1: the predefined variants %2 give every post-build variant criterion the same values; no post-build "
     "selection tells them apart."},
    {kCheckNotExportable, kSeverityError, "%1: the element cannot be exported (%2)."},
    // Foreign content is kept and written back as it is: a warning, as other tools' extensions are.
    {kCheckSchemaUnknownElement, kSeverityWarning, "%1: an element the AUTOSAR schema does not have there (%2)."},
    {kCheckSchemaOtherRelease, kSeverityError, "%1: an element the file's AUTOSAR release does not have (%2)."},
    {kCheckSchemaOrder, kSeverityError, "%1: elements out of the order of the AUTOSAR schema (%2)."},
    {kCheckSchemaMissing, kSeverityError, "%1: an element the AUTOSAR schema requires is missing (%2)."},
    {kCheckSchemaRepeated, kSeverityError, "%1: an element occurs more often than the AUTOSAR schema allows (%2)."},
    {kCheckSchemaIdentifier, kSeverityError, "%1: a name the file's AUTOSAR release does not allow (%2)."},
    {kCheckSchemaValue, kSeverityError, "%1: a value the file's AUTOSAR release does not allow (%2)."},
    {kCheckSchemaAttribute, kSeverityError, "%1: an attribute the file's AUTOSAR release does not allow or requires (%2)."},
    {kCheckSchemaDest, kSeverityError, "%1: a reference kind the file's AUTOSAR release does not allow (%2)."},
    {kCheckNonBlockingError168, kSeverityError, "%1: %2"},
    {kCheckNonBlockingError335, kSeverityError, "%1: %2"},
};

class CheckMessage final : public com::ComObject<ICheckMessage> {
 public:
  CheckMessage(int number, int severity, QString text, ComPtr<IElement> element)
      : number_(number), severity_(severity), text_(std::move(text)), element_(std::move(element)) {}
  HRESULT GetNumber(int* out) override {
    if (!out) return E_POINTER;
    *out = number_;
    return S_OK;
  }
  HRESULT GetSeverity(int* out) override {
    if (!out) return E_POINTER;
    *out = severity_;
    return S_OK;
  }
  HRESULT GetText(QString* out) override {
    if (!out) return E_POINTER;
    *out = text_;
    return S_OK;
  }
  HRESULT GetElement(ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    *out = element_;
    return element_ ? S_OK : S_FALSE;
  }

 private:
  int number_, severity_;
  QString text_;
  ComPtr<IElement> element_;
};

}  // namespace

namespace {

using Found = Model::Impl::CheckCache::Found;

// The messages of what the checker found, as the list a check run answers.
ComPtr<ICheckMessageList> Emit(Model* model, const std::vector<Found>& found) {
  std::vector<ComPtr<ICheckMessage>> items;
  items.reserve(found.size());
  for (const Found& f : found)
    items.push_back(MakeCheckMessage(f.number, FindCheckRule(f.number)->severity, f.text, model->ElementAt(f.elem)));
  return MakeCheckMessageList(std::move(items));
}

// The findings of no element of each document of files that shown does not hold yet (the
// documents' validity is made already), added to shown.
void AddFileFindings(const Model::Impl::CheckCache& cache, const std::vector<std::uint32_t>& files,
                     std::unordered_set<std::uint32_t>* shown, std::vector<Found>* out) {
  for (std::uint32_t doc : files) {
    const Model::Impl::CheckCache::ValiditySlot* slot = cache.FindSlot(doc);
    if (!slot || !shown->insert(doc).second) continue;
    for (const auto& [number, text] : slot->made.ofFile) out->push_back({number, text, slot->made.ofFileElem});
  }
}

struct Checker {
  Model* model;
  // Read only: the mutable element access would journal every element read inside a change set.
  const Model::Impl& m;
  Model::Impl::CheckCache& cache;
  std::vector<Found>* found = nullptr;  // where Report writes
  // Set while several checkers work at once: the UUID index is taken in before and only read;
  // an element the index would have to learn sets *unindexed instead (the work is then redone
  // one checker after the other, where what the index learns depends on the order).
  const Model::Impl::UuidIndex* sharedIndex = nullptr;
  std::atomic<bool>* unindexed = nullptr;
  // Checkers side by side before the index is built (the key table told every UUID's owner so
  // far): an element the key table does not tell sets *wantsIndex instead (the work is then
  // redone with the index).
  std::atomic<bool>* wantsIndex = nullptr;

  void Report(int number, std::uint32_t e, const QString& detail = {}, const QString& place = {}) {
    const CheckRule* r = FindCheckRule(number);
    QString text = QString::fromLatin1(r->text);
    // A finding on an element without a name of its own names its kind and owner.
    // A name or path of millions of characters is shown by its start and end.
    const QString where = mr::com::NameInMessage(ElementTextOf(m.Path(e), m.E(e).kind));
    text = text.contains(QLatin1String("%2")) ? text.arg(where, mr::com::NameInMessage(detail)) : text.arg(where);
    found->push_back({number, FindingAt(std::move(text), place), e});
  }

  // Where a node of document doc stands: "File.arxml line 12", the file alone for a document
  // edited since it was read, nothing for one of no file.
  QString PlaceOf(std::uint32_t doc, xml::NodeId node) {
    if (doc >= m.s.docs.size() || node == xml::kNoNode || m.s.docs[doc].path.isEmpty()) return {};
    Model::Impl::CheckCache::ValiditySlot& slot = cache.SlotOf(doc);
    std::call_once(slot.linesOnce, [&] {
      const xml::DocTree& t = m.Tree(doc);
      if (t.Modified()) return;
      QFile f(m.s.docs[doc].path);
      if (!f.open(QIODevice::ReadOnly)) return;
      const QByteArray bytes = f.readAll();
      slot.lines = xml::ElementLines(t, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
    const auto it = std::lower_bound(slot.lines.begin(), slot.lines.end(), std::make_pair(node, 0));
    const QString file = FileOfPart(doc);
    return it != slot.lines.end() && it->first == node && it->second > 0 ? QStringLiteral("%1 line %2").arg(file).arg(it->second)
                                                                            : file;
  }

  const xml::NameId uuidName = xml::Names::Intern("UUID");
  const xml::NameId destName = xml::Names::Intern("DEST");

  std::string_view UuidOf(std::uint32_t e) const {
    const Elem& x = m.E(e);
    if (x.node == xml::kNoNode) return {};
    return m.Tree(x.doc).Attribute(x.node, uuidName);
  }

  // Shared packages are commonly repeated in every file of a workspace, each copy with the same
  // elements at the same paths and with the same UUIDs: such a copy is the same element written
  // again, neither a name clash nor a second owner of its UUID.
  bool IsRepeatOf(std::uint32_t a, std::uint32_t b) const {
    const Elem& x = m.E(a);
    const Elem& y = m.E(b);
    return x.kind == y.kind && x.doc != y.doc && UuidOf(a) == UuidOf(b) && SameTag(a, b) && m.Path(a) == m.Path(b);
  }
  // Written as the same AUTOSAR element (one kind of the model can stand for several).
  bool SameTag(std::uint32_t a, std::uint32_t b) const {
    const Elem& x = m.E(a);
    const Elem& y = m.E(b);
    if (x.node == xml::kNoNode || y.node == xml::kNoNode) return x.node == y.node;
    return m.Tree(x.doc).Tag(x.node) == m.Tree(y.doc).Tag(y.node);
  }
  QString TagText(std::uint32_t e) const {
    const Elem& x = m.E(e);
    return x.node == xml::kNoNode ? QString() : xml::Names::QText(m.Tree(x.doc).Tag(x.node));
  }

  // Whether e alone carries its UUID as the key table tells it while no tree was edited (see
  // Model::Impl::treesEdited): e holds its UUID's key, which is not noted as shared.
  bool AloneByKey(std::uint32_t e) const {
    if (m.treesEdited) return false;
    const Elem& x = m.E(e);
    if (!(x.flags & kAlive) || (x.flags & kFacet) || x.node == xml::kNoNode) return false;
    Uuid128 k;
    if (!store_detail::UuidKey(m.Tree(x.doc), x.node, &k) || !(x.key == k) || m.s.sharedUuids.count(k)) return false;
    KeyIndex::Hit hit;
    return m.s.byKey.Find(k, &hit) && hit.value == e;
  }

  // The distinct live elements that carry the UUID e carries, over the whole model since a
  // duplicate may be anywhere.
  std::size_t UuidOwnerCount(std::uint32_t e, std::string_view uuid) {
    // Most elements carry a UUID of their own: the index of the whole model is built only for
    // one that the key table does not tell (the first check of one component of a large
    // workspace spent most of its time on it).
    if (uuid == UuidOf(e) && AloneByKey(e)) return 1;
    if (wantsIndex) {
      wantsIndex->store(true, std::memory_order_relaxed);
      return 1;
    }
    Model::Impl::UuidIndex* learning = nullptr;
    if (!sharedIndex) {
      learning = &UuidIndexOf(m);
      learning->TakeIn(const_cast<Model::Impl&>(m), uuidName);
    }
    const Model::Impl::UuidIndex& index = sharedIndex ? *sharedIndex : *learning;
    std::vector<std::uint32_t> owners;
    bool self = false;
    for (std::uint32_t o : index.Candidates(uuid)) {
      if (!m.Alive(o) || (m.E(o).flags & kFacet) || UuidOf(o) != uuid) continue;
      self = self || o == e;
      bool repeat = false;
      for (std::uint32_t k : owners)
        if (IsRepeatOf(o, k)) repeat = true;
      if (!repeat) owners.push_back(o);
    }
    if (!self && m.Alive(e) && !(m.E(e).flags & kFacet)) {
      // Not where the index has it: e carries another UUID than it was made with.
      if (!learning) {
        unindexed->store(true, std::memory_order_relaxed);
        return owners.size();
      }
      learning->tail.push_back({Model::Impl::UuidIndex::Hash(uuid), e});
      bool repeat = false;
      for (std::uint32_t k : owners)
        if (IsRepeatOf(e, k)) repeat = true;
      if (!repeat) owners.push_back(e);
    }
    return owners.size();
  }

  // The parts of an element split over files join by the one rule: one warning per element for
  // a split the content model does not allow, an error for parts that disagree.
  void CheckParts(std::uint32_t e) {
    const Elem& x = m.E(e);
    if (x.kind == kind::kPackage || x.node == xml::kNoNode) return;
    const auto it = m.s.fragments.find(e);
    if (it == m.s.fragments.end()) return;
    const xml::DocTree& first = m.Tree(x.doc);
    bool warned = false;
    for (const auto& [doc, node] : it->second) {
      const xml::DocTree& part = m.Tree(doc);
      const PartJoin j = JoinPart(first, x.node, part, node, ReleaseOfPart(part));
      const QString files = QStringLiteral("'%1' and '%2'").arg(FileOfPart(x.doc), FileOfPart(doc));
      if (j.verdict == PartJoin::kConflict) {
        Report(kCheckSplitConflict, e, files + QStringLiteral(" (%1; the first holds)").arg(QString::fromStdString(j.where)));
      } else if (j.verdict == PartJoin::kUnion && !warned) {
        warned = true;
        Report(kCheckSplitNotSplittable, e, files);
      }
    }
  }
  QString FileOfPart(std::uint32_t doc) const {
    const QString& p = m.s.docs[doc].path;
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
  }


  static int SchemaRuleNumber(xml::SchemaRule r) {
    switch (r) {
      case xml::SchemaRule::kUnknownElement: return kCheckSchemaUnknownElement;
      case xml::SchemaRule::kNotInRelease: return kCheckSchemaOtherRelease;
      case xml::SchemaRule::kOrder: return kCheckSchemaOrder;
      case xml::SchemaRule::kMissing: return kCheckSchemaMissing;
      case xml::SchemaRule::kRepeated: return kCheckSchemaRepeated;
      case xml::SchemaRule::kIdentifier: return kCheckSchemaIdentifier;
      case xml::SchemaRule::kValue: return kCheckSchemaValue;
      case xml::SchemaRule::kAttribute: return kCheckSchemaAttribute;
      case xml::SchemaRule::kDest: return kCheckSchemaDest;
    }
    return kCheckSchemaValue;
  }

  // The findings of the schema validator in document doc, each given to the nearest element
  // that holds its node (the document's first element where none does).
  const Model::Impl::CheckCache::DocValidity& ValidityOf(std::uint32_t doc) {
    Model::Impl::CheckCache::ValiditySlot& slot = cache.SlotOf(doc);
    std::call_once(slot.once, [&] { Validate(doc, &slot.made); });
    return slot.made;
  }

  void Validate(std::uint32_t doc, Model::Impl::CheckCache::DocValidity* slot) {
    const xml::DocTree& t = m.Tree(doc);
    // A document of no known release (made in memory, in a model of no workspace) has no schema
    // to be judged by.
    const xml::arschema::VersionMask release = m.DocRelease(doc);
    if (release == xml::arschema::AllVersions()) return;
    std::vector<xml::SchemaIssue> issues = xml::CheckAgainstSchema(t, release);
    if (issues.empty()) return;
    const QString& path = m.s.docs[doc].path;
    if (!t.Modified()) {
      QFile f(path);
      if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        xml::FindIssueLines(t, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), issues);
      }
    }
    std::unordered_map<xml::NodeId, std::uint32_t> owners;
    std::uint32_t first = kNoElem;
    for (std::uint32_t x = 1; x < m.s.elems.size(); ++x) {
      const Elem& el = m.s.elems[x];
      if (el.doc != doc || !(el.flags & kAlive) || (el.flags & kFacet) || el.node == xml::kNoNode) continue;
      owners.emplace(el.node, x);
      if (first == kNoElem) first = x;
    }
    if (first == kNoElem) return;
    const QString file = FileOfPart(doc);
    slot->ofFileElem = first;
    for (const xml::SchemaIssue& i : issues) {
      // A short name outside the name rule of every release is the invalid short name message's.
      if (i.rule == xml::SchemaRule::kIdentifier && t.TagName(i.node) == "SHORT-NAME" && !IsValidShortName(t.ElementQText(i.node)))
        continue;
      // So is a runnable's symbol that is no C identifier.
      if (i.rule == xml::SchemaRule::kValue && t.TagName(i.node) == "SYMBOL" && t.TagName(t.Parent(i.node)) == "RUNNABLE-ENTITY")
        continue;
      std::uint32_t owner = kNoElem;
      for (xml::NodeId n = i.node; n != xml::kNoNode && owner == kNoElem; n = t.Parent(n))
        if (auto it = owners.find(n); it != owners.end()) owner = it->second;
      const QString where = i.line > 0 ? QStringLiteral("%1 line %2: %3").arg(file).arg(i.line).arg(i.text)
                                       : QStringLiteral("%1: %2").arg(file, i.text);
      if (owner == kNoElem)
        slot->ofFile.push_back({SchemaRuleNumber(i.rule), QString::fromLatin1(FindCheckRule(SchemaRuleNumber(i.rule))->text)
                                                               .arg(mr::com::NameInMessage(m.Path(first)), where)});
      else slot->byElem[owner].push_back({SchemaRuleNumber(i.rule), where});
    }
  }

  // The documents of the elements a check walks, each noted once: in files when it holds
  // findings of no element.
  struct FileNotes {
    std::uint32_t last = kNoElem;  // the elements of a subtree mostly share one document
    std::unordered_set<std::uint32_t> seen;
  };
  void NoteFile(std::uint32_t e, FileNotes* notes, std::vector<std::uint32_t>* files) {
    const Elem& x = m.E(e);
    if (x.doc == notes->last || !(x.flags & kAlive) || (x.flags & kFacet) || x.node == xml::kNoNode ||
        x.doc >= m.s.docs.size())
      return;
    notes->last = x.doc;
    if (notes->seen.insert(x.doc).second && !ValidityOf(x.doc).ofFile.empty()) files->push_back(x.doc);
  }

  void CheckSchema(std::uint32_t e) {
    const Elem& x = m.E(e);
    if (x.node == xml::kNoNode || x.doc >= m.s.docs.size()) return;
    const auto& v = ValidityOf(x.doc);
    const auto it = v.byElem.find(e);
    if (it == v.byElem.end()) return;
    for (const auto& [number, detail] : it->second) Report(number, e, detail);
  }

  void CheckUuid(std::uint32_t e) {
    const std::string_view uuid = UuidOf(e);
    if (uuid.empty()) return;
    if (UuidOwnerCount(e, uuid) > 1)
      Report(kCheckDuplicateUuid, e, QString::fromUtf8(uuid.data(), static_cast<qsizetype>(uuid.size())));
  }

  // DEST names the target's meta-class, which is not always its tag (a mode group prototype of
  // an interface is written <MODE-GROUP>): the schema lists the DEST values each type answers to.
  // A target the schema does not know is not judged.
  void CheckDest(std::uint32_t e, const RefRec& ref) {
    const xml::DocTree& t = m.Tree(ref.doc);
    bool found = false;
    const std::string_view dest = t.Attribute(ref.node, destName, &found);
    if (!found || dest.empty()) return;
    const Elem& target = m.E(ref.target);
    if (target.node == xml::kNoNode) return;
    const xml::DocTree& tt = m.Tree(target.doc);
    const xml::arschema::ElementDef def = xml::arschema::ResolveNode(tt, target.node);
    if (def == xml::arschema::kNoElement) return;
    const xml::arschema::TypeDef type = xml::arschema::ElementType(def);
    const std::size_t n = xml::arschema::TypeDestCount(type);
    if (n == 0) return;
    // The message names the target's own meta-class where it is one of its DEST values (its tag),
    // not the first of them, which is a base class such as AR-ELEMENT for most elements.
    const std::string_view tag = tt.TagName(target.node);
    std::string_view is = xml::arschema::TypeDest(type, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view value = xml::arschema::TypeDest(type, i);
      if (value == dest) return;
      if (value == tag) is = value;
    }
    Report(kCheckReferenceDestMismatch, e,
           QStringLiteral("%1, but %2 is %3")
               .arg(QString::fromUtf8(dest.data(), static_cast<qsizetype>(dest.size())), mr::com::NameInMessage(m.Path(ref.target)),
                    WithArticle(QString::fromUtf8(is.data(), static_cast<qsizetype>(is.size())))),
           PlaceOf(ref.doc, ref.node));
  }

  bool IsComposition(std::uint32_t e) const {
    const Elem& x = m.E(e);
    return x.kind == kind::kComponentType && x.node != xml::kNoNode &&
           m.Tree(x.doc).TagName(x.node) == "COMPOSITION-SW-COMPONENT-TYPE";
  }

  // The component types the composition's prototypes are typed by.
  std::vector<std::uint32_t> PrototypeTypes(std::uint32_t composition) {
    std::vector<std::uint32_t> sub, out;
    m.Subtree(composition, &sub);
    for (std::uint32_t p : sub)
      if (m.Alive(p) && m.E(p).kind == kind::kComponentPrototype)
        if (const std::uint32_t t = Target(p, Prop::ComponentType); t != kNoElem && m.Alive(t)) out.push_back(t);
    return out;
  }

  // A composition that reaches itself through the types of its prototypes, directly or through
  // nested compositions, could never be instantiated.
  void CheckCompositionCycle(std::uint32_t e) {
    std::vector<std::uint32_t> todo = PrototypeTypes(e);
    std::unordered_set<std::uint32_t> seen;
    while (!todo.empty()) {
      const std::uint32_t t = todo.back();
      todo.pop_back();
      if (t == e) {
        Report(kCheckCompositionContainsItself, e,
               seen.empty() ? QStringLiteral("directly") : QStringLiteral("through %1 nested compositions").arg(seen.size()));
        return;
      }
      if (!seen.insert(t).second || !IsComposition(t)) continue;
      for (std::uint32_t n : PrototypeTypes(t)) todo.push_back(n);
    }
  }

  bool HasRefNode(std::uint32_t e, Prop p) {
    std::uint32_t t;
    QString path;
    return m.GetRefTarget(e, p, &t, &path) == S_OK && !path.isEmpty();
  }
  std::uint32_t Target(std::uint32_t e, Prop p) {
    std::uint32_t t = kNoElem;
    QString path;
    m.GetRefTarget(e, p, &t, &path);
    return t;
  }

  void CheckOne(std::uint32_t e) {
    const Elem& x = m.E(e);
    if (!(x.flags & kAlive) || (x.flags & kFacet)) return;
    // references
    for (std::uint32_t r = x.firstOutRef; r != kNoElem; r = m.s.refs[r].nextOut) {
      // Named by where the reference stands: an element's references may lie in several files.
      if (m.s.refs[r].target == kNoElem)
        Report(kCheckUnresolvedReference, e, QString::fromStdString(m.RefText(r)), PlaceOf(m.s.refs[r].doc, m.s.refs[r].node));
      else CheckDest(e, m.s.refs[r]);
    }
    CheckUuid(e);
    CheckParts(e);
    CheckSchema(e);
    if (IsComposition(e)) CheckCompositionCycle(e);
    // names
    if (x.nameNode != xml::kNoNode) {
      QString name = m.Name(e);
      if (!IsValidShortName(name)) Report(kCheckInvalidShortName, e, name, PlaceOf(x.doc, x.nameNode));
      bool duplicate = false;
      std::uint32_t otherKind = kNoElem;  // an element of another tag at this path in another file
      m.s.byName.ForEach(Model::Impl::NameHash(x.nsParent, m.NameView(e)), [&](std::uint32_t o) {
        if (duplicate || o == e || !m.Alive(o) || m.E(o).nsParent != x.nsParent || m.NameView(o) != m.NameView(e)) return;
        // Same parent and name: the same path, so a repeat needs only the same element and UUID.
        if (m.E(o).kind == x.kind && m.E(o).doc != x.doc && UuidOf(o) == UuidOf(e) && SameTag(o, e)) return;
        // Two kinds of one category (an application and an implementation data type) in two
        // files: one path defined twice, as parts that disagree are.
        if (m.E(o).doc != x.doc && !SameTag(o, e)) {
          if (otherKind == kNoElem) otherKind = o;
          return;
        }
        duplicate = true;
      });
      if (duplicate) {
        Report(kCheckDuplicateShortName, e);
      } else if (otherKind != kNoElem) {
        Report(kCheckSplitConflict, e,
               QStringLiteral("'%1' and '%2' (%3 and %4)")
                   .arg(FileOfPart(x.doc), FileOfPart(m.E(otherKind).doc), TagText(e), TagText(otherKind)));
      }
    }
    // required references
    switch (x.kind) {
      case kind::kPortPrototype:
        if (!HasRefNode(e, Prop::PortInterface)) Report(kCheckPortWithoutInterface, e);
        break;
      case kind::kDataElement:
      case kind::kArgument:
      case kind::kInterRunnableVariable:
      case kind::kCalibrationParameter:
      case kind::kParameterDataPrototype:
      case kind::kApplicationRecordElement:
        if (!HasRefNode(e, Prop::DataType)) Report(kCheckDataPrototypeWithoutType, e);
        break;
      case kind::kComponentPrototype:
        if (!HasRefNode(e, Prop::ComponentType)) Report(kCheckPrototypeWithoutType, e);
        break;
      case kind::kConnector: CheckConnector(e); break;
      case kind::kDataType: CheckSelfReference(e); break;
      case kind::kRunnable: CheckSymbol(e); break;
      default: break;
    }
  }

  // A data type typed by itself (a type reference naming it, an element of it of its own type)
  // can never be laid out; the generator refuses it.
  void CheckSelfReference(std::uint32_t e) {
    for (std::uint32_t r = m.E(e).firstOutRef; r != kNoElem; r = m.s.refs[r].nextOut)
      if (m.s.refs[r].target == e) {
        Report(kCheckDataTypeRefersToItself, e, QString::fromStdString(m.RefText(r)));
        return;
      }
  }

  static bool IsCIdentifier(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (const char c : s)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
  }

  // The symbol is the C function the generator declares for the runnable.
  void CheckSymbol(std::uint32_t e) {
    const Elem& x = m.E(e);
    if (x.node == xml::kNoNode) return;
    const xml::DocTree& t = m.Tree(x.doc);
    const xml::NodeId symbol = t.FirstChildElement(x.node, xml::Names::Intern("SYMBOL"));
    if (symbol == xml::kNoNode) return;
    const std::string text = t.ElementText(symbol);
    if (!IsCIdentifier(text)) Report(kCheckSymbolNotCIdentifier, e, QString::fromStdString(text), PlaceOf(x.doc, symbol));
  }

  void CheckConnector(std::uint32_t e) {
    std::uint32_t p1 = Target(e, Prop::FirstPort), p2 = Target(e, Prop::SecondPort);
    if (p1 == kNoElem || p2 == kNoElem) return;  // reported as unresolved or incomplete
    if (m.E(p1).kind != kind::kPortPrototype || m.E(p2).kind != kind::kPortPrototype) {
      Report(kCheckIncompatibleConnector, e, QStringLiteral("an end is not a port"));
      return;
    }
    int d1 = m.E(p1).subKind, d2 = m.E(p2).subKind;
    // Assembly and pass-through connectors lead from a providing to a requiring port (a
    // pass-through joins the composition's own ones); a delegation joins ports of one direction.
    bool assembly = m.E(e).subKind == 0 || m.E(e).subKind == 2;
    if (assembly && (d1 == 1 || d2 == 0)) {
      Report(kCheckIncompatibleConnector, e, QStringLiteral("directions %1 and %2").arg(d1).arg(d2));
      return;
    }
    if (!assembly && d1 != d2 && d1 != 2 && d2 != 2) {
      Report(kCheckIncompatibleConnector, e, QStringLiteral("directions %1 and %2").arg(d1).arg(d2));
      return;
    }
    std::uint32_t i1 = Target(p1, Prop::PortInterface), i2 = Target(p2, Prop::PortInterface);
    if (i1 == kNoElem || i2 == kNoElem || i1 == i2) return;
    if (m.E(i1).subKind != m.E(i2).subKind)
      Report(kCheckIncompatibleConnector, e, QStringLiteral("interfaces of kinds %1 and %2").arg(m.E(i1).subKind).arg(m.E(i2).subKind));
  }
};

}  // namespace

std::span<const CheckRule> CheckCatalogue() { return kRules; }

// Messages about references and types (validity) and about names, identities and structure.
bool IsValidityMessage(int number) {
  return number == kCheckUnresolvedReference || number == kCheckReferenceDestMismatch ||
         number == kCheckPortWithoutInterface || number == kCheckDataPrototypeWithoutType ||
         number == kCheckPrototypeWithoutType || (number >= kCheckSchemaFirst && number <= kCheckSchemaLast);
}
bool IsStructuralMessage(int number) {
  return number == kCheckDuplicateShortName || number == kCheckInvalidShortName || number == kCheckDuplicateUuid ||
         number == kCheckIncompatibleConnector || number == kCheckCompositionContainsItself;
}

ComPtr<ICheckMessageList> MakeCheckMessageList(std::vector<ComPtr<ICheckMessage>> items) {
  return ComPtr<ICheckMessageList>(new ItemList<ICheckMessageList, ICheckMessage>(std::move(items), "Message"));
}

bool SchemaFindingBlocksGeneration(int number) {
  return number == kCheckSchemaIdentifier || number == kCheckSchemaMissing;
}

const CheckRule* FindCheckRule(int number) {
  for (const auto& r : kRules)
    if (r.number == number) return &r;
  return nullptr;
}

HRESULT Model::RunCheck(ICollection* elements, ComPtr<ICheckMessageList>* out) {
  if (!out) return E_POINTER;
  *out = MakeCheckMessageList({});
  std::vector<Found> found;
  Checker c{this, *impl_, CacheOf(*impl_), &found};
  Checker::FileNotes docs;
  std::unordered_set<std::uint32_t> shown;
  std::vector<std::uint32_t> files;
  if (!elements) {
    for (std::uint32_t e = 1; e < impl_->s.elems.size(); ++e) {
      c.CheckOne(e);
      c.NoteFile(e, &docs, &files);
    }
    AddFileFindings(c.cache, files, &shown, &found);
    *out = Emit(this, found);
    CheckRunDone(*impl_, out->Get());
    return S_OK;
  }
  int n = 0;
  if (HRESULT hr = elements->GetCount(&n); FAILED(hr)) return hr;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> el;
    if (FAILED(elements->GetItem(i, &el)) || !el) continue;
    std::uint32_t e = ElemOf(el.Get());
    if (e == kNoElem) continue;
    std::vector<std::uint32_t> sub;
    impl_->Subtree(e, &sub);
    for (std::uint32_t x : sub) {
      c.CheckOne(x);
      c.NoteFile(x, &docs, &files);
    }
  }
  AddFileFindings(c.cache, files, &shown, &found);
  *out = Emit(this, found);
  CheckRunDone(*impl_, out->Get());
  return S_OK;
}

namespace {

// use(owner) for the top-level element (not a package) each reference of x names, as often as met.
template <class Use>
void ForEachUse(const Model::Impl& m, std::uint32_t x, const Use& use) {
  for (std::uint32_t r = m.E(x).firstOutRef; r != kNoElem; r = m.s.refs[r].nextOut) {
    const std::uint32_t t = m.s.refs[r].target;
    if (t == kNoElem || !m.Alive(t)) continue;
    const std::uint32_t owner = m.TopLevelOwner(t);
    if (owner == kNoElem || owner == 0 || !m.Alive(owner) || m.E(owner).kind == kind::kPackage) continue;
    use(owner);
  }
}

// What the catalogue finds in the subtree of root, and the top-level elements that subtree uses.
void CheckSubtree(Checker& c, std::uint32_t root, Model::Impl::CheckCache::Subtree* result) {
  const Model::Impl& m = c.m;
  c.found = &result->found;
  std::vector<std::uint32_t> sub;
  m.Subtree(root, &sub);
  std::unordered_set<std::uint32_t> used;
  Checker::FileNotes docs;
  for (std::uint32_t x : sub) {
    c.CheckOne(x);
    c.NoteFile(x, &docs, &result->files);
    if (!m.Alive(x)) continue;
    ForEachUse(m, x, [&](std::uint32_t owner) {
      if (used.insert(owner).second) result->uses.push_back(owner);
    });
  }
}

// CheckSubtreesReached on this thread alone, each element's subtrees in the order its own check
// would take them.
std::vector<std::uint32_t> CheckSubtreesReachedInTurn(Model* model, const std::vector<std::uint32_t>& elems) {
  Model::Impl::CheckCache& cache = CacheOf(model->impl());
  const Model::Impl& m = model->impl();
  Checker c{model, m, cache};
  // Those an earlier element reached are left out, and so is what only they lead to (checked
  // already, with what it uses).
  std::vector<bool> reached(m.s.elems.size(), false);
  std::vector<std::uint32_t> order;
  for (std::uint32_t e : elems) {
    if (e >= reached.size() || reached[e]) continue;
    reached[e] = true;
    std::size_t i = order.size();
    order.push_back(e);
    for (; i < order.size(); ++i) {
      auto [taken, isNew] = cache.Take(order[i]);
      if (isNew) CheckSubtree(c, order[i], taken);
      for (std::uint32_t owner : taken->uses)
        if (!reached[owner]) {
          reached[owner] = true;
          order.push_back(owner);
        }
    }
  }
  return order;
}

}  // namespace

std::vector<std::uint32_t> CheckSubtreesReached(Model* model, const std::vector<std::uint32_t>& elems) {
  Model::Impl::CheckCache& cache = CacheOf(model->impl());
  const Model::Impl& m = model->impl();
  const std::size_t n = m.s.elems.size();
  // The index is used where it stands already or the key table does not tell the UUIDs' owners
  // (see Checker::AloneByKey); else it is built only once an element needs it, and the levels
  // are then walked again with it.
  const Model::Impl::UuidIndex* index = nullptr;
  if (m.treesEdited || (m.uuidIndex && m.uuidIndex->epoch == m.s.epoch && m.uuidIndex->Built())) {
    Model::Impl::UuidIndex& built = UuidIndexOf(m);
    built.TakeIn(const_cast<Model::Impl&>(m), xml::Names::Intern("UUID"));
    index = &built;
  }
  // Breadth first, a level of subtrees at a time, the unchecked ones of a level on several
  // threads: with the UUID index only read, what the catalogue finds in a subtree does not
  // depend on the order. What is found waits beside the cache until every level is done.
  std::vector<bool> reached(n, false);
  std::vector<std::uint32_t> order, level;
  for (std::uint32_t e : elems)
    if (e < n && !reached[e]) {
      reached[e] = true;
      level.push_back(e);
    }
  std::deque<Model::Impl::CheckCache::Subtree> made;
  std::vector<std::uint32_t> madeFor;  // the element of each
  std::unordered_map<std::uint32_t, std::size_t> madeOf;
  std::atomic<bool> unindexed{false}, wantsIndex{false};
  while (!level.empty()) {
    std::vector<std::uint32_t> todo;
    for (std::uint32_t x : level)
      if (!cache.Find(x)) todo.push_back(x);
    const std::size_t first = made.size();
    made.resize(first + todo.size());
    com::ForSlices(todo.size(), 2, [&](std::size_t begin, std::size_t end) {
      Checker c{model, m, cache};
      c.sharedIndex = index;
      c.unindexed = &unindexed;
      c.wantsIndex = index ? nullptr : &wantsIndex;
      for (std::size_t i = begin; i < end && !unindexed.load(std::memory_order_relaxed) &&
                                  !wantsIndex.load(std::memory_order_relaxed);
           ++i)
        CheckSubtree(c, todo[i], &made[first + i]);
    });
    if (unindexed.load()) return CheckSubtreesReachedInTurn(model, elems);
    if (wantsIndex.load()) {
      UuidIndexOf(m).TakeIn(const_cast<Model::Impl&>(m), xml::Names::Intern("UUID"));
      return CheckSubtreesReached(model, elems);
    }
    for (std::size_t i = 0; i < todo.size(); ++i) madeOf.emplace(todo[i], first + i);
    madeFor.insert(madeFor.end(), todo.begin(), todo.end());
    std::vector<std::uint32_t> next;
    for (std::uint32_t x : level) {
      order.push_back(x);
      const Model::Impl::CheckCache::Subtree* sub = cache.Find(x);
      if (!sub) sub = &made[madeOf.at(x)];
      for (std::uint32_t owner : sub->uses)
        if (!reached[owner]) {
          reached[owner] = true;
          next.push_back(owner);
        }
    }
    level = std::move(next);
  }
  for (std::size_t i = 0; i < made.size(); ++i) *cache.Take(madeFor[i]).first = std::move(made[i]);
  return order;
}

std::vector<std::uint64_t> QuietCatalogueRoots(const Model::Impl& m, const std::vector<std::uint32_t>& roots,
                                               const std::function<bool(std::uint32_t)>& loud) {
  std::vector<std::uint64_t> quiet((m.s.elems.size() + 63) / 64, 0);
  const Model::Impl::CheckCache* cache = m.checkCache.get();
  if (!cache || cache->stamp != m.contentStamp) return quiet;
  std::unordered_map<std::uint32_t, std::uint32_t> at;  // root -> its place in roots
  at.reserve(roots.size());
  for (std::uint32_t i = 0; i < roots.size(); ++i) at.try_emplace(roots[i], i);
  // A root is loud where it finds something itself, or uses a root outside the list; then so is
  // every root that uses it, directly or through others (the users of each, in one array).
  std::vector<char> isLoud(roots.size(), 0);
  std::vector<std::uint32_t> userCount(roots.size() + 1, 0), users;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> uses;  // (used, user)
  for (std::uint32_t i = 0; i < roots.size(); ++i) {
    const Model::Impl::CheckCache::Subtree* sub = cache->Find(roots[i]);
    bool self = !sub || !sub->found.empty() || loud(roots[i]);
    for (std::size_t k = 0; sub && !self && k < sub->files.size(); ++k) {
      const Model::Impl::CheckCache::ValiditySlot* slot = cache->FindSlot(sub->files[k]);
      self = slot && !slot->made.ofFile.empty();
    }
    isLoud[i] = self;
    for (std::size_t k = 0; sub && k < sub->uses.size(); ++k) {
      const auto it = at.find(sub->uses[k]);
      if (it == at.end()) {
        isLoud[i] = 1;
        continue;
      }
      uses.emplace_back(it->second, i);
      ++userCount[it->second + 1];
    }
  }
  for (std::size_t i = 1; i < userCount.size(); ++i) userCount[i] += userCount[i - 1];
  users.resize(uses.size());
  std::vector<std::uint32_t> fill(userCount.begin(), userCount.end() - 1);
  for (const auto& [used, user] : uses) users[fill[used]++] = user;
  std::vector<std::uint32_t> todo;
  for (std::uint32_t i = 0; i < roots.size(); ++i)
    if (isLoud[i]) todo.push_back(i);
  while (!todo.empty()) {
    const std::uint32_t i = todo.back();
    todo.pop_back();
    for (std::uint32_t k = userCount[i]; k < userCount[i + 1]; ++k)
      if (!isLoud[users[k]]) {
        isLoud[users[k]] = 1;
        todo.push_back(users[k]);
      }
  }
  for (std::uint32_t i = 0; i < roots.size(); ++i)
    if (!isLoud[i] && roots[i] < m.s.elems.size()) quiet[roots[i] / 64] |= std::uint64_t{1} << (roots[i] % 64);
  return quiet;
}

bool CheckedCatalogueFindings(const Model::Impl& m, std::uint32_t e, CatalogueWalk* walk,
                              std::vector<CatalogueFinding>* out, const std::vector<std::uint64_t>* passOver) {
  const Model::Impl::CheckCache* cache = m.checkCache.get();
  if (!cache || cache->stamp != m.contentStamp || e >= m.s.elems.size()) return false;
  std::vector<std::uint64_t>& marks = walk->marks;
  std::vector<std::uint32_t>& todo = walk->roots;
  if (marks.size() * 64 < m.s.elems.size()) marks.assign((m.s.elems.size() + 63) / 64, 0);
  auto queue = [&](std::uint32_t x) {
    std::uint64_t& word = marks[x / 64];
    const std::uint64_t bit = std::uint64_t{1} << (x % 64);
    if (word & bit) return;
    word |= bit;
    todo.push_back(x);
  };
  todo.clear();
  queue(e);
  std::unordered_set<std::uint32_t> filesShown;
  bool whole = true;
  for (std::size_t i = 0; i < todo.size() && whole; ++i) {
    const Model::Impl::CheckCache::Subtree* result = cache->Find(todo[i]);
    if (!result) {
      whole = false;
      break;
    }
    for (const Found& f : result->found) out->push_back({f.number, f.elem, f.text});
    std::vector<Found> ofFiles;
    AddFileFindings(*cache, result->files, &filesShown, &ofFiles);
    for (const Found& f : ofFiles) out->push_back({f.number, f.elem, f.text});
    for (std::uint32_t owner : result->uses)
      if (!passOver || owner / 64 >= passOver->size() || !((*passOver)[owner / 64] >> (owner % 64) & 1)) queue(owner);
  }
  for (std::uint32_t x : todo) marks[x / 64] &= ~(std::uint64_t{1} << (x % 64));
  return whole;
}

void CatalogueFindings(Model* model, std::uint32_t e, bool withUses, std::vector<ComPtr<ICheckMessage>>* out,
                       std::vector<std::uint32_t>* roots, std::unordered_set<std::uint32_t>* filesShown,
                       bool validateBeside) {
  std::unordered_set<std::uint32_t> shownHere;
  if (!filesShown) filesShown = &shownHere;
  Model::Impl::CheckCache& cache = CacheOf(model->impl());
  const Model::Impl& m = model->impl();  // read only: no journal of the elements read
  Checker c{model, m, cache};
  // The documents the walk asks for are validated beside it from its start, side by side: the
  // element's own, which the walk asks for at once, and, where the walk goes on to what the
  // element uses, those of the top-level elements its subtree uses, which it asks for next (the
  // shared packages' file of a workspace). Each takes a few milliseconds on a large workspace;
  // one after the other, the shared packages' file waited for the component's (5-6 ms after 7-9
  // on the shared shape). Each is validated once, by whichever asks first. A failure there is left
  // to the walk, which validates the document again when it asks (a validation that throws is not
  // made).
  com::PoolThread validating;
  if (validateBeside && e < m.s.elems.size() && m.E(e).node != xml::kNoNode && m.E(e).doc < m.s.docs.size())
    validating = com::PoolThread([model, &m, &cache, e, withUses] {
      try {
        const std::uint32_t own = m.E(e).doc;
        std::vector<std::uint32_t> docs{own};
        if (withUses) {
          std::vector<std::uint32_t> sub;
          m.Subtree(e, &sub);
          std::unordered_set<std::uint32_t> seen{own};
          for (std::uint32_t x : sub)
            if (m.Alive(x))
              ForEachUse(m, x, [&](std::uint32_t owner) {
                const Elem& o = m.E(owner);
                if (o.node != xml::kNoNode && o.doc < m.s.docs.size() && seen.insert(o.doc).second) docs.push_back(o.doc);
              });
        }
        com::RunEach(docs.size(), [&](std::size_t i) {
          Checker v{model, m, cache};
          v.ValidityOf(docs[i]);
        });
      } catch (...) {
      }
    });
  // Subtrees to check, breadth first: the element's, then those of the top-level elements it (and
  // they) use.
  std::vector<std::uint32_t> todo{e};
  if (++cache.pass == 0) {
    cache.queuedIn.Clear();
    cache.pass = 1;
  }
  const std::uint32_t pass = cache.pass;
  auto queue = [&](std::uint32_t x) {
    if (cache.queuedIn.Get(x) == pass) return false;
    cache.queuedIn.Set(x, pass);
    return true;
  };
  queue(e);
  for (std::size_t i = 0; i < todo.size(); ++i) {
    auto [taken, isNew] = cache.Take(todo[i]);
    Model::Impl::CheckCache::Subtree& result = *taken;
    if (isNew) CheckSubtree(c, todo[i], &result);
    std::vector<Found> ofFiles;
    AddFileFindings(cache, result.files, filesShown, &ofFiles);
    for (const std::vector<Found>* list : {&result.found, &ofFiles})
      for (const Found& f : *list)
        out->push_back(MakeCheckMessage(f.number, FindCheckRule(f.number)->severity, f.text, model->ElementAt(f.elem)));
    if (!withUses) continue;
    for (std::uint32_t owner : result.uses)
      if (queue(owner)) todo.push_back(owner);
  }
  if (roots) roots->insert(roots->end(), todo.begin(), todo.end());
}

QString FindingAt(QString text, const QString& place) {
  if (place.isEmpty()) return text;
  const qsizetype at = text.endsWith(u'.') ? text.size() - 1 : text.size();
  return text.insert(at, QStringLiteral(" (%1)").arg(place));
}

QString NamePlace(Model* model, std::uint32_t e) {
  const Model::Impl& m = model->impl();
  if (!m.Alive(e)) return {};
  Checker c{model, m, CacheOf(model->impl())};
  return c.PlaceOf(m.E(e).doc, m.E(e).nameNode);
}

ComPtr<ICheckMessage> MakeCheckMessage(int number, int severity, QString text, ComPtr<IElement> element) {
  return ComPtr<ICheckMessage>(new CheckMessage(number, severity, std::move(text), std::move(element)));
}

HRESULT Model::CheckElement(IElement* element, ComPtr<ICheckMessageList>* out) {
  if (!out) return E_POINTER;
  std::uint32_t e = ElemOf(element);
  if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model to check."));
  const int k = impl_->E(e).kind;
  std::vector<ComPtr<ICheckMessage>> found;
  CatalogueFindings(this, e, k == kind::kComponentType || k == kind::kEcuProject, &found, nullptr);
  *out = MakeCheckMessageList(std::move(found));
  CheckRunDone(*impl_, out->Get());
  return S_OK;
}

}  // namespace mr::objsrv
