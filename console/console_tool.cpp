#include "console/console_tool.h"

#include "console/console_output.h"
#include "console/console_paths.h"
#include "mr_version.h"
#include "util/format.h"

void VConsoleTool::PrintBanner() {
  if (bannerPrinted_) return;
  bannerPrinted_ = true;
  ConsoleVPrintf(QStringLiteral("\n%s\n"), {BannerText()});
}

void VConsoleTool::Print(const QString& format, const ConsoleArgs& args) {
  PrintBanner();
  ConsoleVPrintf(format, args);
}

void VConsoleTool::PrintResource(int id, const ConsoleArgs& args) {
  PrintBanner();
  ConsolePrintResource(id, args);
}

bool VConsoleTool::Refuse(int id, const ConsoleArgs& args) {
  PrintResource(id, args);
  PrintUsage();
  return false;
}

QString VConsoleTool::ToolBannerText(const QString& toolDescription) {
  return FormatText(QStringLiteral("%.0s%s Version %s\n%s"),
                    {QStringLiteral("Ostrel"), QStringLiteral(MR_PRODUCT_NAME " ") + toolDescription,
                     QStringLiteral(MR_VERSION_TEXT), QStringLiteral("Copyright (C) Ostrel. All rights reserved.")});
}

QString VConsoleTool::SuiteVersionText() {
  const QString folder = GetProgramFolder();
  if (IsExistingFile(folder + QStringLiteral("MerovanPNT")) || IsExistingFile(folder + QStringLiteral("MRRteConfig")))
    return FormatText(QStringLiteral("%s Version %d.%d.%d"),
                      {QStringLiteral(MR_PRODUCT_NAME), MR_VERSION_MAJOR, MR_VERSION_MINOR, MR_VERSION_PATCH});
  return {};
}

bool VConsoleTool::IsOptionArgumentOf(const QString& arg, const QSet<QString>& knownNames) {
  if (arg.isEmpty()) return false;
  if (arg[0] == u'-') return true;
  return arg[0] == u'/' && knownNames.contains(arg.mid(1));
}
