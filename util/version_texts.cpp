/*
 * Keeps version records in one process-wide hash keyed by file path and turns them into display
 * texts and version checks. GetModuleVersionInfo is the common look-up: a registered record wins,
 * the program itself falls back to the build's numbers, and another path fails. GetFileVersionText
 * formats the record found, and CheckLibraryVersion compares its major and minor with the required
 * ones. The hash has no lock, so threads that register and look up must be serialised by their
 * callers.
 */
#include "util/version_texts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include "mr_version.h"
#include "platform/com/factory.h"
#include "util/format.h"
#include "util/message_box_runner.h"

namespace {

constexpr int kMsgNoVersion = 32865;
constexpr int kMsgWrongFileVersion = 32866;
constexpr int kMsgFormatError = 32867;
constexpr qsizetype kVersionTextLimit = 128;

// Created on first use, so a registration made during static initialisation already finds it
// constructed.
QHash<QString, VModuleVersionInfo>& Registry() {
  static QHash<QString, VModuleVersionInfo> registry;
  return registry;
}

QString VersionKeyOf(const QString& path) {
  QString p = path;
  p.replace(u'\\', u'/');
  const QFileInfo fi(p);
  // Different links to one existing file share a key this way. For a file that does not exist the
  // canonical path is empty, and the absolute path serves instead.
  const QString canonical = fi.canonicalFilePath();
  return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

// Reads "%ld" as the C library does: blanks, an optional sign, digits.
bool ScanLong(const QString& s, qsizetype* pos, long long* out) {
  qsizetype i = *pos;
  while (i < s.size() && s[i].isSpace()) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  const qsizetype digits = i;
  long long v = 0;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
    // Once v reaches 2^40 further digits are consumed but no longer added, so v stays below 10 *
    // 2^40 and cannot overflow, yet is still far above a 16-bit version part.
    if (v < (1LL << 40)) v = v * 10 + (s[i].unicode() - u'0');
    ++i;
  }
  // Without a digit neither output is touched, so pos moves only past a number that was read.
  if (i == digits) return false;
  *out = negative ? -v : v;
  *pos = i;
  return true;
}

}  // namespace

VModuleVersionInfo OwnModuleVersionInfo() {
  VModuleVersionInfo info;
  // A build 3.2.5 gives 0x00030002 here and 0x00050000 in fileVersionLS. The low words of LS stay
  // zero, which FormatFileVersionText reads as no service pack and no sprint.
  info.fileVersionMS = (std::uint32_t(MR_VERSION_MAJOR) << 16) | std::uint32_t(MR_VERSION_MINOR);
  info.fileVersionLS = std::uint32_t(MR_VERSION_PATCH) << 16;
  info.productVersionMS = info.fileVersionMS;
  info.productVersionLS = info.fileVersionLS;
  info.companyName = QStringLiteral("Ostrel Systeme GmbH");
  info.fileDescription = QStringLiteral("Ostrel Merovan Pentaro");
  info.legalCopyright = QStringLiteral("Copyright (C) Ostrel Systeme GmbH");
  return info;
}

void RegisterModuleVersionInfo(const QString& modulePath, const VModuleVersionInfo& info) {
  Registry().insert(VersionKeyOf(modulePath), info);
}

void UnregisterModuleVersionInfo(const QString& modulePath) { Registry().remove(VersionKeyOf(modulePath)); }

bool GetModuleVersionInfo(const QString& modulePath, VModuleVersionInfo* info) {
  // applicationFilePath needs the application object. Before it exists self is empty, and a
  // request for the program skips the registry and takes the build's information below.
  const QString self = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                    : QString();
  const QString path = modulePath.isEmpty() ? self : modulePath;
  const QString key = path.isEmpty() ? QString() : VersionKeyOf(path);
  const auto it = key.isEmpty() ? Registry().constEnd() : Registry().constFind(key);
  if (it != Registry().constEnd()) {
    *info = *it;
    return true;
  }
  // Reached only when nothing is registered for the key, so a record registered under the
  // program's own path overrides the build's.
  if (modulePath.isEmpty() || (!self.isEmpty() && key == VersionKeyOf(self))) {
    *info = OwnModuleVersionInfo();
    return true;
  }
  return false;
}

