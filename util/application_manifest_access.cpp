#include "util/application_manifest_access.h"

#include <QCoreApplication>

#include "platform/com/comerror.h"
#include "platform/com/factory.h"
#include "platform/manifest/manifest.h"

VApplicationManifestAccess& VApplicationManifestAccess::Instance() {
  static VApplicationManifestAccess access;
  return access;
}

QString VApplicationManifestAccess::ProgramFolder() const {
  if (!programFolder_.isEmpty()) return programFolder_;
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  return dir.isEmpty() ? QString() : dir + u'/';
}

mr::com::ComPtr<mr::manifest::IApplicationManifest> VApplicationManifestAccess::GetManifest() {
  if (manifest_) return manifest_;
  programFolder_ = ProgramFolder();
  mr::com::ComPtr<mr::manifest::IApplicationManifest> manifest;
  mr::com::ThrowIfFailed(mr::com::ProgIdFactory::Create(
      QString::fromLatin1(mr::manifest::kManifestServerClass), &manifest));
  QString required, available;
  VARIANT_BOOL ok = VARIANT_FALSE;
  mr::com::ThrowIfFailed(manifest->Initialize(programFolder_, &required, &available, &ok));
  manifest_ = manifest;
  required_ = required;
  available_ = available;
  return manifest_;
}

void VApplicationManifestAccess::GetManifestInfo(QString* libraryPath, QString* requiredVersion,
                                                 QString* availableVersion) const {
  if (libraryPath) *libraryPath = ProgramFolder() + QString::fromLatin1(mr::manifest::kManifestServerFile);
  if (requiredVersion) *requiredVersion = required_;
  if (availableVersion) *availableVersion = available_;
}

void VApplicationManifestAccess::Reset() {
  manifest_ = nullptr;
  required_.clear();
  available_.clear();
}
