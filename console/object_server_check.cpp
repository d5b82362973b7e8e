/*
 * Connects the console tools to the object server: it opens a workspace or loads single files into
 * a model, lends the model's documents to a ConsoleWorkspace, and runs the element checks. Each
 * finding of a check becomes a GeneratorMessage, completed with its rule's text and its element's
 * file, and goes to the caller's callback as it comes. The options of the same model can be read
 * through WorkspaceOptionsModel, and a VCheckOptionScope set up around the checks makes those
 * options decide the check switches. Opening and loading report failure by throwing COM errors,
 * while the look-ups answer with empty results.
 */
#include "console/object_server_check.h"

#include <algorithm>
#include <vector>

#include "core/constants/workspace_option_keys.h"
#include "core/object/model_service_access.h"

#include "console/console_workspace.h"
#include "platform/com/comerror.h"
#include "platform/com/factory.h"
#include "platform/com/work_pool.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "platform/imex/workspace_io.h"
#include "platform/xml/atomic_file.h"
#include "platform/xml/big_array.h"
#include "platform/xml/schema_validator.h"

#include <sys/stat.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

using mr::com::ComPtr;

ObjectServerConnection OpenWorkspaceInObjectServer(const QString& mcfPath, const QString& projectAssistantPath) {
  ObjectServerConnection c;
  mr::com::ThrowIfFailed(
      mr::com::ProgIdFactory::Create(QString::fromLatin1(mr::objsrv::kObjectServerProgId), &c.model));
  c.service = c.model.As<mr::objsrv::IModelService>();
  if (!c.service) mr::com::ThrowComError(E_NOINTERFACE, QStringLiteral("The object server has no model service."));
  // The jobs check what they open: what the schema checks need of the content model is worked
  // out beside the open, where the first check would wait for it (a failure leaves it to that one).
  const mr::com::PoolThread schemaFacts([] {
    try {
      mr::xml::PrepareSchemaChecks();
    } catch (...) {
    }
  });
  mr::com::ThrowIfFailed(c.model->Open(mcfPath, projectAssistantPath, 0));
  return c;
}

namespace {
// Never destroyed: the references it holds are the ones the end of the process drops.
std::vector<mr::com::ComPtr<mr::objsrv::IModel>>& KeptModels() {
  static auto* kept = new std::vector<mr::com::ComPtr<mr::objsrv::IModel>>();
  return *kept;
}
}  // namespace

void KeepUntilExit(const ObjectServerConnection& server) {
  // The list takes a reference of its own, so the model and its documents outlive the caller's
  // connection.
  if (server.model) KeptModels().push_back(server.model);
}

void GiveBackKeptModels() {
  // Does nothing unless KeepUntilExit has kept a model. The list is not emptied, since dropping
  // its references is what it exists to avoid.
  if (!KeptModels().empty()) mr::xml::GiveBackAllBlocks();
}

void ObjectServerConnection::ShareDocuments(ConsoleWorkspace* workspace) const {
  // The documents are reachable only through the concrete Model class, not the interface; for
  // another implementation the workspace is left as it was.
  auto* m = dynamic_cast<mr::objsrv::Model*>(model.Get());
  if (!m) return;
  std::vector<std::pair<QString, const mr::xml::DocTree*>> documents;
  // Pointers are handed over, not copies, so the model has to stay alive as long as the workspace
  // is used. The order of the documents becomes the file order by which ConsoleWorkspace::Find
  // picks the first definition of a path.
  for (int i = 0; i < m->DocumentCount(); ++i) documents.emplace_back(m->DocumentPath(i), &m->Document(i));
  workspace->AddTrees(documents);
}

bool ObjectServerConnection::HoldsFile(const QString& path) const {
  const QString target = mr::xml::CanonicalPath(path);
  if (!model) return false;
  QString workspace;
  // The workspace file is not one of the model's documents to be compared below, so it is tested
  // on its own. Both sides are made canonical, so another spelling of the same path still matches.
  if (SUCCEEDED(model->GetWorkspacePath(&workspace)) && !workspace.isEmpty() && mr::xml::CanonicalPath(workspace) == target)
    return true;
  auto* m = dynamic_cast<mr::objsrv::Model*>(model.Get());
  for (int i = 0; m && i < m->DocumentCount(); ++i)
    if (mr::xml::CanonicalPath(m->DocumentPath(i)) == target) return true;
  return false;
}

mr::imex::OutputGuard ObjectServerConnection::Guard() const {
  mr::imex::OutputGuard guard;
  // For a model that is not the concrete class the guard comes back with nothing added to it.
  if (auto* m = dynamic_cast<mr::objsrv::Model*>(model.Get())) guard.ProtectModel(*m);
  return guard;
}

