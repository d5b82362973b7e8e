/*
 * Turns the argument list into the fields of VMRCommandLineInfo and derives from them which job
 * runs, whether it is silent and whether its result is reported. Parse classifies each token and
 * hands it to ParseParam, which either starts a new flag or stores a value under the one in
 * currentFlag, so the order of tokens matters. SelectJob and the functions built on it read the
 * fields after parsing, once the last token has settled shellCommand and showSplash.
 */
#include "app/command_line.h"

#include <QFileInfo>

#include "app/app_strings.h"
#include "platform/imex/release_fit.h"
#include "util/format.h"
#include "util/option_walk.h"
#include "util/string_resources.h"
#include "util/version_texts.h"

namespace {

using mr::cli::Takes;
// The words "/word" is a flag for: the program's own, compared exactly, and the framework's, in
// any case. Which tokens are values each flag decides in ParseParam, so the table says nothing of
// values.
constexpr Qt::CaseSensitivity kAnyCase = Qt::CaseInsensitive;
// A new flag needs a row here for its "/" form and a branch in ParseFlagWord or ParseFrameworkFlag
// to take effect.
constexpr mr::cli::OptionRow kFlagWords[] = {
    {"Register"}, {"u"}, {"s"}, {"n"}, {"a"}, {"m"}, {"f"}, {"SuppressStartupDlg"}, {"Help"}, {"help"}, {"?"},
    {"cm"}, {"hm"}, {"du"}, {"evs"}, {"l"}, {"b"}, {"cpp"}, {mr::imex::kDropUnsupportedOption},
    {"pt", Takes::kNothing, 1, kAnyCase}, {"p", Takes::kNothing, 1, kAnyCase}, {"dde", Takes::kNothing, 1, kAnyCase},
    {"ddenoshow", Takes::kNothing, 1, kAnyCase}, {"Regserver", Takes::kNothing, 1, kAnyCase},
    {"RegisterPerUser", Takes::kNothing, 1, kAnyCase}, {"RegserverPerUser", Takes::kNothing, 1, kAnyCase},
    {"Unregister", Takes::kNothing, 1, kAnyCase}, {"Unregserver", Takes::kNothing, 1, kAnyCase},
    {"UnregisterPerUser", Takes::kNothing, 1, kAnyCase}, {"UnregserverPerUser", Takes::kNothing, 1, kAnyCase},
    {"Embedding", Takes::kNothing, 1, kAnyCase}, {"Automation", Takes::kNothing, 1, kAnyCase},
    {"RestartByRestartManager", Takes::kNothing, 1, kAnyCase, true}};

const mr::cli::Grammar& ProgramGrammar() {
  static const mr::cli::Grammar grammar = [] {
    mr::cli::Grammar g;
    g.options = kFlagWords;
    return g;
  }();
  return grammar;
}

bool Is(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

}  // namespace

bool VMRCommandLineInfo::IsFlagToken(const QString& token) {
  // "/" only for the known words: "/home/u/ws.mcf" stays a path. A lone "-" is a value.
  QString word;
  return token.size() >= 2 && mr::cli::OptionName(ProgramGrammar(), token, &word);
}

// An empty list never reaches the last-token step of ParseParam, so the field defaults stand.
void VMRCommandLineInfo::Parse(const QStringList& args) {
  arguments += args;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& t = args[i];
    const bool last = i + 1 == args.size();
    // After cpp every token is a value; a flag's prefix still goes, but an absolute path
    // ("/abs/P.mpa", or an existing file) keeps its leading "/".
    if (currentFlag == u"cpp"_qs) {
      const bool dash = t.size() > 1 && t[0] == u'-';
      // After cpp, "/word" becomes "word" unless a file of that path exists, while "/abs/P.mpa"
      // stays whole because of its second slash.
      const bool slashWord = t.size() > 1 && t[0] == u'/' && !t.mid(1).contains(u'/') && !QFileInfo::exists(t);
      ParseParam(dash || slashWord ? t.mid(1) : t, false, last);
    } else if (IsFlagToken(t)) {
      ParseParam(t.mid(1), true, last);
    } else {
      ParseParam(t, false, last);
    }
  }
}

// A flag resets valueCounter to 0, so the first value after it counts as 1. Once currentFlag is
// cpp no token can replace it, and everything up to the end is a value.
void VMRCommandLineInfo::ParseParam(const QString& token, bool isFlag, bool isLast) {
  if (currentFlag != u"cpp"_qs && isFlag) {
    currentFlag = token;
    valueCounter = 0;
    // Both parsers see each flag word because one word may count in both: "Register" sets
    // registerFlag in the first and AppRegister in the second.
    ParseFlagWord(token);
    ParseFrameworkFlag(token);
  } else {
    ++valueCounter;
    const QString& w = currentFlag;
    if (w == u"m"_qs || w == u"cm"_qs || w == u"hm"_qs) {
      QString* values[] = {&jobValue1, &jobValue2, &jobValue3, &jobValue4};
      // The range check guards the array index; a fifth value is dropped. For "-m A B -f C", A and
      // B land in jobValue1 and jobValue2 and C in fValue, and both m and f stay set.
      if (valueCounter >= 1 && valueCounter <= 4) *values[valueCounter - 1] = token;
    } else if (w == u"cpp"_qs) {
      passThrough.append(token);
    } else if (w == u"l"_qs) {
      lValue = token;
    } else if (w == u"f"_qs) {
      fValue = token;
    } else if (w == u"b"_qs) {
      bValue = token;
    } else if (w == u"evs"_qs) {
      if (valueCounter == 1) jobValue1 = token;
      else if (valueCounter == 2) evsValue2 = token;
    } else {
      // Values before the first flag come here, and so do those after a flag with no branch above,
      // such as n or a.
      ParsePositional(token);
    }
  }
  if (isLast) {
    // This must wait for the last token: ParsePositional fills the target, source and schema slots
    // only while shellCommand is still FileNew.
    if (shellCommand == FileNew && !fileName.isEmpty()) shellCommand = FileOpen;
    showSplash = !runEmbedded && !runAutomated;
  }
}

