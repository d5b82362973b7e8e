#include "console/used_libraries.h"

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

}  // namespace

QString BuildConsoleUsedLibrariesText() {
  QString text = QStringLiteral(
      "Used Libraries:\n---------------\n\n Name                         | Version  | Req. Version | Path\n"
      "------------------------------|----------|--------------|------\n");
  // Columns are padded, not cut, so that long names and paths stay whole.
  for (const VComponentVersion& row : GetComponentVersionList(mr::manifest::kConsoleTools))
    text += FormatText(QStringLiteral(" %-28s | %-8s | %-12s | %s\n"), {row.name, row.version, row.requiredVersion, row.path});
  return text;
}

bool CheckConsoleLibraries() {
  VConsoleMessageLines lines;
  return VerifyApplicationManifest(mr::manifest::kConsoleTools, false);
}