ObjectServerConnection LoadFilesInObjectServer(const QStringList& files) {
  // One file read twice would hold every element twice.
  QSet<QString> seen;
  for (const QString& f : files) {
    // As files: a hard link or a second spelling is the same file.
    QString canonical = mr::xml::CanonicalPath(f);
    // Device and inode identify the file itself, for example "2049:131", so two hard links give
    // the same key. A file that stat cannot reach keeps its canonical path as key and is left for
    // the loader to report.
    if (struct stat st; ::stat(QFile::encodeName(f).constData(), &st) == 0)
      canonical = QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
    if (seen.contains(canonical))
      mr::com::ThrowComError(E_INVALIDARG, QStringLiteral("The file %1 is named twice; each file is read once.").arg(f));
    seen.insert(canonical);
  }
  std::vector<mr::imex::LoadedDocument> docs;
  mr::imex::ReadError error;
  // All files are read before the model is created, so one that fails leaves no half-filled model
  // behind.
  if (!mr::imex::LoadArxmlFiles(files, &docs, &error)) mr::com::ThrowComError(MR_E_FILE_FORMAT, error.Text());
  ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
  // The tree moves into the model, which owns it from here on; `docs` must not be used for it
  // afterwards.
  for (mr::imex::LoadedDocument& d : docs) model->AddDocument(d.path, std::move(d.tree));
  ObjectServerConnection c;
  c.model = model.As<mr::objsrv::IModel>();
  c.service = model.As<mr::objsrv::IModelService>();
  return c;
}

ComPtr<mr::objsrv::IElement> FindModelObject(mr::objsrv::IModel* model, const QString& name) {
  if (!model || name.isEmpty()) return {};
  ComPtr<mr::objsrv::IElement> e;
  // Component types are asked first, so a name that both a component type and an ECU project carry
  // gives the component type.
  if (SUCCEEDED(model->FindByTypeAndName(mr::objsrv::kind::kComponentType, name, &e)) && e) return e;
  // Also when the component-type look-up answers "not found" without an error.
  e = {};
  if (SUCCEEDED(model->FindByTypeAndName(mr::objsrv::kind::kEcuProject, name, &e)) && e) return e;
  return {};
}

namespace {

// The file the element of a finding was read from (empty for a new element or none).
QString ElementFile(mr::objsrv::IModelService* service, int kind, const QString& key) {
  if (!service || key.isEmpty()) return {};
  ComPtr<mr::objsrv::IModel> model;
  ComPtr<mr::objsrv::IElement> element;
  QString file;
  // A failure at any step only costs the message its file and help text; the finding itself is
  // still reported.
  if (FAILED(service->GetModel(&model)) || !model || FAILED(model->FindByKey(kind, key, &element)) || !element ||
      FAILED(element->GetFileName(&file)))
    return {};
  return file;
}

}  // namespace

QString FileHelpText(const QString& file) { return u"The element is defined in "_qs + file + u'.'; }

QList<GeneratorMessage> CheckInObjectServer(mr::objsrv::IModelService* service, mr::objsrv::IElement* element, bool forGeneration) {
  QList<GeneratorMessage> out;
  CheckInObjectServer(service, element, forGeneration, [&out](GeneratorMessage&& g) { out.append(std::move(g)); });
  // The callback form delivers findings in the order of the visit; this list holds them the other
  // way round, so findings A, B, C come out as C, B, A.
  std::reverse(out.begin(), out.end());
  return out;
}

namespace {

// A finding as the generator's message, without its rule's text and its file.
GeneratorMessage MessageOfFinding(const VCheckMessageInfo& found, bool forGeneration) {
  GeneratorMessage g;
  g.id = found.number;
  g.description = found.text;
  // When checking for generation, a schema error that does not block generation is lowered from
  // level 0 to level 1, so it reads as a warning. Errors of other rules, and all errors of a plain
  // check, stay at 0; warnings and infos are not affected.
  const bool readByGenerator =
      !forGeneration || !mr::objsrv::IsSchemaFinding(g.id) || mr::objsrv::SchemaFindingBlocksGeneration(g.id);
  g.level = found.severity == mr::objsrv::kSeverityError     ? (readByGenerator ? 0 : 1)
            : found.severity == mr::objsrv::kSeverityWarning ? 1
            : found.severity == mr::objsrv::kSeverityInfo    ? 2
                                                             : -1;
  g.referenceElement = found.elementKey;
  g.referenceKind = found.elementKind;
  return g;
}

}  // namespace