void VMRCommandLineInfo::ParseFlagWord(const QString& w) {
  if (w == u"Register"_qs) registerFlag = true;
  else if (w == u"u"_qs) u = true;
  else if (w == u"s"_qs) s = true;
  else if (w == u"n"_qs) n = true;
  else if (w == u"a"_qs) a = true;
  else if (w == u"m"_qs) m = true;
  else if (w == u"f"_qs) f = true;
  else if (w == u"SuppressStartupDlg"_qs) suppressStartupDlg = true;
  else if (w == u"Help"_qs || w == u"help"_qs || w == u"?"_qs) help = true;
  else if (w == u"cm"_qs) cm = true;
  else if (w == u"hm"_qs) hm = true;
  else if (w == u"du"_qs) du = true;
  else if (w == u"evs"_qs) evs = true;
  else if (w == QLatin1String(mr::imex::kDropUnsupportedOption)) dropUnsupported = true;
}

void VMRCommandLineInfo::ParseFrameworkFlag(const QString& w) {
  if (w == u"pt"_qs) shellCommand = FilePrintTo;
  else if (w == u"p"_qs) shellCommand = FilePrint;
  else if (Is(w, u"Register") || Is(w, u"Regserver")) shellCommand = AppRegister;
  else if (Is(w, u"RegisterPerUser") || Is(w, u"RegserverPerUser")) { shellCommand = AppRegister; registerPerUser = true; }
  else if (Is(w, u"Unregister") || Is(w, u"Unregserver")) shellCommand = AppUnregister;
  else if (Is(w, u"UnregisterPerUser") || Is(w, u"UnregserverPerUser")) { shellCommand = AppUnregister; registerPerUser = true; }
  else if (w.startsWith(u"RestartByRestartManager"_qs, Qt::CaseInsensitive) && w.size() == 60) {
    // The 60 characters are the 23-letter word, one separator and the 36-character identifier;
    // with another length the token changes no field here.
    shellCommand = RestartByRestartManager;
    restartIdentifier = w.right(36);
  } else if (w == u"ddenoshow"_qs) shellCommand = FileDDENoShow;
  else if (w == u"dde"_qs) shellCommand = FileDDE;
  else if (Is(w, u"Embedding")) { runEmbedded = true; showSplash = false; }
  else if (Is(w, u"Automation")) { runAutomated = true; showSplash = false; }
}

// Fills the first free slot. With FileNew, "A B C D" gives fileName A, targetPath B,
// sourceWorkspace C and schemaName D, and a fifth value is dropped. An empty argument does not
// reserve its slot, so the next value takes it.
void VMRCommandLineInfo::ParsePositional(const QString& value) {
  if (fileName.isEmpty()) {
    fileName = value;
  } else if (shellCommand == FileNew) {
    for (QString* slot : {&targetPath, &sourceWorkspace, &schemaName})
      if (slot->isEmpty()) {
        *slot = value;
        return;
      }
  } else if (shellCommand == FilePrintTo) {
    for (QString* slot : {&printerName, &driverName, &portName})
      if (slot->isEmpty()) {
        *slot = value;
        return;
      }
  }
}

VJob SelectJob(const VMRCommandLineInfo& i) {
  if (i.shellCommand == VMRCommandLineInfo::AppUnregister) return VJob::Unregister;
  if (i.registerFlag) return VJob::Register;
  if (i.u) return VJob::Update;
  if (i.s) return VJob::SilentUpdate;
  if (i.n) return VJob::NewWorkspace;
  if (i.a) return VJob::SaveAs;
  // The pair must be tested before m alone, or a merge with f would be handed over. Without m, f
  // selects no job.
  if (i.m && i.f) return VJob::Merge;
  if (i.m) return VJob::MergeHandOver;
  if (i.cm) return VJob::Cm;
  if (i.hm) return VJob::Hm;
  if (i.evs) return VJob::Evs;
  return VJob::None;
}

bool IsSilentJob(VJob job) {
  switch (job) {
    case VJob::SilentUpdate:
    case VJob::NewWorkspace:
    case VJob::SaveAs:
    case VJob::Merge:
    case VJob::Hm:
    case VJob::Evs:
      return true;
    // A job added to VJob counts as not silent until it is listed above.
    default:
      return false;
  }
}

bool IsSilentRun(const VMRCommandLineInfo& info) {
  // runAutomated hides the splash screen but does not by itself make a run silent.
  return info.runEmbedded || !info.passThrough.isEmpty() || IsSilentJob(SelectJob(info));
}

bool WantsResult(const VMRCommandLineInfo& info) {
  const VJob job = SelectJob(info);
  const bool quietJob = job == VJob::Unregister || job == VJob::Register || job == VJob::Merge || job == VJob::Cm ||
                        job == VJob::Hm || job == VJob::None;
  // A lone "ws.mcf" selects no job but ends as FileOpen, so its result is reported; "-m A -f B"
  // leaves shellCommand at FileNew and stays quiet.
  return !(quietJob && info.shellCommand != VMRCommandLineInfo::FileOpen && info.passThrough.isEmpty());
}

QString UsageText() {
  QString company, description, legal;
  GetModuleVersionText(&company, &description, &legal);
  return FormatText(LoadResourceString(kIdsUsage), {company, description, GetFileVersionText({}), legal});
}
