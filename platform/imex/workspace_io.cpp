#include "platform/imex/workspace_io.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <libxml/parser.h>

#include <mutex>

#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"

namespace mr::imex {

using mr::xml::DocTree;
using mr::xml::Names;
using mr::xml::NodeId;

bool LoadArxmlFiles(const QStringList& paths, std::vector<LoadedDocument>* out, ReadError* error) {
  struct Job {
    QString path;
    std::shared_ptr<DocTree> tree;
    ReadResult result;
  };
  QList<Job> jobs;
  for (const QString& p : paths) jobs.append(Job{p, std::make_shared<DocTree>(), {}});
  // Large files parse on worker threads; the name table is thread-safe and the trees are private.
  auto parse = [](Job& j) { j.result = ReadArxmlFile(j.path, *j.tree); };
  if (jobs.size() > 1) {
    // The parser library sets up its global state once, before threads use it.
    static std::once_flag init;
    std::call_once(init, [] { xmlInitParser(); });
    QtConcurrent::blockingMap(jobs, parse);
  } else {
    for (Job& j : jobs) parse(j);
  }
  for (const Job& j : jobs) {
    if (!j.result.ok) {
      if (error) *error = j.result.error;
      return false;
    }
  }
  std::vector<LoadedDocument> docs;
  docs.reserve(static_cast<std::size_t>(jobs.size()));
  for (Job& j : jobs) {
    LoadedDocument d;
    d.path = j.path;
    d.tree = std::make_unique<DocTree>(std::move(*j.tree));
    d.version = j.result.version;
    docs.push_back(std::move(d));
  }
  *out = std::move(docs);
  return true;
}

QString DefaultSettingsFileName(const QString& mcfPath) {
  return QFileInfo(mcfPath).completeBaseName() + QStringLiteral(".settings.ini");
}

McfFile NewMcf(const QString& mcfPath, const SchemaInfo& schema, const QString& projectAssistant) {
  McfFile m;
  m.arSchema = QLatin1String(schema.arSchema ? schema.arSchema : DefaultSchema().arSchema);
  m.name = QFileInfo(mcfPath).completeBaseName();
  m.profileSettings = DefaultSettingsFileName(mcfPath);
  m.projectAssistant = projectAssistant.isEmpty() ? QString() : RelativeMcfPath(mcfPath, projectAssistant);
  return m;
}

bool LoadWorkspace(const QString& mcfPath, LoadedWorkspace* out, ReadError* error) {
  const QString abs = QFileInfo(mcfPath).absoluteFilePath();
  LoadedWorkspace w;
  w.mcfPath = abs;
  if (!ReadMcfFile(abs, &w.mcf, error)) return false;
  w.schema = SchemaByArSchema(w.mcf.arSchema);
  if (!w.schema) {
    if (error)
      *error = ReadError{abs, 0, 0,
                         QStringLiteral("the workspace names the schema \"%1\"; AUTOSAR 4 workspaces (403 to 460) can be opened")
                             .arg(w.mcf.arSchema)};
    return false;
  }
  QStringList paths;
  for (const McfFileRef& r : w.mcf.fileRefs) {
    const QString p = ResolveMcfPath(abs, r.arxml);
    if (!QFileInfo::exists(p)) {
      if (error) *error = ReadError{abs, 0, 0, QStringLiteral("the listed file %1 does not exist").arg(p)};
      return false;
    }
    paths << p;
  }
  if (!LoadArxmlFiles(paths, &w.documents, error)) return false;
  for (std::size_t i = 0; i < w.documents.size(); ++i) w.documents[i].ref = w.mcf.fileRefs[i];
  w.settingsPath = ResolveMcfPath(abs, w.mcf.profileSettings.isEmpty() ? DefaultSettingsFileName(abs) : w.mcf.profileSettings);
  QString serr;
  if (!w.settings.Load(w.settingsPath, &serr)) {
    if (error) *error = ReadError{w.settingsPath, 0, 0, serr};
    return false;
  }
  *out = std::move(w);
  return true;
}

std::string SchemaLocationOf(const SchemaInfo& schema) {
  const auto* v = schema.Version();
  return std::string(mr::xml::arschema::kNamespace) + ' ' + std::string(v ? v->xsd : std::string_view("AUTOSAR_00049.xsd"));
}

std::string DocumentText(const DocTree& tree, const SchemaInfo* schema) {
  if (!schema) return WriteArxml(tree);
  return WriteArxml(tree, SchemaLocationOf(*schema));
}

std::unique_ptr<DocTree> NewAutosarDocument(const SchemaInfo& schema) {
  auto t = std::make_unique<DocTree>();
  const NodeId root = t->AppendElementFast(t->DocumentNode(), Names::Intern("AUTOSAR"));
  t->AddAttributeFast(root, Names::Intern("xmlns"), mr::xml::arschema::kNamespace);
  t->AddAttributeFast(root, Names::Intern("xmlns:xsi"), mr::xml::arschema::kXsiNamespace);
  t->AddAttributeFast(root, Names::Intern("xsi:schemaLocation"), SchemaLocationOf(schema));
  t->AppendElementFast(root, Names::Intern("AR-PACKAGES"));
  return t;
}

}  // namespace mr::imex
