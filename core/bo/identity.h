#pragma once
// Identity of model objects: equality, order and hash by the identity record the object server
// gives, and the hash of texts used by text-keyed containers.
#include <array>
#include <cstddef>
#include <cstdint>

#include <QString>

namespace mr::objsrv {
class IElement;
}

// Same model object (same pointer, or equal identity records). Raises the COM error when the
// server cannot give an identity.
bool AreSameModelObjects(mr::objsrv::IElement* a, mr::objsrv::IElement* b);
bool ModelObjectEqual(mr::objsrv::IElement* a, mr::objsrv::IElement* b);
std::uint64_t HashModelObject(mr::objsrv::IElement* a);
// Strict weak order by the identity words (signed), tail last.
bool ModelObjectLess(mr::objsrv::IElement* a, mr::objsrv::IElement* b);
// Hash of the UTF-16 code units up to the first null unit; a null text hashes like an empty one.
std::uint64_t HashBstrText(const QString& text);

// Compound keys of two to four model objects: equal member by member, ordered
// lexicographically, hashed as the XOR of the members' hashes.
template <std::size_t N>
struct ModelObjectKey {
  std::array<mr::objsrv::IElement*, N> members{};

  friend bool operator==(const ModelObjectKey& x, const ModelObjectKey& y) {
    for (std::size_t i = 0; i < N; ++i)
      if (!AreSameModelObjects(x.members[i], y.members[i])) return false;
    return true;
  }
  friend bool operator<(const ModelObjectKey& x, const ModelObjectKey& y) {
    for (std::size_t i = 0; i < N; ++i) {
      if (ModelObjectLess(x.members[i], y.members[i])) return true;
      if (!AreSameModelObjects(x.members[i], y.members[i])) return false;
    }
    return false;
  }
  std::uint64_t Hash() const {
    std::uint64_t h = 0;
    for (auto* m : members) h ^= HashModelObject(m);
    return h;
  }
};

// Functors for standard containers keyed by model objects.
struct ModelObjectHasher {
  std::size_t operator()(mr::objsrv::IElement* a) const {
    return static_cast<std::size_t>((HashModelObject(a) >> 5) ^ 0xDEADBEEFull);
  }
  template <std::size_t N>
  std::size_t operator()(const ModelObjectKey<N>& k) const {
    return static_cast<std::size_t>((k.Hash() >> 4) ^ 0xDEADBEEFull);
  }
};
struct ModelObjectEqualTo {
  bool operator()(mr::objsrv::IElement* a, mr::objsrv::IElement* b) const { return AreSameModelObjects(a, b); }
  template <std::size_t N>
  bool operator()(const ModelObjectKey<N>& a, const ModelObjectKey<N>& b) const {
    return a == b;
  }
};
struct ModelObjectLessThan {
  bool operator()(mr::objsrv::IElement* a, mr::objsrv::IElement* b) const { return ModelObjectLess(a, b); }
  template <std::size_t N>
  bool operator()(const ModelObjectKey<N>& a, const ModelObjectKey<N>& b) const {
    return a < b;
  }
};
struct BstrTextHasher {
  std::size_t operator()(const QString& t) const { return static_cast<std::size_t>((HashBstrText(t) >> 5) ^ 0xDEADBEEFull); }
};
