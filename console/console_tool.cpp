#include "console/console_tool.h"

#include "console/console_output.h"
#include "console/console_paths.h"
#include "console/used_libraries.h"
#include "mr_version.h"
#include "util/format.h"

void VConsoleTool::PrintBanner() {
  if (bannerPrinted_) return;
  bannerPrinted_ = true;
  ConsoleVPrintf(QStringLiteral("\n%s\n"), {BannerText()});
}

void VConsoleTool::PrintTimeStamp(bool finished) { Print(TimeStampFormat(finished), {ConsoleTimeText()}); }

QString VConsoleTool::GetToolSuiteVersionText() const { return SuiteVersionText(); }

QString VConsoleTool::BuildUsedLibrariesText() const { return BuildConsoleUsedLibrariesText(); }

bool VConsoleTool::PrintVersion() {
  Print(QStringLiteral("\n"));
  ConsoleWrite(GetToolSuiteVersionText());
  Print(QStringLiteral("\n\n"));
  ConsoleWrite(BuildUsedLibrariesText());
  Print(QStringLiteral("\n"));
  return false;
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

mr::cli::Grammar VConsoleTool::ConsoleGrammar(std::span<const mr::cli::OptionRow> options) {
  mr::cli::Grammar grammar;
  grammar.options = options;
  return grammar;
}

bool VConsoleTool::WalkCommandLine(const QStringList& args, const mr::cli::Grammar& grammar,
                                   const std::function<bool(const QString&, const QString&)>& handle) {
  if (args.isEmpty()) {
    PrintUsage();
    return false;
  }
  for (const mr::cli::Token& t : mr::cli::WalkOptions(args, grammar)) {
    if (!t.option) return Refuse(1002, {t.text, t.text});
    const QString value = t.values.value(0);
    if (t.name.isEmpty()) return Refuse(1002, {t.name, value});
    if (!handle(t.name, value)) return false;
  }
  return true;
}