void CheckInObjectServer(mr::objsrv::IModelService* service, mr::objsrv::IElement* element, bool forGeneration,
                         const std::function<void(GeneratorMessage&&)>& take) {
  // A run keeps the messages of thousands of component types: those of one rule share its text,
  // those of one file its name and help text.
  QHash<int, QString> ruleTexts;
  QHash<QString, QString> helpTexts;
  // A check's messages come mostly in runs on one element: its file is looked up once a run.
  int fileKind = -1;
  QString fileKey, fileOfKey;
  VisitElementCheckInObjectServer(service, element, [&](const VCheckMessageInfo& found) {
    GeneratorMessage g = MessageOfFinding(found, forGeneration);
    // A finding whose number has no rule still goes out, with an empty message beside its
    // description.
    if (const mr::objsrv::CheckRule* rule = mr::objsrv::FindCheckRule(g.id)) {
      auto text = ruleTexts.constFind(g.id);
      if (text == ruleTexts.constEnd()) text = ruleTexts.insert(g.id, QString::fromUtf8(rule->text));
      g.message = *text;
    }
    // The element is looked up by kind and key together, so a change of either starts a new run.
    // The starting state, an empty key with an empty file, agrees with what ElementFile answers
    // for a finding without an element.
    if (found.elementKind != fileKind || found.elementKey != fileKey) {
      fileKind = found.elementKind;
      fileKey = found.elementKey;
      fileOfKey = ElementFile(service, found.elementKind, found.elementKey);
    }
    const QString& file = fileOfKey;
    if (!file.isEmpty()) {
      auto help = helpTexts.constFind(file);
      if (help == helpTexts.constEnd()) help = helpTexts.insert(file, FileHelpText(file));
      // The key stored in the hash is used instead of `file`: two elements of one file are looked
      // up separately and give two equal strings, and this way their messages share the first
      // one's data.
      g.file = help.key();
      g.help = *help;
    }
    take(std::move(g));
  }, false);
}

void CheckPlannedInObjectServer(mr::objsrv::IModelService* service, const std::vector<mr::objsrv::IElement*>& elements,
                                bool forGeneration, const std::function<void(std::size_t, GeneratorMessage&&)>& take,
                                std::vector<bool>* taken) {
  // Each element's messages share their rule's text and their file's help text, run by run, as
  // those of one check do; each element is visited on one thread.
  struct Shared {
    int rule = -1;
    QString ruleText, file, help;
  };
  // One slot for each element, sized before the visit and not resized during it. Threads working
  // on different elements therefore write to different slots and need no lock. `take` gets no lock
  // either, so it must cope with calls for different indexes at the same time.
  std::vector<Shared> shared(elements.size());
  VisitPlannedChecksInObjectServer(service, elements, [&](std::size_t i, const VCheckMessageInfo& found, const QString& file) {
    GeneratorMessage g = MessageOfFinding(found, forGeneration);
    Shared& s = shared[i];
    if (const mr::objsrv::CheckRule* rule = mr::objsrv::FindCheckRule(g.id)) {
      // Only the last rule is remembered, not all of them: findings of the rules 5, 5, 7, 5 build
      // a text three times. The file and its help text below work the same way.
      if (s.rule != g.id) {
        s.rule = g.id;
        s.ruleText = QString::fromUtf8(rule->text);
      }
      g.message = s.ruleText;
    }
    if (!file.isEmpty()) {
      if (s.file != file) {
        s.file = file;
        s.help = FileHelpText(file);
      }
      g.file = s.file;
      g.help = s.help;
    }
    take(i, std::move(g));
  }, taken);
}

VGeneratorWorkspaceOptions::Model WorkspaceOptionsModel(mr::objsrv::IModel* model, std::function<int()> release) {
  VGeneratorWorkspaceOptions::Model m;
  // An empty function stays empty here, and the options then treat the workspace as not being
  // AUTOSAR 4.
  m.release = std::move(release);
  // The functions capture the plain pointer without a reference of their own, so the model has to
  // outlive the options built from it, which may call them again in a later Load.
  m.section = [model](const QString& name) -> std::optional<QStringList> {
    QList<QPair<QString, QString>> pairs;
    // A section that cannot be read counts as an empty one, so its options keep their defaults.
    if (FAILED(model->ReadSection(name, &pairs)) || pairs.isEmpty()) return std::nullopt;
    QStringList lines;
    for (const auto& [key, value] : pairs) lines << key + u'=' + value;
    return lines;
  };
  auto kindAt = [model](const QString& path) {
    ComPtr<mr::objsrv::IElement> e;
    // Stays -1 when nothing is found at the path, so a missing element does not pass for a package
    // or a mapping set.
    int kind = -1;
    if (SUCCEEDED(model->FindByPath(path, &e)) && e) e->GetModelTypeId(&kind);
    return kind;
  };
  // The options pass the levels without the leading slash, which the look-up path needs again: A
  // and B become "/A/B".
  m.packageExists = [kindAt](const QStringList& levels) { return kindAt(u'/' + levels.join(u'/')) == mr::objsrv::kind::kPackage; };
  m.elementExists = [kindAt](int kind, const QString& path) { return kindAt(path) == kind; };
  return m;
}

// Handed to VCheckOptionScope as `ownRules`, this makes the switch read as off whatever the
// workspace stores.
QStringList GeneratorOwnCheckRules() { return {kOptDataTypeMappingMissingAppImplMap}; }

VCheckOptionScope::VCheckOptionScope(const VGeneratorWorkspaceOptions* options, QStringList ownRules) {
  if (options)
    SetCheckOptionFlags([options, own = std::move(ownRules)](const QString& key) {
      return !own.contains(key) && options->Flag(key);
    });
  else SetCheckOptionFlags({});
}

// Clears the switches and does not bring back what was set before, so scopes are meant to follow
// one another, not to be nested.
VCheckOptionScope::~VCheckOptionScope() { SetCheckOptionFlags({}); }
