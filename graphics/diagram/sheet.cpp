/*
 * Ties a diagram sheet to its container element in the object server. Reading fetches the stream
 * kept under the sheet's key, and writing stores it within a change set that must commit for the
 * write to count. Without a container nothing is read or written, and the sheet reports itself
 * read-only.
 */
#include "graphics/diagram/sheet.h"

#include "graphics/diagram/design_blocks.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/streams.h"

VSheet::VSheet(mr::com::ComPtr<mr::objsrv::IElement> container, QString key, QString name)
    : container_(std::move(container)), key_(std::move(key)), name_(std::move(name)) {}

QString VSheet::GetDisplayText() const {
  QString owner;
  if (container_) container_->GetShortName(&owner);
  // Both values go in with one call, so a container name that itself contains %2 is not
  // substituted again.
  return QStringLiteral("%1 - Sheet[%2]").arg(owner, name_);
}

QString VSheet::GetName() const {
  QString owner;
  if (container_) container_->GetShortName(&owner);
  return owner;
}

int VSheet::ReadDiagramStream(QByteArray* out) {
  out->clear();
  if (!container_) return 0;
  const HRESULT hr = mr::objsrv::streams::Open(container_.Get(), QString::fromLatin1(mr::objsrv::streams::kStructureGraphic),
                                               key_, false, out);
  // An empty stream counts as no diagram, as does a success code other than S_OK.
  return hr == S_OK && !out->isEmpty() ? 1 : 0;
}

int VSheet::WriteDiagramStream(const QByteArray& bytes) {
  if (!container_ || IsDiagramReadOnly()) return 0;
  // One change set: a stored diagram is one step of the model's history.
  mr::objsrv::ChangeSetScope set(mr::design::ModelOf(container_.Get()));
  if (!set.IsOpen()) return 0;
  if (mr::objsrv::streams::Write(container_.Get(), QString::fromLatin1(mr::objsrv::streams::kStructureGraphic), key_,
                                 bytes) != S_OK)
    return 0;
  return SUCCEEDED(set.Commit()) ? 1 : 0;
}

int VSheet::IsDiagramReadOnly() {
  VARIANT_BOOL ro = VARIANT_FALSE;
  // A failed query counts as read-only, which makes WriteDiagramStream refuse too.
  if (!container_ || container_->GetReadOnly(&ro) != S_OK) return 1;
  return ro != VARIANT_FALSE ? 1 : 0;
}
