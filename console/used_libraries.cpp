#include "console/used_libraries.h"

#include <link.h>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlversion.h>

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include "console/console_output.h"
#include "platform/manifest/manifest.h"
#include "util/format.h"
#include "util/manifest_reader.h"
#include "util/message_box_runner.h"

namespace {

// The library check reports its problems as console output, on standard output like every other
// text of the console tools, for as long as it runs.
class VConsoleMessageLines final : public VIMessageBoxRunner {
 public:
  VConsoleMessageLines() : previous_(GetMessageBoxRunner()) { SetMessageBoxRunner(this); }
  ~VConsoleMessageLines() override { SetMessageBoxRunner(previous_); }
  int MessageBox(const QString& text, const QString&, int flags) override {
    ConsoleWrite(text.endsWith(u'\n') ? text : text + u'\n');
    const int buttons = flags & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
  }
  std::optional<QStringList> FileDialog(const VFileDialogRequest&) override { return std::nullopt; }

 private:
  VIMessageBoxRunner* previous_;
};

// The file of the loaded shared library whose name begins with prefix (empty when none is).
QString LoadedLibraryPath(const char* prefix) {
  struct Search {
    const char* prefix;
    QString found;
  } search{prefix, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (!info->dlpi_name || !*info->dlpi_name) return 0;
        const QString path = QFile::decodeName(info->dlpi_name);
        if (!QFileInfo(path).fileName().startsWith(QLatin1String(s->prefix))) return 0;
        s->found = QFileInfo(path).canonicalFilePath();
        return 1;
      },
      &search);
  return search.found;
}

// The running libxml2's version ("21004" gives "2.10.4").
QString LibXmlVersion() {
  const int v = QString::fromLatin1(xmlParserVersion).toInt();
  return FormatText(QStringLiteral("%d.%d.%d"), {v / 10000, v / 100 % 100, v % 100});
}

}  // namespace

QString BuildConsoleUsedLibrariesText() {
  QString text = QStringLiteral(
      "Used Libraries:\n---------------\n\n Name                         | Version  | Req. Version | Path\n"
      "------------------------------|----------|--------------|------\n");
  // Columns are padded, not cut, so that long names and paths stay whole.
  auto add = [&text](const QString& name, const QString& version, const QString& required, const QString& path) {
    text += FormatText(QStringLiteral(" %-28s | %-8s | %-12s | %s\n"), {name, version, required, path});
  };
  // What the program really holds: the components linked into it (the manifest's own row names
  // a library file that does not exist here, since the manifest is one of those components)...
  for (const VComponentVersion& row : GetComponentVersionList(mr::manifest::kConsoleTools))
    if (QFileInfo(row.path).isFile()) add(row.name, row.version, row.requiredVersion, row.path);
  // ... and the shared libraries it loaded, with the version running and the one it was built with.
  const QString qtCore = LoadedLibraryPath("libQt6Core.so");
  if (!qtCore.isEmpty()) add(QFileInfo(qtCore).fileName(), QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR), qtCore);
  const QString xml = LoadedLibraryPath("libxml2.so");
  if (!xml.isEmpty()) add(QFileInfo(xml).fileName(), LibXmlVersion(), QStringLiteral(LIBXML_DOTTED_VERSION), xml);
  return text;
}

bool CheckConsoleLibraries() {
  VConsoleMessageLines lines;
  return VerifyApplicationManifest(mr::manifest::kConsoleTools, false);
}
