/*
 * Turns a design and a data file into an HTML report with libxslt, in the order design, output
 * check, data, transformation, writing. For the length of a run, library-wide callbacks collect
 * messages and decide which files may be read; they reach the run through one global pointer, so
 * two runs must not overlap. Each stage that fails returns its own exit code and a message with
 * the collected library output. The report is written last, so a failure before that leaves the
 * output file as it was.
 */
#include "tools/ReportRunner/report_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdarg>
#include <cstdio>
#include <memory>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "platform/imex/output_guard.h"
#include "platform/xml/file_read.h"
#include "tools/ReportRunner/exit_codes.h"
#include "platform/com/name_in_message.h"

namespace report_runner {

namespace {

// What one run shares with the library's callbacks (the program runs one job at a time).
struct RunState {
  QString designFolder;  // canonical, without a trailing "/"
  QString diagnostics;   // every message of the libraries, as they came
  // Lets a run fail even where the library still hands back a result; it is only compared with 0.
  int errors = 0;
};
// Set and cleared by LibraryScope. It is null outside a run, so the callbacks test it first.
RunState* gRun = nullptr;
// The library's own loader, to which LoadDocument passes on once a file is allowed.
xsltDocLoaderFunc gLibraryLoader = nullptr;

// Parser options for everything the runner reads: no network, no DTD, no entity substitution.
constexpr int kSafeParseOptions = XML_PARSE_NONET;

// Receives the libraries' printf-style messages. A message can arrive in several calls, so no line
// break is added here, and each call raises the error count.
void CollectMessage(void*, const char* format, ...) {
  if (!gRun) return;
  char buffer[4096];
  va_list args;
  va_start(args, format);
  // Cuts a longer text to 4095 characters and ends it with a null, so the buffer cannot overflow.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  gRun->diagnostics += QString::fromUtf8(buffer);
  ++gRun->errors;
}

// Receives parser errors with their place and writes them as "file:line: text". Warnings are kept
// in the text but do not count as errors.
void CollectStructured(void*, xmlErrorPtr error) {
  if (!gRun || !error) return;
  QString line;
  if (error->file) line += QString::fromUtf8(error->file) + u':' + QString::number(error->line) + QStringLiteral(": ");
  line += QString::fromUtf8(error->message ? error->message : "error").trimmed();
  gRun->diagnostics += line + u'\n';
  if (error->level >= XML_ERR_ERROR) ++gRun->errors;
}

// Adds an explanation to the diagnostics without counting an error.
void Note(const QString& text) {
  if (gRun) gRun->diagnostics += text + u'\n';
}

// The local path a URI or path names; empty for anything that is no local file.
QString LocalPathOf(const char* value) {
  if (!value) return {};
  const QString text = QString::fromUtf8(value);
  if (text.startsWith(u"file:", Qt::CaseInsensitive)) {
    const QUrl url(text);
    return url.isLocalFile() ? url.toLocalFile() : QString();
  }
  // Other URIs with a scheme and "://" give an empty path, which IsBelowDesignFolder refuses. What
  // is left is taken as a plain path.
  if (text.contains(u"://")) return {};
  return text;
}

// True when the file exists below the design's folder (links followed).
bool IsBelowDesignFolder(const QString& path) {
  // Without a run there is no folder to compare with, so the answer is no.
  if (!gRun || path.isEmpty()) return false;
  // Resolves links and ".." before the comparison and is empty for a file that does not exist.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  // The added "/" keeps out folders that merely begin alike: with the folder /a/rep, /a/rep/x.xsl
  // passes and /a/report/x.xsl does not.
  return !canonical.isEmpty() && canonical.startsWith(gRun->designFolder + u'/');
}

// Follows libxslt's convention for such checks: 1 allows, 0 refuses. LoadDocument calls it as
// well, with null for the two parameters it does not use.
int CheckRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value) {
  if (IsBelowDesignFolder(LocalPathOf(value))) return 1;
  Note(QStringLiteral("refused to read %1: the design may read only below %2")
           .arg(QString::fromUtf8(value ? value : ""), gRun ? gRun->designFolder : QString()));
  return 0;
}

// Loads the design, its imports and the documents it asks for: only local files below the
// design's folder, parsed with the safe options, and never one that carries a DTD.
xmlDocPtr LoadDocument(const xmlChar* uri, xmlDictPtr dict, int, void* context, xsltLoadType type) {
  const char* text = reinterpret_cast<const char*>(uri);
  if (CheckRead(nullptr, nullptr, text) == 0) return nullptr;
  // Passes the runner's parser options in place of those the library asked for.
  xmlDocPtr doc = gLibraryLoader(uri, dict, kSafeParseOptions, context, type);
  if (doc && (doc->intSubset || doc->extSubset)) {
    Note(QStringLiteral("refused %1: a document with a DTD is not read").arg(QString::fromUtf8(text)));
    // The document was not handed to the library, so it has to be freed here.
    xmlFreeDoc(doc);
    return nullptr;
  }
  return doc;
}

// The deleters let unique_ptr release the libraries' objects on each early return of RunReport.
struct DocDeleter {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct StyleDeleter {
  void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
};
struct ContextDeleter {
  void operator()(xsltTransformContext* c) const { xsltFreeTransformContext(c); }
};
struct PrefsDeleter {
  void operator()(xsltSecurityPrefs* p) const { xsltFreeSecurityPrefs(p); }
};

// Forbids writing files, making folders and the network; reads go through CheckRead.
xsltSecurityPrefsPtr MakeSecurityPrefs() {
  // The caller owns the result. The library keeps only plain pointers to it, so it must live as
  // long as the transformation.
  xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
  if (!prefs) return nullptr;
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_FILE, CheckRead);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
  return prefs;
}

// Installs the library settings of one run and takes them back at its end.
class LibraryScope {
 public:
  explicit LibraryScope(RunState* state) {
    gRun = state;
    xmlSetGenericErrorFunc(nullptr, CollectMessage);
    xmlSetStructuredErrorFunc(nullptr, CollectStructured);
    xsltSetGenericErrorFunc(nullptr, CollectMessage);
    // Has to be read before LoadDocument is installed; afterwards this variable would hold
    // LoadDocument, which would then call itself.
    if (!gLibraryLoader) gLibraryLoader = xsltDocDefaultLoader;
    xsltSetLoaderFunc(LoadDocument);
    // Ends a design that recurses without limit with an error, before it uses up the stack.
    xsltMaxDepth = kMaxTemplateDepth;
    xsltMaxVars = 15000;
    // Makes the EXSLT extension functions available to the design, so it comes before compiling.
    exsltRegisterAll();
  }
  ~LibraryScope() {
    // Null puts the library's default loader back.
    xsltSetLoaderFunc(nullptr);
    xsltSetDefaultSecurityPrefs(nullptr);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    xsltSetGenericErrorFunc(nullptr, nullptr);
    gRun = nullptr;
  }
  LibraryScope(const LibraryScope&) = delete;
  LibraryScope& operator=(const LibraryScope&) = delete;
};

// Builds the message and returns the code, so that a failing stage is a single return. The caller
// may pass null for the message.
int Fail(int code, const QString& reason, const RunState& state, QString* message) {
  if (message) {
    *message = reason;
    const QString details = state.diagnostics.trimmed();
    if (!details.isEmpty()) *message += u'\n' + details;
  }
  return code;
}

}  // namespace

