#pragma once
// What the two console tools' drivers share: the banner printed once before the first output,
// printing through it, the refusal of a command line, option recognition and the suite version.
#include <QSet>
#include <QString>

#include "console/console_args.h"

class VConsoleTool {
 public:
  virtual ~VConsoleTool() = default;

  virtual void PrintUsage() = 0;
  void Print(const QString& format, const ConsoleArgs& args = {});
  void PrintResource(int id, const ConsoleArgs& args = {});
  // Prints the banner, once per run.
  void PrintBanner();

 protected:
  // The banner's text, without the surrounding blank lines.
  virtual QString BannerText() const = 0;
  // Prints resource id with args and the usage text; answers false, which ends the parse.
  bool Refuse(int id, const ConsoleArgs& args);
  // "Merovan Pentaro Version x.y.z" when the design program or the configurator sits beside the tool.
  static QString SuiteVersionText();
  // The banner: the product and tool name with the description, the version and the notice.
  static QString ToolBannerText(const QString& toolDescription);
  // True when the argument introduces an option: "-name", or "/name" for one of knownNames.
  static bool IsOptionArgumentOf(const QString& arg, const QSet<QString>& knownNames);

 private:
  bool bannerPrinted_ = false;
};