QString GetInProcServerPathOfClsid(const QString&) { return {}; }

QString GetInProcServerPathOfProgId(const QString& progId, QString*) {
  if (progId.isEmpty() || !mr::com::ProgIdFactory::IsRegistered(progId)) return {};
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

// File words 0x00030002 and 0x00050001 give "3.2.5 (SP1)". A sprint above zero replaces both the
// service pack and the prerelease mark, even when those are set.
QString FormatFileVersionText(const VModuleVersionInfo& v) {
  const unsigned major = v.fileVersionMS >> 16, minor = v.fileVersionMS & 0xFFFF;
  const unsigned build = v.fileVersionLS >> 16, servicePack = v.fileVersionLS & 0xFFFF;
  const unsigned release = v.productVersionMS >> 16, sprint = v.productVersionLS & 0xFFFF;
  QString text = FormatText(QStringLiteral("%d.%d.%d"), {major, minor, build});
  if (sprint > 0) {
    text += FormatText(QStringLiteral(" (R%d Sprint-%d)"), {release, sprint});
  } else {
    if (servicePack > 0) text += FormatText(QStringLiteral(" (SP%d)"), {servicePack});
    if (v.fileFlags & kVersionPrerelease) text += QStringLiteral(" PRERELEASE");
  }
  return text.left(kVersionTextLimit);
}

QString GetFileVersionText(const QString& modulePath, std::uint32_t* versionMS,
                           std::uint32_t* versionLS) {
  VModuleVersionInfo info;
  if (!GetModuleVersionInfo(modulePath.left(259), &info)) return {};
  if (versionMS) *versionMS = info.fileVersionMS;
  if (versionLS) *versionLS = info.fileVersionLS;
  return FormatFileVersionText(info);
}

bool GetModuleVersionText(QString* company, QString* description, QString* legalNotice) {
  VModuleVersionInfo info;
  // The empty path asks for the program itself.
  if (!GetModuleVersionInfo({}, &info)) return false;
  if (company) *company = info.companyName;
  if (description) *description = QString(info.fileDescription).replace(QStringLiteral("&&"), QStringLiteral("&"));
  if (legalNotice) *legalNotice = info.legalCopyright;
  return true;
}

bool CheckLibraryVersion(const QString& displayName, const QString& modulePath,
                         const QString& requiredVersion, bool quiet) {
  // An empty requirement fails without a message, whatever quiet says.
  if (requiredVersion.isEmpty()) return false;
  long long major = 0, minor = 0;
  qsizetype pos = 0;
  // The order matters: pos is checked against the end before the dot is read, and pos++ steps over
  // it for the second number. "3" fails here, while "3.2.7" passes as 3 and 2, since text after
  // the minor number is not looked at.
  const bool scanned = ScanLong(requiredVersion, &pos, &major) && pos < requiredVersion.size() &&
                       requiredVersion[pos++] == u'.' && ScanLong(requiredVersion, &pos, &minor);
  if (!scanned) {
    if (!quiet) ShowErrorMessage(kMsgFormatError, {displayName});
    return false;
  }
  std::uint32_t ms = 0;
  const QString text = GetFileVersionText(modulePath, &ms);
  if (text.isEmpty()) {
    if (!quiet) ShowErrorMessage(kMsgNoVersion, {displayName});
    return false;
  }
  // Both halves are widened to long long, so a negative requirement or one above 65535 matches no
  // module.
  if ((ms >> 16) == major && (ms & 0xFFFF) == minor) return true;
  if (!quiet)
    ShowErrorMessage(kMsgWrongFileVersion, {displayName, text, static_cast<std::uint32_t>(major),
                                        static_cast<std::uint32_t>(minor)});
  return false;
}
