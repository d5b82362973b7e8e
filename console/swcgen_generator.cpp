/*
 * Turns the command line of the contract header and template generator into job_ and decides
 * whether that job can run. ParseCommandLine walks the arguments by the grammar and gives each
 * option to HandleOption, which stores the value or refuses it. CheckParameters comes after the
 * walk, because options may appear in any order and some rules concern several of them together.
 * Input files are looked at only in that second step.
 */
#include "console/swcgen_generator.h"

#include <QFile>
#include <QSet>

#include "util/format.h"
#include "console/console_output.h"
#include "console/console_paths.h"
#include "platform/imex/output_guard.h"
#include "console/swcgen_exit_codes.h"
#include "console/swcgen_strings.h"
#include "mr_version.h"
#include "platform/com/name_in_message.h"

namespace swcgen {

namespace {

using mr::cli::Takes;
// The names "/name" is an option for. Model objects may be given as package paths beginning
// with "/", so -m takes such a value although "/x" may look like an option.
constexpr mr::cli::OptionRow kGeneratorOptions[] = {
    {"w"},  {"d"},  {"s"},  {"e"},  {"p"},  {"m", Takes::kNextOrPath}, {"g"},  {"o"},  {"f"},
    {"j"},  {"si"}, {"ai"}, {"ei"}, {"v"},  {"mc"}, {"h"},  {"V"},
    {"cg"}, {"cgn"}, {"gr"}, {"gc"}, {"gi"}, {"gh"}, {"go"}, {"gk"}, {"gn"}};

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const mr::cli::Grammar& GeneratorGrammar() {
  static const mr::cli::Grammar grammar = VConsoleTool::ConsoleGrammar(kGeneratorOptions);
  return grammar;
}

// Only the value is lowered, so ext3 must be three lower-case characters: "Door.PNT" matches
// "pnt".
bool EndsWithExtension(const QString& value, const QString& ext3) {
  return value.right(3).toLower() == ext3;
}

// Strips any number of quotes from each end independently. A value made up of quotes alone becomes
// empty, which callers report as a missing value.
QString StripQuotes(const QString& v) {
  // Counted first and cut once: removing one leading quote at a time moves the rest each time.
  qsizetype from = 0, to = v.size();
  while (from < to && v[from] == u'"') ++from;
  while (to > from && v[to - 1] == u'"') --to;
  return v.mid(from, to - from);
}

}  // namespace

VGenerator::VGenerator() {
  // The string table has to be set before the two names are loaded from it.
  SetConsoleStringTable(&Strings());
  programName_ = LoadResourceString(1035);
  generatorName_ = LoadResourceString(1036);
}

QString VGenerator::BannerText() const {
  return ToolBannerText(QStringLiteral("MRSwcGen - RTE contract header and implementation template generator"));
}

void VGenerator::PrintUsage() {
  Print(QStringLiteral("\n\n"));
  PrintResource(1001);
  PrintResource(1019);
  Print(QStringLiteral("\n\n"));
  PrintResource(1004);
  PrintResource(1037);
  PrintResource(1038);
  Print(QString::fromLatin1(kExitCodeHelp));
}

// The "%s" is left in the text for the caller to replace with the time.
QString VGenerator::TimeStampFormat(bool finished) const {
  return finished ? QStringLiteral("\nGeneration finished at %s\n") : QStringLiteral("\nGeneration started at %s\n\n");
}

// A new option needs a row in kGeneratorOptions and a branch in HandleOption; with the row alone
// it would be accepted and have no effect.
bool VGenerator::ParseCommandLine(const QStringList& args) {
  return WalkCommandLine(args, GeneratorGrammar(),
                         [this](const QString& name, const QString& value) { return HandleOption(name, value); });
}

// Some values are stored before their last test, such as the path of -w before its extension is
// checked. The job is therefore meaningful only when the whole walk has succeeded.
bool VGenerator::HandleOption(const QString& name, const QString& value) {
  Job& j = job_;
  auto twice = [&]() { return Refuse(1009, {name, value}); };
  auto missing = [&]() { return Refuse(1010, {name}); };

  if (name == u"w"_qs) {
    // The source kinds exclude each other, so -w after -d gets the same message 1009 as a second
    // -w.
    if (j.sourceKind != kSourceNone || !j.workspacePath.isEmpty()) return twice();
    if (value.isEmpty()) return missing();
    j.sourceKind = kSourceWorkspace;
    j.workspacePath = MakeAbsolutePath(value);
    if (!EndsWithExtension(value, u"pnt"_qs) && !EndsWithExtension(value, u"mrw"_qs))
      return Refuse(1031, {value});
  } else if (name == u"d"_qs) {
    if (j.sourceKind != kSourceNone || !j.configurationFile.isEmpty()) return twice();
    if (value.isEmpty()) return missing();
    j.sourceKind = kSourceConfiguration;
    j.configurationFile = MakeAbsolutePath(value);
    if (!EndsWithExtension(value, u"mcf"_qs)) return Refuse(1032, {value});
  } else if (name == u"s"_qs) {
    // This option may be repeated, each use adding one file, and it may be mixed with -e and -p.
    if (j.sourceKind != kSourceNone && j.sourceKind != kSourceSystemDescription) return twice();
    if (value.isEmpty()) return missing();
    j.sourceKind = kSourceSystemDescription;
    j.systemDescriptionFiles.append(MakeAbsolutePath(value));
  } else if (name == u"e"_qs || name == u"p"_qs) {
    QString& slot = name == u"e"_qs ? j.extraImportFile : j.projectAssistantFile;
    // -e and -p share the source kind of -s, so the three combine in any order, but each of these
    // two fills its slot once. "-s a -e b -p c" passes; "-w a -e b" and "-e a -e b" are refused.
    if ((j.sourceKind != kSourceNone && j.sourceKind != kSourceSystemDescription) || !slot.isEmpty())
      return twice();
    if (value.isEmpty()) return missing();
    j.sourceKind = kSourceSystemDescription;
    slot = MakeAbsolutePath(value);
  } else if (name == u"m"_qs) {
    // One -m names all objects, separated by semicolons; a second one is refused.
    if (!j.modelObjects.isEmpty()) return twice();
    for (const QString& piece : value.split(u';', Qt::SkipEmptyParts)) {
      const QString t = piece.trimmed();
      // "A; B;;1" leaves A and B. A value of just "1" leaves nothing and is reported as missing.
      if (t.isEmpty() || t == u"1"_qs) continue;
      j.modelObjects.append(t);
    }
    if (j.modelObjects.isEmpty()) return missing();
  } else if (name == u"g"_qs) {
    // -g may be repeated: "-g c -g i" asks for both outputs.
    if (value == u"c"_qs) {
      j.generate = j.contractHeaders = true;
    } else if (value == u"i"_qs) {
      j.generate = j.implementationTemplates = true;
    } else if (value.isEmpty() || value == u"r"_qs || value == u"h"_qs || value == u"k"_qs || value == u"n"_qs) {
      // These values and an empty one get message 1002; other unknown values get 1017.
      return Refuse(1002, {name, value});
    } else {
      return Refuse(1017, {value, name});
    }
  } else if (name.startsWith(u'g')) {
    // Handles the letter written together with the option, and must follow the test for plain "g",
    // which also starts with that letter. A name outside the set is reported as a value of -g:
    // "gx" as "x".
    static const QSet<QString> refused = {u"gr"_qs, u"gc"_qs, u"gi"_qs, u"gh"_qs, u"go"_qs, u"gk"_qs, u"gn"_qs};
    if (refused.contains(name)) return Refuse(1002, {name, value});
    return Refuse(1017, {name.mid(1), u"g"_qs});
  } else if (name == u"o"_qs) {
    if (value.isEmpty()) return missing();
    if (value.startsWith(u"c="_qs) || value.startsWith(u"i="_qs)) {
      // Each kind of output has a folder slot of its own beside the general one, and each slot can
      // be filled once.
      QString& slot = value[0] == u'c' ? j.contractOutputPath : j.templateOutputPath;
      if (!slot.isEmpty()) return twice();
      // Only the "c=" or "i=" prefix goes: a folder whose name begins with that letter keeps it.
      const QString path = StripQuotes(value.mid(2));
      // A value such as c="" passes the first test for emptiness and is caught only here, after
      // the quotes are gone.
      if (path.isEmpty()) return missing();
      slot = MakeAbsoluteFolder(path);
    } else if (value.startsWith(u"r="_qs) || value.startsWith(u"h="_qs) || value.startsWith(u"s="_qs) ||
               value.startsWith(u"a="_qs)) {
      return Refuse(1002, {name, value});
    } else {
      if (!j.outputPath.isEmpty()) return twice();
      const QString path = StripQuotes(value);
      if (path.isEmpty()) return missing();
      j.outputPath = MakeAbsoluteFolder(path);
    }
  } else if (name == u"f"_qs) {
    if (!j.templateFileName.isEmpty()) return twice();
    if (value.isEmpty()) return missing();
    // Kept exactly as typed, unlike the input paths, which are made absolute.
    j.templateFileName = value;
  } else if (name == u"j"_qs) {
    if (!j.systemInfoFile.isEmpty()) return twice();
    if (value.isEmpty()) return missing();
    j.systemInfoFile = value;
  } else if (name == u"si"_qs || name == u"ai"_qs || name == u"ei"_qs) {
    QString& slot = name == u"si"_qs   ? j.objectServerInstance
                    : name == u"ai"_qs ? j.generatorServiceInstance
                                       : j.externalEventInstance;
    if (value.isEmpty()) return missing();
    // A repeated instance option is no error: the first value stays and later ones are dropped.
    if (slot.isEmpty()) slot = value;
  } else if (name == u"v"_qs) {
    j.verbose = 1;
  } else if (name == u"mc"_qs) {
    j.outsideChecker = true;
  } else if (name == u"h"_qs) {
    PrintUsage();
    // False is also the result of a refusal, so a caller cannot tell help from an error by it.
    return false;
  } else if (name == u"V"_qs) {
    return PrintVersion();
  } else if (name == u"cg"_qs || name == u"cgn"_qs) {
    return Refuse(1002, {name, value});
  }
  // Any other name is skipped together with its value.
  return true;
}

// The first rule broken ends the check, so the order of the tests decides which message the user
// sees.
bool VGenerator::CheckParameters() {
  const Job& j = job_;
  auto fail = [&](int id, const ConsoleArgs& args) { return Refuse(id, args); };
  if (j.sourceKind == kSourceNone) {
    Print(QStringLiteral("Missing data source for generation."));
    PrintUsage();
    return false;
  }
  if (!j.generate) return fail(1010, {u"g"_qs});
  // The general folder serves both outputs. Without it each requested output needs its own: "-g c
  // -g i -o c=Out" fails because the templates have none.
  if (j.outputPath.isEmpty() && ((j.contractHeaders && j.contractOutputPath.isEmpty()) ||
                                 (j.implementationTemplates && j.templateOutputPath.isEmpty())))
    return fail(1028, {});
  if (!j.templateFileName.isEmpty()) {
    // A template file name makes sense only when templates are requested, and one name cannot
    // serve two or more model objects. Naming no object passes.
    if (!j.implementationTemplates) return fail(1009, {u"f"_qs, mr::com::NameInMessage(j.templateFileName)});
    if (j.modelObjects.size() >= 2) return fail(1039, {u"f"_qs, mr::com::NameInMessage(j.templateFileName)});
  }
  // The option is accepted while parsing, but any value for it is refused here.
  if (!j.systemInfoFile.isEmpty()) return fail(1009, {u"j"_qs, mr::com::NameInMessage(j.systemInfoFile)});
  // With -si or -ai the input files are not examined at all; -ei does not have this effect.
  if (!j.objectServerInstance.isEmpty() || !j.generatorServiceInstance.isEmpty()) return true;
  // Tested with stat, never by opening: a named pipe would block the run for ever.
  auto exists = [](const QString& p) { return mr::imex::IsInputFile(p); };
  if (j.sourceKind == kSourceWorkspace && !exists(j.workspacePath)) return fail(106, {mr::com::NameInMessage(j.workspacePath)});
  if (j.sourceKind == kSourceConfiguration) {
    QString why;
    // A configuration file must be readable, not merely present. Apart from the missing and
    // readable results, the returned number is itself the message id, and why supplies the reason.
    const int problem = CheckWorkspaceInput(j.configurationFile, &why);
    if (problem == kInputMissing) return fail(106, {mr::com::NameInMessage(j.configurationFile)});
    if (problem != kInputReadable) return fail(problem, {mr::com::NameInMessage(j.configurationFile), why});
  }
  if (j.sourceKind == kSourceSystemDescription) {
    // Stops at the first missing file, so only that one is named.
    for (const QString& f : j.systemDescriptionFiles)
      if (!exists(f)) return fail(106, {mr::com::NameInMessage(f)});
  }
  return true;
}

}  // namespace swcgen
