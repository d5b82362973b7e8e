#include "tools/MRImEx/imex_job.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include "platform/imex/ar3_convert.h"
#include "platform/imex/ar3_workspace.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_export.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/schema.h"
#include "tools/MRImEx/exit_codes.h"
#include "util/option_walk.h"

namespace mrimex {

using namespace mr::imex;

namespace {

using mr::cli::Takes;
// "-d", "/d" and "--d", for these names only (so that absolute paths stay paths); a value option
// takes the next token whatever it is.
constexpr mr::cli::OptionRow kImExOptions[] = {
    {"d", Takes::kNext},       {"ot", Takes::kNext},      {"ef", Takes::kNext},
    {"s", Takes::kNext},       {"if", Takes::kNext},      {"h", Takes::kNothing},
    {"help", Takes::kNothing}, {"?", Takes::kNothing},    {kDropUnsupportedOption, Takes::kNothing}};

mr::cli::Grammar ImExGrammar() {
  mr::cli::Grammar grammar;
  grammar.options = kImExOptions;
  grammar.dashForAnyName = false;
  grammar.doubleDashForTableNames = true;
  return grammar;
}

}  // namespace

QString UsageText() {
  return QStringLiteral(
             "Usage: MRImEx -d <workspace.mcf> [-ot <kinds>] -ef <file> [-s <schema> [-%2]]\n"
             "       MRImEx -d <workspace.mcf> -if <file.arxml> [-if <file.arxml> ...]\n"
             "\n"
             "  -d <file>     the workspace file (.mcf)\n"
             "  -ot <kinds>   kinds to export, separated by ';' (default: every element):\n"
             "                %1, or an element tag such as SENDER-RECEIVER-INTERFACE\n"
             "  -ef <file>    export the elements into this AUTOSAR XML file\n"
             "  -s <schema>   schema of the export file: %3\n"
             "                (default: the workspace's schema); an export that release cannot\n"
             "                hold (elements, values of other releases) is refused, nothing written\n"
             "  -%2 leave out of the export what that release cannot hold, each listed\n"
             "  -if <file>    import: add the AUTOSAR XML file to the workspace\n"
             "  -h            print this text\n"
             "\n"
             "Exit codes: 0 success, 1 usage error, 2 unreadable input, 3 output not written,\n"
             "4 imported element already in the workspace, 5 the schema cannot hold the export,\n"
             "255 internal failure.\n")
      .arg(KnownKindNames().join(QStringLiteral(", ")), QLatin1String(kDropUnsupportedOption), SchemaNameRange());
}

bool ParseCommandLine(const QStringList& args, ImExJob* job, QString* error) {
  for (const mr::cli::Token& t : mr::cli::WalkOptions(args, ImExGrammar())) {
    const QString& flag = t.name;
    if (!t.option) {
      *error = QStringLiteral("unknown argument \"%1\"").arg(t.text);
      return false;
    }
    if (flag == QLatin1String("h") || flag == QLatin1String("help") || flag == QLatin1String("?")) {
      job->help = true;
      continue;
    }
    if (flag == QLatin1String(kDropUnsupportedOption)) {
      job->dropUnsupported = true;
      continue;
    }
    if (t.missingValues) {
      *error = QStringLiteral("option -%1 needs a value").arg(flag);
      return false;
    }
    const QString& value = t.values.front();
    if (flag == QLatin1String("d")) job->workspace = value;
    else if (flag == QLatin1String("ef")) job->exportFile = value;
    else if (flag == QLatin1String("s")) job->schemaName = value;
    else if (flag == QLatin1String("if")) job->importFiles << value;
    else if (flag == QLatin1String("ot")) {
      for (const QString& k : value.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        job->kinds << k.trimmed();
    }
  }
  if (job->help) return true;
  if (job->workspace.isEmpty()) {
    *error = QStringLiteral("no workspace given (-d)");
    return false;
  }
  if (job->exportFile.isEmpty() && job->importFiles.isEmpty()) {
    *error = QStringLiteral("nothing to do: give -ef to export or -if to import");
    return false;
  }
  return true;
}

namespace {

// `whole`: the chosen kinds come with what they refer to (a converted workspace, whose export the
// generator reads as its whole model). `converted`: per document, whether it is the AUTOSAR 4
// form of an AUTOSAR 3 file.
int Export(const ImExJob& job, const LoadedWorkspace& ws, QTextStream& out, QTextStream& err, bool whole = false,
           const std::vector<bool>& converted = {}) {
  OutputGuard guard;
  guard.ProtectWorkspace(ws);
  for (const QString& f : job.importFiles) guard.ProtectFile(f);
  if (QString why; !guard.Accepts(job.exportFile, &why)) {
    err << "MRImEx: " << why << " The export is not written.\n";
    // A file it must not replace is a usage error; a place that takes no file (no folder, a
    // pipe, a device) an output error.
    const PathKind kind = StatPath(job.exportFile);
    const bool folder = StatPath(QFileInfo(QFileInfo(job.exportFile).absoluteFilePath()).absolutePath()) == PathKind::Folder;
    return kind == PathKind::Regular || (kind == PathKind::Missing && folder) ? kExitUsage : kExitOutput;
  }
  const SchemaInfo* schema = ws.schema;
  if (!job.schemaName.isEmpty()) {
    schema = SchemaByName(job.schemaName);
    if (!schema) {
      err << "MRImEx: unknown schema \"" << job.schemaName << "\" (" << SchemaNameRange() << ")\n";
      return kExitUsage;
    }
  }
  QSet<mr::xml::NameId> tags;
  for (const QString& k : job.kinds) {
    if (!KindTags(k, &tags)) {
      err << "MRImEx: unknown kind \"" << k << "\"\n";
      return kExitUsage;
    }
  }
  std::vector<const mr::xml::DocTree*> docs;
  std::vector<std::pair<QString, const mr::xml::DocTree*>> files;
  mr::xml::arschema::VersionMask own = 0;  // the releases the documents were read in
  bool anyConverted = false;
  for (std::size_t i = 0; i < ws.documents.size(); ++i) {
    const LoadedDocument& d = ws.documents[i];
    docs.push_back(d.tree.get());
    files.emplace_back(d.path, d.tree.get());
    if (i < converted.size() && converted[i]) anyConverted = true;
    else own |= ReleaseOfTree(*d.tree, ws.schema ? ws.schema->Mask() : schema->Mask());
  }
  // What a conversion carried over was read in no release: the export, which mixes it with the
  // rest, is checked whole.
  if (anyConverted) own = kReadInNoRelease;
  const bool otherRelease = ChecksWriteInto(own, schema->Mask());
  // The elements are written from the workspace's documents, not copied first; an export into
  // an older release is a copy, checked against that release (and fitted) before it is written.
  const ExportHold hold = otherRelease ? ExportHold::kCopy : ExportHold::kBorrow;
  ExportResult r = job.kinds.isEmpty() ? ExportElements(docs, nullptr, *schema, hold)
                   : whole            ? ExportElements(docs, WithReferencedElements(docs, tags), *schema, hold)
                                      : ExportElements(docs, &tags, *schema, hold);
  for (const QString& w : r.warnings) err << "MRImEx: warning: " << w << '\n';
  NameExportSources(r, files);
  if (otherRelease) {
    const ReleaseFit fit = FitToRelease(*r.tree, own, schema->Mask(), job.dropUnsupported, FilesOfDocuments(files));
    if (!fit.Fits()) {
      err << "MRImEx: "
          << RefusalText(QLatin1String(schema->release), QStringLiteral("the export"), fit,
                         QStringLiteral("Give -%1 to leave them out of the export.").arg(QLatin1String(kDropUnsupportedOption)))
          << '\n';
      return kExitUnsupported;
    }
    for (const UnsupportedItem& i : fit.dropped) out << "Left out: " << UnsupportedItemText(i) << '\n';
  }
  QString werr;
  if (!SaveExport(r, QFileInfo(job.exportFile).absoluteFilePath(), &werr)) {
    err << "MRImEx: " << werr << '\n';
    return kExitOutput;
  }
  out << "Exported " << r.elements << " elements to " << job.exportFile << " (" << schema->Name() << ")\n";
  return kExitOk;
}

void CollectPaths(const mr::xml::DocTree& t, mr::xml::NodeId pkgs, const QString& path, QSet<QString>* out) {
  using namespace mr::xml;
  const NameId pkg = Names::Intern("AR-PACKAGE"), sn = Names::Intern("SHORT-NAME"),
               elements = Names::Intern("ELEMENTS"), sub = Names::Intern("AR-PACKAGES");
  for (NodeId p = t.FirstChildElement(pkgs, pkg); p != kNoNode; p = t.NextSiblingElement(p, pkg)) {
    const QString pp = path + QLatin1Char('/') + QString::fromStdString(t.ElementText(t.FirstChildElement(p, sn)));
    if (NodeId e = t.FirstChildElement(p, elements); e != kNoNode)
      for (NodeId c = t.FirstChildElement(e); c != kNoNode; c = t.NextSiblingElement(c))
        if (NodeId s = t.FirstChildElement(c, sn); s != kNoNode) out->insert(pp + QLatin1Char('/') + QString::fromStdString(t.ElementText(s)));
    if (NodeId s = t.FirstChildElement(p, sub); s != kNoNode) CollectPaths(t, s, pp, out);
  }
}

QSet<QString> ElementPaths(const mr::xml::DocTree& t) {
  QSet<QString> r;
  if (t.Root() == mr::xml::kNoNode) return r;
  const mr::xml::NodeId pkgs = t.FirstChildElement(t.Root(), mr::xml::Names::Intern("AR-PACKAGES"));
  if (pkgs != mr::xml::kNoNode) CollectPaths(t, pkgs, QString(), &r);
  return r;
}

// "<folder>/<name>_AR4.arxml" beside an AUTOSAR 3 file, numbered when that name is taken.
QString Autosar4FormName(const QString& original, QSet<QString>* taken) {
  const QFileInfo fi(original);
  for (int n = 1;; ++n) {
    const QString path = fi.dir().filePath(fi.completeBaseName() + QStringLiteral("_AR4") +
                                           (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".arxml"));
    if (StatPath(path) == PathKind::Missing && !taken->contains(path)) {
      taken->insert(path);
      return path;
    }
  }
}

// Reads the files to import. An AUTOSAR 2.1 to 3.2 file comes in as its AUTOSAR 4 form in the
// workspace's release, a new file "<name>_AR4.arxml" beside it (`made`); the file itself stays as
// it is. The base types the converted types stand on come along unless the workspace has them.
bool ReadImportFiles(const QStringList& paths, const LoadedWorkspace& ws, const QSet<QString>& existing,
                     std::vector<LoadedDocument>* docs, std::vector<bool>* made, QTextStream& err) {
  std::vector<std::unique_ptr<mr::xml::DocTree>> older;
  std::vector<Autosar3Input> inputs;
  std::vector<std::size_t> formAt;
  for (const QString& p : paths) {
    auto tree = std::make_unique<mr::xml::DocTree>();
    ReadOptions any;
    any.requireAutosar = false;
    ReadResult r = ReadArxmlFile(p, *tree, any);
    if (r.ok && !Autosar3ReleaseOf(*tree).isEmpty()) {
      inputs.push_back({p, tree.get()});
      formAt.push_back(docs->size());
      older.push_back(std::move(tree));
      docs->emplace_back();
      made->push_back(true);
      continue;
    }
    // An AUTOSAR 4 file as it stands; the reader says why any other is not one.
    std::vector<LoadedDocument> one;
    ReadError rerr;
    if (!LoadArxmlFiles({p}, &one, &rerr)) {
      err << "MRImEx: " << rerr.Text() << '\n';
      return false;
    }
    docs->push_back(std::move(one.front()));
    made->push_back(false);
  }
  if (inputs.empty()) return true;
  Autosar3Conversion c = ConvertAutosar3(inputs, ws.schema ? *ws.schema : DefaultSchema());
  QSet<QString> taken;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    LoadedDocument& d = (*docs)[formAt[i]];
    d.path = Autosar4FormName(inputs[i].name, &taken);
    d.tree = std::move(c.documents[i]);
    err << "MRImEx: " << inputs[i].name << " is an AUTOSAR 3 file; its AUTOSAR 4 form " << d.path
        << " is imported, the file stays as it is.\n";
  }
  for (const QString& line : c.notConverted) err << "MRImEx: " << line << '\n';
  if (c.baseTypes) {
    const QSet<QString> base = ElementPaths(*c.baseTypes);
    // Base types the workspace holds already are taken from it.
    if (!existing.contains(base)) {
      LoadedDocument d;
      d.path = Autosar4FormName(QFileInfo(inputs.front().name).dir().filePath(QStringLiteral("AUTOSAR3_BaseTypes.arxml")), &taken);
      d.tree = std::move(c.baseTypes);
      docs->push_back(std::move(d));
      made->push_back(true);
    }
  }
  return true;
}

int Import(const ImExJob& job, const LoadedWorkspace& ws, QTextStream& out, QTextStream& err) {
  QStringList paths;
  for (const QString& f : job.importFiles) paths << QFileInfo(f).absoluteFilePath();
  QSet<QString> existing;
  QSet<QString> listed;  // canonical paths
  for (const LoadedDocument& d : ws.documents) {
    existing.unite(ElementPaths(*d.tree));
    listed.insert(mr::xml::CanonicalPath(d.path));
  }
  std::vector<LoadedDocument> docs;
  std::vector<bool> made;
  if (!ReadImportFiles(paths, ws, existing, &docs, &made, err)) return kExitInput;
  McfFile mcf = ws.mcf;
  bool clash = false;
  for (std::size_t i = 0; i < docs.size(); ++i) {
    const LoadedDocument& d = docs[i];
    const QString canonical = mr::xml::CanonicalPath(i < std::size_t(paths.size()) ? paths[qsizetype(i)] : d.path);
    if (listed.contains(canonical)) {
      err << "MRImEx: " << paths.value(qsizetype(i), d.path) << " is already part of the workspace\n";
      clash = true;
      continue;
    }
    for (const QString& p : ElementPaths(*d.tree)) {
      if (existing.contains(p)) {
        err << "MRImEx: " << d.path << ": " << p << " is already in the workspace\n";
        clash = true;
      }
      existing.insert(p);
    }
    listed.insert(canonical);
    McfFileRef ref;
    ref.arxml = RelativeMcfPath(ws.mcfPath, d.path);
    ref.rootItem = QStringLiteral("PACKAGE");
    mcf.fileRefs.push_back(ref);
  }
  if (clash) return kExitConflict;  // nothing written
  // The new AUTOSAR 4 files and the workspace file listing them go in place together.
  WorkspaceLock lock;
  if (QString why; !lock.Acquire(QFileInfo(ws.mcfPath).absolutePath(), &why)) {
    err << "MRImEx: " << why << '\n';
    return kExitOutput;
  }
  std::vector<mr::xml::StagedFile> staged;
  auto fail = [&](const QString& why) {
    for (const mr::xml::StagedFile& f : staged) mr::xml::DiscardStaged(f);
    err << "MRImEx: " << why << " Nothing was written.\n";
    return kExitOutput;
  };
  for (std::size_t i = 0; i < docs.size(); ++i) {
    if (!made[i]) continue;
    const std::string text = DocumentText(*docs[i].tree, nullptr);
    mr::xml::StagedFile f;
    if (QString why; !mr::xml::StageFile(docs[i].path, text.data(), text.size(), &f, &why)) return fail(why);
    staged.push_back(f);
  }
  // The files taken as they stand are delivered files: the settings list them, so that the tool
  // keeps its own data of their elements (a lock, a diagram) in the settings, not in the files.
  bool delivered = false;
  SettingsStore settings = ws.settings;
  settings.SetPath(QString());  // written with the others below, not at once
  for (std::size_t i = 0; i < docs.size(); ++i)
    if (!made[i]) {
      settings.Write(QString::fromLatin1(mr::objsrv::kDeliveredFilesSection),
                     mr::objsrv::DeliveredFileKey(QFileInfo(ws.mcfPath).absolutePath(), QFileInfo(docs[i].path).absoluteFilePath()),
                     QStringLiteral("true"));
      delivered = true;
    }
  if (delivered) {
    if (mcf.profileSettings.isEmpty()) mcf.profileSettings = DefaultSettingsFileName(ws.mcfPath);
    const QString settingsPath = ResolveMcfPath(ws.mcfPath, mcf.profileSettings);
    const QByteArray text = settings.Serialize();
    mr::xml::StagedFile sf;
    if (QString why; !mr::xml::StageFile(settingsPath, text.constData(), std::size_t(text.size()), &sf, &why)) return fail(why);
    staged.push_back(sf);
  }
  const QByteArray mcfText = WriteMcf(mcf);
  mr::xml::StagedFile f;
  if (QString why; !mr::xml::StageFile(ws.mcfPath, mcfText.constData(), std::size_t(mcfText.size()), &f, &why)) return fail(why);
  staged.push_back(f);
  if (QString why; !CommitFilesTogether(ws.mcfPath, staged, &why)) {
    err << "MRImEx: " << why << '\n';
    return kExitOutput;
  }
  out << "Imported " << paths.size() << " files into " << ws.mcfPath << '\n';
  return kExitOk;
}

}  // namespace

int RunJob(const ImExJob& job, QTextStream& out, QTextStream& err) {
  if (job.help) {
    out << UsageText();
    return kExitOk;
  }
  LoadedWorkspace ws;
  ReadError rerr;
  if (WorkspaceNeedsConversion(job.workspace)) {
    // An AUTOSAR 3 workspace is exported in its AUTOSAR 4 form, converted in memory; its files
    // stay as they are.
    if (!job.importFiles.isEmpty()) {
      McfFile old;
      (void)ReadMcfFile(job.workspace, &old, nullptr);
      err << "MRImEx: " << QFileInfo(job.workspace).absoluteFilePath() << ": files are imported into AUTOSAR 4 workspaces only; "
          << Autosar3WorkspaceRefusal(job.workspace, old.arSchema) << ". Nothing was written.\n";
      return kExitInput;
    }
    const SchemaInfo* schema = job.schemaName.isEmpty() ? &DefaultSchema() : SchemaByName(job.schemaName);
    if (!schema) {
      err << "MRImEx: unknown schema \"" << job.schemaName << "\" (" << SchemaNameRange() << ")\n";
      return kExitUsage;
    }
    ConvertedWorkspace converted;
    if (!ReadConvertedWorkspace(job.workspace, *schema, &converted, &rerr)) {
      err << "MRImEx: " << rerr.Text() << '\n';
      return kExitInput;
    }
    err << "MRImEx: " << job.workspace << " is an AUTOSAR 3 workspace; it is exported in its AUTOSAR 4 form, its files stay as they are.\n";
    for (const QString& line : converted.notConverted) err << "MRImEx: " << line << '\n';
    converted.workspace.mcfPath = QFileInfo(job.workspace).absoluteFilePath();
    return Export(job, converted.workspace, out, err, true, converted.made);
  }
  if (!LoadWorkspace(job.workspace, &ws, &rerr)) {
    err << "MRImEx: " << rerr.Text() << '\n';
    return kExitInput;
  }
  if (!ws.recoveryNote.isEmpty()) err << "MRImEx: " << ws.recoveryNote << '\n';
  if (!job.importFiles.isEmpty()) {
    const int rc = Import(job, ws, out, err);
    if (rc != kExitOk || job.exportFile.isEmpty()) return rc;
    if (!LoadWorkspace(job.workspace, &ws, &rerr)) {
      err << "MRImEx: " << rerr.Text() << '\n';
      return kExitInput;
    }
  }
  return Export(job, ws, out, err);
}

}  // namespace mrimex
