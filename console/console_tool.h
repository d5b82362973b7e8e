#pragma once
// What the two console tools' drivers share: the banner printed once before the first output,
// printing through it, the refusal of a command line, option recognition and the suite version.
#include <QString>
#include <QStringList>
#include <functional>

#include "console/console_args.h"
#include "util/option_walk.h"

class VConsoleTool {
 public:
  virtual ~VConsoleTool() = default;

  virtual void PrintUsage() = 0;
  void Print(const QString& format, const ConsoleArgs& args = {});
  void PrintResource(int id, const ConsoleArgs& args = {});
  // Prints the banner, once per run.
  void PrintBanner();
  // The start or the end stamp of the run, with the time now.
  void PrintTimeStamp(bool finished);
  // "Merovan Pentaro Version x.y.z" (see SuiteVersionText) and the list of the libraries used.
  QString GetToolSuiteVersionText() const;
  QString BuildUsedLibrariesText() const;
  // The console tools' grammar over a table of option names: "-name" for any name, "/name" for
  // the table's names; every option, flags too, takes the next token unless it is empty or an
  // option, and a name outside the table is skipped with its value.
  static mr::cli::Grammar ConsoleGrammar(std::span<const mr::cli::OptionRow> options);

 protected:
  // The banner's text, without the surrounding blank lines.
  virtual QString BannerText() const = 0;
  // The format of the start or the end stamp; its one argument is the time.
  virtual QString TimeStampFormat(bool finished) const = 0;
  // Prints the suite version and the libraries used (the answer to -V); answers false, which
  // ends the parse.
  bool PrintVersion();
  // Prints resource id with args and the usage text; answers false, which ends the parse.
  bool Refuse(int id, const ConsoleArgs& args);
  // "Merovan Pentaro Version x.y.z" when the design program or the configurator sits beside the tool.
  static QString SuiteVersionText();
  // The banner: the product and tool name with the description, the version and the notice.
  static QString ToolBannerText(const QString& toolDescription);
  // Walks the command line: no arguments print the usage; a token that is no option, or a bare
  // "-", is refused with 1002; each option goes to handle(name, value) in order, which answers
  // false to end the walk (a refusal, the help or the version).
  bool WalkCommandLine(const QStringList& args, const mr::cli::Grammar& grammar,
                       const std::function<bool(const QString& name, const QString& value)>& handle);

 private:
  bool bannerPrinted_ = false;
};