QString UsageText() {
  return QStringLiteral(
      "Usage: rg DESIGN OUTPUT DATA\n"
      "Applies the report design DESIGN (an XSLT 1.0 stylesheet) to the report data file DATA and\n"
      "writes the HTML report OUTPUT. The design may read files below its own folder only.\n"
      "Exit codes: 0 written, 1 usage, 2 design not usable, 3 data not readable,\n"
      "4 the design failed on the data, 5 output not written, 255 internal failure.\n");
}

int RunReport(const RunnerJob& job, QString* message) {
  RunState state;
  const QFileInfo design(job.design);
  if (QString why; !mr::imex::IsInputFile(job.design, &why))
    return Fail(kExitDesign, QStringLiteral("The design %1 is not read: %2.").arg(mr::com::NameInMessage(job.design), why), state, message);
  // In resolved form, because IsBelowDesignFolder compares it with resolved paths. It must be set
  // before the design is parsed, as the design itself is loaded through that check.
  state.designFolder = design.canonicalPath();

  // Declared after state and before the library objects: these are freed first, then the callbacks
  // are taken back, and state goes last.
  LibraryScope scope(&state);
  std::unique_ptr<xsltSecurityPrefs, PrefsDeleter> prefs(MakeSecurityPrefs());
  if (!prefs) return Fail(kExitInternal, QStringLiteral("Out of memory."), state, message);
  // Also for what the design imports while it is compiled.
  xsltSetDefaultSecurityPrefs(prefs.get());

  const QByteArray designPath = QFile::encodeName(design.canonicalFilePath());
  std::unique_ptr<xsltStylesheet, StyleDeleter> style(xsltParseStylesheetFile(
      reinterpret_cast<const xmlChar*>(designPath.constData())));
  // The library can return a stylesheet that has compile errors, so a non-null pointer alone is
  // not enough.
  if (!style || style->errors > 0)
    return Fail(kExitDesign, QStringLiteral("The design %1 cannot be used.").arg(mr::com::NameInMessage(job.design)), state, message);

  // The output is checked before any work: never over an input or a file of a workspace
  // (also not through a link onto one).
  mr::imex::OutputGuard guard;
  guard.ProtectFile(job.design);
  guard.ProtectFile(job.data);
  QString error;
  if (!guard.Accepts(job.output, &error))
    return Fail(kExitOutput, QStringLiteral("The report %1 cannot be written: %2").arg(mr::com::NameInMessage(job.output), error), state, message);

  QByteArray bytes;
  if (!mr::xml::ReadRegularFile(job.data, kMaxReportDataSize, &bytes, &error))
    return Fail(kExitData, QStringLiteral("The report data file %1 cannot be read: %2").arg(mr::com::NameInMessage(job.data), error), state, message);
  // Gives the text parsed from memory a name, which parser messages then show and relative
  // references start from.
  const QByteArray dataUrl = QUrl::fromLocalFile(QFileInfo(job.data).absoluteFilePath()).toEncoded();
  std::unique_ptr<xmlDoc, DocDeleter> data(
      xmlReadMemory(bytes.constData(), int(bytes.size()), dataUrl.constData(), nullptr, kSafeParseOptions));
  if (!data || state.errors > 0)
    return Fail(kExitData, QStringLiteral("The report data file %1 is not well-formed.").arg(mr::com::NameInMessage(job.data)), state, message);
  // The data is parsed from memory and not through LoadDocument. It may therefore lie outside the
  // design's folder, and the DTD test has to be made again here.
  if (data->intSubset || data->extSubset)
    return Fail(kExitData, QStringLiteral("The report data file %1 carries a DTD; it is not read.").arg(mr::com::NameInMessage(job.data)), state,
                message);

  // Refers to the stylesheet and the data, so it is declared after them and freed before them.
  std::unique_ptr<xsltTransformContext, ContextDeleter> context(xsltNewTransformContext(style.get(), data.get()));
  if (!context) return Fail(kExitInternal, QStringLiteral("Out of memory."), state, message);
  xsltSetCtxtSecurityPrefs(prefs.get(), context.get());
  xsltSetCtxtParseOptions(context.get(), kSafeParseOptions);
  xsltSetTransformErrorFunc(context.get(), nullptr, CollectMessage);
  std::unique_ptr<xmlDoc, DocDeleter> result(xsltApplyStylesheetUser(style.get(), data.get(), nullptr, nullptr, nullptr,
                                                                    context.get()));
  // A result can exist although the run was stopped, for example by xsl:message with
  // terminate="yes"; the state tells this.
  if (!result || context->state != XSLT_STATE_OK || state.errors > 0)
    return Fail(kExitTransform, QStringLiteral("The design %1 failed on %2.").arg(mr::com::NameInMessage(job.design), mr::com::NameInMessage(job.data)), state, message);

  xmlChar* html = nullptr;
  int size = 0;
  // Needs the stylesheet too, since its xsl:output settings decide the form of the text.
  if (xsltSaveResultToString(&html, &size, result.get(), style.get()) != 0)
    return Fail(kExitInternal, QStringLiteral("The report cannot be serialised."), state, message);
  // No deleter holds html, so this return frees it by hand. The shift turns bytes into MB:
  // 33554432 would be shown as 32.
  if (qint64(size) > kMaxReportSize) {
    xmlFree(html);
    return Fail(kExitOutput, QStringLiteral("The report %1 is not written: it would be larger than %2 MB.")
                                 .arg(mr::com::NameInMessage(job.output)).arg(kMaxReportSize >> 20),
                state, message);
  }
  // An empty result can leave html null with size 0, which becomes an empty report. The bytes are
  // copied, so html can be freed before writing.
  const QByteArray out(reinterpret_cast<const char*>(html ? html : reinterpret_cast<const xmlChar*>("")), size);
  xmlFree(html);
  // Goes through the guard that accepted the path earlier, so the protected files are known when
  // writing as well.
  if (!guard.Write(job.output, out, &error))
    return Fail(kExitOutput, QStringLiteral("The report %1 cannot be written: %2").arg(mr::com::NameInMessage(job.output), error), state, message);
  // A successful run leaves no text behind, even if the libraries gave warnings.
  if (message) message->clear();
  return kExitOk;
}

}  // namespace report_runner
