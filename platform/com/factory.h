#pragma once
// Process-wide creation of objects by ProgID (the manifest's creation role).
#include <functional>

#include <QString>
#include <QStringList>

#include "platform/com/comptr.h"

namespace mr::com {

using Creator = std::function<ComPtr<IUnknown>()>;

class ProgIdFactory {
 public:
  // Registers (or replaces) the creator of a ProgID. ProgIDs compare case-insensitively.
  static void Register(const QString& progId, Creator creator);
  static void Unregister(const QString& progId);
  static bool IsRegistered(const QString& progId);
  static QStringList Registered();
  // REGDB_E_CLASSNOTREG for an unknown ProgID, E_NOINTERFACE when the object lacks iid.
  static HRESULT Create(const QString& progId, const Iid& iid, void** out);

  template <class T>
  static HRESULT Create(const QString& progId, ComPtr<T>* out) {
    if (!out) return E_POINTER;
    void* v = nullptr;
    HRESULT hr = Create(progId, T::kIid, &v);
    *out = SUCCEEDED(hr) ? ComPtr<T>::Attach(static_cast<T*>(v)) : ComPtr<T>();
    return hr;
  }
};

}  // namespace mr::com
