/*
 * Hands out the clipboard in use: the installed one if there is one, otherwise an in-process one
 * that owns the data given to it.
 */
#include "core/object/clipboard.h"

#include <QMimeData>

VMemoryClipboard::VMemoryClipboard() = default;
VMemoryClipboard::~VMemoryClipboard() = default;

const QMimeData* VMemoryClipboard::GetMimeData() { return data_.get(); }

bool VMemoryClipboard::SetMimeData(QMimeData* data) {
  data_.reset(data);
  return true;
}

namespace {
// Function-local, so it is initialised whenever it is first asked for.
VIClipboard*& Installed() {
  static VIClipboard* installed = nullptr;
  return installed;
}
}  // namespace

VIClipboard* GetClipboard() {
  static VMemoryClipboard memory;
  return Installed() ? Installed() : &memory;
}

VIClipboard* SetClipboard(VIClipboard* clipboard) {
  VIClipboard* old = Installed();
  Installed() = clipboard;
  return old;
}
