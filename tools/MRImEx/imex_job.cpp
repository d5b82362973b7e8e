#include "tools/MRImEx/imex_job.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include "platform/com/name_in_message.h"
#include "platform/imex/ar3_convert.h"
#include "platform/imex/ar3_workspace.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_export.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/package_elements.h"
#include "platform/imex/persistence.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/persistence.h"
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
             "                hold (elements of other releases, values its rules refuse) is\n"
             "                refused, nothing written\n"
             "  -%2 leave out of the export what that release cannot hold, each listed\n"
             "  -if <file>    import: add the AUTOSAR XML file to the workspace\n"
             "  -h            print this text\n"
             "\n"
             "Exit codes: 0 success, 1 usage error, 2 unreadable input, 3 output not written,\n"
             "4 an imported element differs from the workspace's of its path, 5 the schema\n"
             "cannot hold the export, 255 internal failure.\n")
      .arg(KnownKindNames().join(QStringLiteral(", ")), QLatin1String(kDropUnsupportedOption), SchemaNameRange());
}

bool ParseCommandLine(const QStringList& args, ImExJob* job, QString* error) {
  for (const mr::cli::Token& t : mr::cli::WalkOptions(args, ImExGrammar())) {
    const QString& flag = t.name;
    if (!t.option) {
      *error = QStringLiteral("unknown argument \"%1\"").arg(mr::com::NameInMessage(t.text));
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
  // Every export is judged in the release it is written in. Its elements are written from the
  // workspace's documents, not copied first, where none of them holds anything that release
  // refuses (a borrowing export's tree holds stand-ins only); else the export is a copy, checked
  // (and fitted) before it is written.
  const bool copy = anyConverted || !DocumentsValidIn(docs, schema->Mask());
  const ExportHold hold = copy ? ExportHold::kCopy : ExportHold::kBorrow;
  ExportResult r = job.kinds.isEmpty() ? ExportElements(docs, nullptr, *schema, hold)
                   : whole            ? ExportElements(docs, WithReferencedElements(docs, tags), *schema, hold)
                                      : ExportElements(docs, &tags, *schema, hold);
  for (const QString& w : r.warnings) err << "MRImEx: warning: " << w << '\n';
  NameExportSources(r, files);
  if (copy) {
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
  // A file whose references name what it does not hold is written as asked, and said to be so.
  if (const QString dangling = UnresolvedReferencesText(FindUnresolvedReferences(*r.tree, &r.standIns)); !dangling.isEmpty())
    err << "MRImEx: warning: " << dangling << '\n';
  return kExitOk;
}

// The exit code of a failed import: a clash with the workspace's elements, or a file that does
// not read.
int ImportFailureCode(HRESULT hr) {
  if (hr == MR_E_NAME_EXISTS || hr == MR_E_LOCKED || hr == E_INVALIDARG) return kExitConflict;
  if (hr == MR_E_FILE_FORMAT) return kExitInput;
  return kExitInternal;
}

// The import of the design program (docs/xml-exchange.md) on the workspace, then its save: the
// same admission of other workspaces' files, the same copies in the workspace's folder, the same
// rule for elements delivered more than once. Without a preset, an element of the workspace that
// an imported one differs from refuses the import and nothing is written.
int Import(const ImExJob& job, QTextStream& out, QTextStream& err) {
  if (!mr::objsrv::RegisteredPersistence()) InitImex();
  mr::com::ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
  const QString mcfPath = QFileInfo(job.workspace).absoluteFilePath();
  mr::com::ClearErrorInfo();
  if (HRESULT hr = model->Open(mcfPath, QString(), 0); FAILED(hr)) {
    err << "MRImEx: " << mr::com::TakeErrorInfo().description << '\n';
    return kExitInput;
  }
  QStringList paths;
  for (const QString& f : job.importFiles) paths << QFileInfo(f).absoluteFilePath();
  ImExServer imex;
  imex.SetObjectServer(model.Get());
  imex.SetOutputLine([&](const QString& text, int category) { (category ? err : out) << "MRImEx: " << text << '\n'; });
  imex.SetExistingElements(ImExServer::kRefuseExisting);
  mr::com::ClearErrorInfo();
  if (HRESULT hr = imex.Import(paths); FAILED(hr)) {
    err << "MRImEx: " << mr::com::TakeErrorInfo().description << " Nothing was written.\n";
    return ImportFailureCode(hr);
  }
  mr::com::ClearErrorInfo();
  if (HRESULT hr = model->Save(); FAILED(hr)) {
    err << "MRImEx: " << mr::com::TakeErrorInfo().description << '\n';
    return kExitOutput;
  }
  out << "Imported " << paths.size() << (paths.size() == 1 ? " file into " : " files into ") << mcfPath << '\n';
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
  // Whether the workspace is AUTOSAR 3 is asked of its file as an interrupted save leaves it
  // completed: what that completion put right is said here, in this program's own form, since
  // the open that follows finds nothing left to complete.
  QString recovered;
  const bool needsConversion = WorkspaceNeedsConversion(job.workspace, &recovered);
  if (!recovered.isEmpty()) err << "MRImEx: " << recovered << '\n';
  if (needsConversion) {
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
  if (!job.importFiles.isEmpty()) {
    const int rc = Import(job, out, err);
    if (rc != kExitOk || job.exportFile.isEmpty()) return rc;
  }
  if (!LoadWorkspace(job.workspace, &ws, &rerr)) {
    err << "MRImEx: " << rerr.Text() << '\n';
    return kExitInput;
  }
  if (!ws.recoveryNote.isEmpty()) err << "MRImEx: " << ws.recoveryNote << '\n';
  return Export(job, ws, out, err);
}

}  // namespace mrimex
