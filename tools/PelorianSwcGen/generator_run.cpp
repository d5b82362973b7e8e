#include "tools/PelorianSwcGen/generator_run.h"

#include <cstdio>

#include <QDir>
#include <QSet>
#include <QFileInfo>

#include "platform/imex/output_guard.h"
#include "platform/xml/atomic_file.h"
#include "tools/PelorianSwcGen/rte_writer.h"
#include "tools/PelorianSwcGen/system_info.h"

namespace rtegen {

namespace {

class Output {
 public:
  explicit Output(QString* sink) : sink_(sink) {}
  void Line(const QString& level, const QString& text) {
    const QString line = u"\n["_qs + level + u"] RTE - "_qs + text + u'\n';
    if (sink_) {
      *sink_ += line;
    } else {
      const QByteArray b = line.toUtf8();
      std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
      std::fflush(stdout);
    }
  }

 private:
  QString* sink_;
};

QString Folder(const QString& specific, const QString& general) {
  QString f = specific.isEmpty() ? general : specific;
  f.replace(u'\\', u'/');
  if (!f.isEmpty() && !f.endsWith(u'/')) f += u'/';
  return f;
}

}  // namespace

int RunGenerator(const QStringList& args, QString* sink) {
  Output out(sink);
  // "<instance id> -j <file>"
  bool idOk = false;
  if (args.size() >= 1) args[0].toLongLong(&idOk);
  if (args.size() != 3 || !idOk || args[1] != u"-j"_qs || args[2].isEmpty()) {
    out.Line(u"Error"_qs, u"Invalid command line. Usage: PelorianSwcGen <instance id> -j <system information file>"_qs);
    return kExitInternalFailure;
  }
  SystemInfo info;
  QString problem;
  if (LoadSystemInfo(args[2], &info, &problem) != LoadResult::Ok) {
    out.Line(u"Error"_qs, problem);
    return kExitInternalFailure;
  }
  const QStringList errors = ValidateSystemInfo(info);
  if (!errors.isEmpty()) {
    for (const QString& e : errors) out.Line(u"Error"_qs, e);
    return kExitErrorsReported;
  }
  if (info.componentTypes.isEmpty()) {
    out.Line(u"Error"_qs, u"The model object '"_qs + info.contextName + u"' has no component type to generate for."_qs);
    return kExitErrorsReported;
  }
  const QString contractFolder = Folder(info.settings.contractHeaderOutputPath, info.settings.outputPath);
  const QString templateFolder = Folder(info.settings.templateOutputPath, info.settings.outputPath);
  if ((info.settings.contractHeaders && contractFolder.isEmpty()) ||
      (info.settings.implementationTemplates && templateFolder.isEmpty())) {
    out.Line(u"Error"_qs, u"No output path is given."_qs);
    return kExitErrorsReported;
  }
  // A template name is a file name: it never leads out of the output folder.
  const QString& named = info.settings.templateFileName;
  if (!named.isEmpty() && (named.contains(u'/') || named.contains(u'\\') || named == u"."_qs || named == u".."_qs)) {
    out.Line(u"Error"_qs, u"The implementation template name '"_qs + named +
                              u"' is not a file name; give the folder with -o i=<folder>."_qs);
    return kExitErrorsReported;
  }
  // Nothing generated replaces a file of the workspace (or of another in the output folder) or
  // the system information file this run reads.
  mr::imex::OutputGuard guard;
  guard.ProtectWorkspace(info.settings.workspacePath);
  guard.ProtectFile(args[2]);
  int failures = 0;
  QSet<QString> missingFolders;  // each reported once, however many files it was to hold
  QSet<QString> madeFolders;     // made (or found) once, however many files go there
  std::vector<mr::xml::FileToWrite> writes;
  for (const GeneratedFile& f : GenerateFiles(info)) {
    QString folder = f.kind == GeneratedFile::ImplementationTemplate ? templateFolder : contractFolder;
    if (f.kind == GeneratedFile::PlatformHeader && !info.settings.contractHeaders) folder = templateFolder;
    const QString path = folder + f.name;
    if (missingFolders.contains(folder)) continue;
    if (!madeFolders.contains(folder) && !QDir().mkpath(folder)) {
      missingFolders.insert(folder);
      out.Line(u"Error"_qs, u"Could not create the folder '"_qs + folder + u"'."_qs);
      ++failures;
      continue;
    }
    madeFolders.insert(folder);
    // A template is where the user writes the component's code: an existing one is kept.
    if (f.kind == GeneratedFile::ImplementationTemplate && QFileInfo::exists(path)) {
      out.Line(u"Warning"_qs, u"The implementation template '"_qs + path + u"' exists already and is kept."_qs);
      continue;
    }
    QString refused;
    if (!guard.Accepts(path, &refused)) {
      out.Line(u"Error"_qs, u"Could not write the file '"_qs + path + u"': "_qs + refused);
      ++failures;
      continue;
    }
    QByteArray content = f.content;
    if (f.kind == GeneratedFile::TypeHeader) {
      QFile earlier(path);
      if (QFileInfo(path).isFile() && earlier.size() <= kMaxSystemInfoBytes && earlier.open(QIODevice::ReadOnly))
        content = MergeTypeHeader(content, earlier.readAll());
    }
    writes.push_back({path, std::move(content)});
  }
  // A run that cannot write one of its files writes none of them.
  if (failures) {
    out.Line(u"Error"_qs, u"No file was written."_qs);
    return kExitErrorsReported;
  }
  const std::vector<QString> writeErrors = mr::xml::WriteFilesAtomically(writes);
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (writeErrors[i].isEmpty()) continue;
    out.Line(u"Error"_qs, u"Could not write the file '"_qs + writes[i].path + u"': "_qs + writeErrors[i]);
    ++failures;
  }
  return failures ? kExitErrorsReported : kExitSuccess;
}

}  // namespace rtegen
