/*
 * Recognises generator programs by file name, decides whether one may be started and builds the
 * argument list for a run. IsRunnableGenerator ties the parts together: the name picks the case,
 * and only the SwcGen case goes on to compare the real file with the one in the tool folder. That
 * folder comes from a process-wide override or, while this is empty, from the application.
 */
#include "util/generator_program.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "util/format.h"

namespace {

QString BaseName(const QString& path) {
  QString name = NormaliseGeneratorPath(path);
  name = name.mid(name.lastIndexOf(u'/') + 1);
  return name;
}

// Follows symbolic links, and gives an empty text for a file that does not exist.
QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

}  // namespace

QString NormaliseGeneratorPath(const QString& path) {
  // Trimming comes first, since a trailing blank would hide the ".exe" ending.
  QString p = path.trimmed();
  p.replace(u'\\', u'/');
  if (p.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) p.chop(4);
  return p;
}

VGeneratorProgram RecognizeGeneratorProgram(const QString& path) {
  const QString name = BaseName(path);
  if (name.compare(QStringLiteral("MRSwcGen"), Qt::CaseInsensitive) == 0) return VGeneratorProgram::SwcGen;
  if (name.compare(QStringLiteral("MRRteGen"), Qt::CaseInsensitive) == 0) return VGeneratorProgram::RteGen;
  if (name.compare(QStringLiteral("MRCfgCmd"), Qt::CaseInsensitive) == 0)
    return VGeneratorProgram::Configurator;
  return VGeneratorProgram::None;
}

namespace {
QString& ToolFolderOverride() {
  static QString folder;
  return folder;
}
}  // namespace

QString GeneratorToolFolder() {
  if (!ToolFolderOverride().isEmpty()) return ToolFolderOverride();
  // Without an application object the folder is empty, and then so is the installed generator's
  // path, so no program is accepted.
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void SetGeneratorToolFolder(const QString& folder) { ToolFolderOverride() = folder; }

QString InstalledSwcGeneratorPath() {
  const QString dir = GeneratorToolFolder();
  return dir.isEmpty() ? QString() : dir + QStringLiteral("/MRSwcGen");
}

bool IsRunnableGenerator(const QString& program, QString* refusal) {
  QString why;
  switch (RecognizeGeneratorProgram(program)) {
    case VGeneratorProgram::SwcGen: {
      const QString own = InstalledSwcGeneratorPath();
      const QString given = Canonical(NormaliseGeneratorPath(program));
      // Both paths are compared after links are resolved. A missing file resolves to an empty
      // text, so without the first test two missing files would count as equal and be accepted.
      if (!given.isEmpty() && given == Canonical(own)) return true;
      why = FormatText(QStringLiteral("The generator <%s> is not the generator of this installation "
                                      "<%s> and will not be executed.\n"),
                       {program, own});
      break;
    }
    case VGeneratorProgram::RteGen:
    case VGeneratorProgram::Configurator:
      why = FormatText(QStringLiteral("The generator <%s> is not available on this system. Use the "
                                      "contract-phase generator MRSwcGen of this installation.\n"),
                       {program});
      break;
    case VGeneratorProgram::None:
      why = FormatText(QStringLiteral("The program <%s> is no known generator and will not be executed.\n"),
                       {program});
      break;
  }
  // Written only on refusal; the caller may pass null when it does not want the text.
  if (refusal) *refusal = why;
  return false;
}

QStringList BuildSwcGeneratorArguments(const QString& systemDescription, const QString& name,
                                       int mode, const QString& outputFolder) {
  // A mode other than kGenerateTemplates gives "c". The default output folder is passed with its
  // placeholder unexpanded.
  return {QStringLiteral("-s"), systemDescription, QStringLiteral("-m"), name, QStringLiteral("-g"),
          mode == kGenerateTemplates ? QStringLiteral("i") : QStringLiteral("c"), QStringLiteral("-o"),
          outputFolder.isEmpty() ? QString::fromLatin1(kDefaultGeneratorOutput) : outputFolder};
}
