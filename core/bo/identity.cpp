/*
 * Compares, orders and hashes model objects by the five-word record read from the server, so two
 * pointers to the same object count as equal. Equality, order and hash use the same words and must
 * stay in step, or containers keyed by them would lose entries.
 */
#include "core/bo/identity.h"

#include "core/bo/neighbours/utilities.h"
#include "platform/objsrv/interfaces.h"

namespace {

struct Identity {
  // A null element keeps these -1 words, so it can be compared and hashed without a server call.
  std::int32_t w[5] = {-1, -1, -1, -1, -1};
};

// Identities are read into locals on every call: nothing is cached, and the functions stay
// re-entrant.
Identity ReadIdentity(mr::objsrv::IElement* e) {
  Identity id;
  if (e) {
    const HRESULT hr = e->GetIdentity(&id.w[0], &id.w[1], &id.w[2], &id.w[3], &id.w[4]);
    if (FAILED(hr)) RaiseComError(hr);
  }
  return id;
}

}  // namespace

bool AreSameModelObjects(mr::objsrv::IElement* a, mr::objsrv::IElement* b) {
  if (a == b) return true;
  const Identity x = ReadIdentity(a);
  const Identity y = ReadIdentity(b);
  for (int i = 0; i < 5; ++i)
    if (x.w[i] != y.w[i]) return false;
  return true;
}

bool ModelObjectEqual(mr::objsrv::IElement* a, mr::objsrv::IElement* b) { return AreSameModelObjects(a, b); }

std::uint64_t HashModelObject(mr::objsrv::IElement* a) {
  const Identity x = ReadIdentity(a);
  std::int64_t h = 0;
  // XOR ignores the order of the words; records with the same words swapped collide, and equality
  // has to separate them.
  for (std::int32_t w : x.w) h ^= static_cast<std::int64_t>(w);
  return static_cast<std::uint64_t>(h);
}

bool ModelObjectLess(mr::objsrv::IElement* a, mr::objsrv::IElement* b) {
  if (a == b) return false;
  const Identity x = ReadIdentity(a);
  const Identity y = ReadIdentity(b);
  for (int i = 0; i < 4; ++i) {
    if (x.w[i] != y.w[i]) return x.w[i] < y.w[i];
  }
  return x.w[4] < y.w[4];
}

std::uint64_t HashBstrText(const QString& text) {
  std::uint64_t h = 0xDEADBEEFull;
  if (text.isNull()) return h;
  qsizetype n = text.indexOf(QChar(0));
  if (n < 0) n = text.size();
  if (n == 0) return h;
  const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
  // The starting shift, 0 to 7, comes from the last unit. For "A" (0x41) it is 1, and the tail
  // step adds 0x82 to the seed.
  unsigned s = u[n - 1] & 7u;
  qsizetype i = 0;
  for (; i + 1 < n; i += 2) {
    const std::uint32_t v = static_cast<std::uint32_t>(u[i]) + static_cast<std::uint32_t>(u[i + 1]) * 65536u;
    const std::uint32_t shifted = v << s;
    h ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(shifted)));
    // The shift runs up to 8 and then restarts at 0, staying well below the 32-bit width.
    s = s < 8 ? s + 1 : 0;
  }
  if (i < n) h += static_cast<std::uint64_t>(static_cast<std::uint32_t>(u[i]) << s);
  return h;
}
