#include "app/command_line.h"

#include <QFileInfo>

#include "app/app_strings.h"
#include "platform/imex/release_fit.h"
#include "util/format.h"
#include "util/string_resources.h"
#include "util/version_texts.h"

namespace {

const QStringList& ProgramFlagWords() {
  static const QStringList words = {u"Register"_qs, u"u"_qs, u"s"_qs, u"n"_qs, u"a"_qs, u"m"_qs, u"f"_qs,
                                    u"SuppressStartupDlg"_qs, u"Help"_qs, u"help"_qs, u"?"_qs, u"cm"_qs,
                                    u"hm"_qs, u"du"_qs, u"evs"_qs, u"l"_qs, u"b"_qs, u"cpp"_qs,
                                    QLatin1String(mr::imex::kDropUnsupportedOption)};
  return words;
}

const QStringList& FrameworkFlagWords() {
  static const QStringList words = {u"pt"_qs, u"p"_qs, u"dde"_qs, u"ddenoshow"_qs, u"Regserver"_qs,
                                    u"RegisterPerUser"_qs, u"RegserverPerUser"_qs, u"Unregister"_qs,
                                    u"Unregserver"_qs, u"UnregisterPerUser"_qs, u"UnregserverPerUser"_qs,
                                    u"Embedding"_qs, u"Automation"_qs};
  return words;
}

bool Is(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

}  // namespace

bool VMRCommandLineInfo::IsFlagToken(const QString& token) {
  if (token.size() < 2) return false;
  if (token[0] == u'-') return true;
  if (token[0] != u'/') return false;
  // "/" only for the known names: "/home/u/ws.mcf" stays a path.
  const QString word = token.mid(1);
  if (ProgramFlagWords().contains(word)) return true;
  for (const QString& w : FrameworkFlagWords())
    if (Is(word, reinterpret_cast<const char16_t*>(w.utf16()))) return true;
  return word.startsWith(u"RestartByRestartManager"_qs, Qt::CaseInsensitive);
}

void VMRCommandLineInfo::Parse(const QStringList& args) {
  arguments += args;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& t = args[i];
    const bool last = i + 1 == args.size();
    // After cpp every token is a value; a flag's prefix still goes, but an absolute path
    // ("/abs/P.mpa", or an existing file) keeps its leading "/".
    if (currentFlag == u"cpp"_qs) {
      const bool dash = t.size() > 1 && t[0] == u'-';
      const bool slashWord = t.size() > 1 && t[0] == u'/' && !t.mid(1).contains(u'/') && !QFileInfo::exists(t);
      ParseParam(dash || slashWord ? t.mid(1) : t, false, last);
    } else if (IsFlagToken(t)) {
      ParseParam(t.mid(1), true, last);
    } else {
      ParseParam(t, false, last);
    }
  }
}

void VMRCommandLineInfo::ParseParam(const QString& token, bool isFlag, bool isLast) {
  if (currentFlag != u"cpp"_qs && isFlag) {
    currentFlag = token;
    valueCounter = 0;
    ParseFlagWord(token);
    ParseFrameworkFlag(token);
  } else {
    ++valueCounter;
    const QString& w = currentFlag;
    if (w == u"m"_qs || w == u"cm"_qs || w == u"hm"_qs) {
      QString* values[] = {&jobValue1, &jobValue2, &jobValue3, &jobValue4};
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
      ParsePositional(token);
    }
  }
  if (isLast) {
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
    shellCommand = RestartByRestartManager;
    restartIdentifier = w.right(36);
  } else if (w == u"ddenoshow"_qs) shellCommand = FileDDENoShow;
  else if (w == u"dde"_qs) shellCommand = FileDDE;
  else if (Is(w, u"Embedding")) { runEmbedded = true; showSplash = false; }
  else if (Is(w, u"Automation")) { runAutomated = true; showSplash = false; }
}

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
    default:
      return false;
  }
}

bool IsSilentRun(const VMRCommandLineInfo& info) {
  return info.runEmbedded || !info.passThrough.isEmpty() || IsSilentJob(SelectJob(info));
}

bool WantsResult(const VMRCommandLineInfo& info) {
  const VJob job = SelectJob(info);
  const bool quietJob = job == VJob::Unregister || job == VJob::Register || job == VJob::Merge || job == VJob::Cm ||
                        job == VJob::Hm || job == VJob::None;
  return !(quietJob && info.shellCommand != VMRCommandLineInfo::FileOpen && info.passThrough.isEmpty());
}

QString UsageText() {
  QString company, description, legal;
  GetModuleVersionText(&company, &description, &legal);
  return FormatText(LoadResourceString(kIdsUsage), {company, description, GetFileVersionText({}), legal});
}
