/*
 * Turns packages and elements into slash-separated paths by climbing the tree, and turns paths
 * back into objects by descending through sub-package collections. The climbs need two kinds of
 * step, because an element held by a package reports it through IPackageableElement and not as its
 * parent. The look-ups build on one another: FindElementByPath fetches the top-level packages,
 * FindElementInPackages splits off the last segment, and FindPackageByPath walks the segments
 * before it. When nothing matches they return S_FALSE with a null result, which SUCCEEDED does not
 * tell from a hit, so callers must test the pointer or the exact code.
 */
#include "core/bo/element_paths.h"

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/schema.h"

using namespace bo;
using mr::objsrv::IModel;
using mr::objsrv::IPackage;
using mr::objsrv::IPackageableElement;

namespace {

bool Equal(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) == 0; }

}  // namespace

// Recurses to the outermost package and appends names on the way back, so Sub inside Top gives
// "Top/Sub" with no leading slash. A parent that is no package ends the climb. An unnamed package
// still adds its slash, as in "Top/".
HRESULT GetPackagePath(IElement* package, QString* path) {
  if (!package || !path) return E_INVALIDARG;
  QString name;
  HRESULT hr = package->GetShortName(&name);
  if (FAILED(hr)) return hr;
  ComPtr<IElement> parent;
  hr = package->GetParent(&parent);
  if (FAILED(hr)) return hr;
  if (parent && Answers<IPackage>(parent.Get())) {
    hr = GetPackagePath(parent.Get(), path);
    if (FAILED(hr)) return hr;
    *path += QLatin1Char('/');
    if (!name.isEmpty()) *path += name;
    return S_OK;
  }
  *path = name;
  return S_OK;
}

// Climbs until it meets a package or an element that has one. If the element's parent is held by
// Top/Sub, the first pass moves to the parent and the second returns "Top/Sub". A packageable
// element without a package falls through to its parent, and running out of parents gives
// E_INVALIDARG.
HRESULT GetElementPackagePath(IElement* element, QString* path) {
  if (!element || !path) return E_INVALIDARG;
  ComPtr<IElement> current(element);
  while (current) {
    if (Answers<IPackage>(current.Get())) return GetPackagePath(current.Get(), path);
    int kind = -1;
    HRESULT hr = current->GetModelTypeId(&kind);
    if (FAILED(hr)) return hr;
    VARIANT_BOOL packageable = VARIANT_FALSE;
    IsPackageableKind(kind, &packageable);
    if (packageable == VARIANT_TRUE) {
      if (auto pe = Query<IPackageableElement>(current.Get())) {
        ComPtr<IPackage> pkg;
        hr = pe->GetPackage(&pkg);
        if (FAILED(hr)) return hr;
        if (pkg) return GetPackagePath(pkg.Get(), path);
      }
    }
    ComPtr<IElement> parent;
    hr = current->GetParent(&parent);
    if (FAILED(hr)) return hr;
    current = parent;
  }
  return E_INVALIDARG;
}

HRESULT IsPackageableKind(int id, VARIANT_BOOL* answer) {
  // The server's kind table says which kinds live in packages: a list of our own would miss
  // the kinds it gains (an end-to-end protection set, an I-signal) and leave them without path.
  if (answer) *answer = mr::objsrv::IsPackageableKind(id) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Resolves one segment per pass: "/Top/Sub" loses its leading slash, "Top" is looked up in the
// given collection, then "Sub" in the sub-packages of Top. A path ending in a slash leaves an
// empty last segment, which matches just an unnamed package, in line with what GetPackagePath
// writes for one.
HRESULT FindPackageByPath(ICollection* packages, const QString& path, ComPtr<IElement>* package) {
  if (!package) return E_POINTER;
  *package = nullptr;
  if (path.isEmpty() || !packages) return S_FALSE;
  QString rest = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
  ComPtr<ICollection> current(packages);
  for (;;) {
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString segment = slash < 0 ? rest : rest.left(slash);
    int n = 0;
    HRESULT hr = current->GetCount(&n);
    if (FAILED(hr)) return hr;
    ComPtr<IElement> found;
    // Collections count from 1. The loop stops at the first match, so among packages of the same
    // name the earliest wins.
    for (int i = 1; i <= n && !found; ++i) {
      ComPtr<IElement> item;
      hr = current->GetItem(i, &item);
      if (FAILED(hr)) return hr;
      if (!Answers<IPackage>(item.Get())) continue;
      QString name;
      hr = item->GetShortName(&name);
      if (FAILED(hr)) return hr;
      if (Equal(name, segment)) found = item;
    }
    if (!found) return S_FALSE;
    if (slash < 0) {
      *package = found;
      return S_OK;
    }
    ComPtr<ICollection> subs;
    hr = Query<IPackage>(found.Get())->GetSubPackages(&subs);
    if (FAILED(hr)) return hr;
    if (!subs) return S_FALSE;
    current = subs;
    rest = rest.mid(slash + 1);
  }
}

HRESULT FindElementInPackages(ICollection* packages, const QString& path, ComPtr<IElement>* element) {
  if (!element) return E_POINTER;
  *element = nullptr;
  if (path.isEmpty() || !packages) return S_FALSE;
  QString p = path;
  if (p.endsWith(QLatin1Char('/'))) p.chop(1);
  const qsizetype last = p.lastIndexOf(QLatin1Char('/'));
  QString packagePath;
  QString elementName;
  bool hasElement = false;
  // "Top/Sub/Elem" has its last slash at 7 and splits into "Top/Sub" and "Elem". "Top" gives -1
  // and "/Top" gives 0; both name a top-level package, which is then the result itself.
  if (last <= 0) {
    packagePath = p;  // one segment, with or without its leading "/"
  } else {
    packagePath = p.left(last);
    elementName = p.mid(last + 1);
    hasElement = true;
  }
  ComPtr<IElement> pkg;
  HRESULT hr = FindPackageByPath(packages, packagePath, &pkg);
  if (FAILED(hr)) return hr;
  if (!pkg) return S_FALSE;
  if (!hasElement) {
    *element = pkg;
    return S_OK;
  }
  auto package = Query<IPackage>(pkg.Get());
  ComPtr<IElement> held;
  // A held element takes precedence over a sub-package of the same name. MR_E_NOT_FOUND does not
  // end the search, since the name may still belong to a sub-package.
  hr = package->GetElement(-1, elementName, &held);
  if (FAILED(hr) && hr != MR_E_NOT_FOUND) return hr;
  if (held) {
    *element = held;
    return S_OK;
  }
  ComPtr<ICollection> subs;
  hr = package->GetSubPackages(&subs);
  if (FAILED(hr)) return hr;
  ComPtr<IElement> sub;
  // The name follows the last slash and so contains none, which limits this search to the direct
  // sub-packages.
  hr = FindPackageByPath(subs.Get(), elementName, &sub);
  if (FAILED(hr)) return hr;
  if (!sub) return S_FALSE;
  *element = sub;
  return S_OK;
}

HRESULT FindElementByPath(IModel* root, const QString& path, ComPtr<IElement>* element) {
  if (!element) return E_POINTER;
  *element = nullptr;
  if (!root) return E_POINTER;
  ComPtr<ICollection> tops;
  HRESULT hr = root->GetTopLevelElementsOfKind(mr::objsrv::kind::kPackage, &tops);
  if (FAILED(hr)) return hr;
  if (!tops) return E_POINTER;
  return FindElementInPackages(tops.Get(), path, element);
}

// Answers true at the first read-only object found, looking at the package itself, then its
// sub-packages recursively, then the elements it holds and the direct children of those. Deeper
// descendants are not examined. The answer has a meaning just when the call succeeds, because the
// flags are read straight into it.
HRESULT IsPackageContentReadOnly(IElement* package, VARIANT_BOOL* answer) {
  if (!package || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  HRESULT hr = package->GetReadOnly(answer);
  if (FAILED(hr) || *answer == VARIANT_TRUE) return hr;
  auto pkg = Query<IPackage>(package);
  if (!pkg) return E_NOINTERFACE;
  ComPtr<ICollection> subs;
  hr = pkg->GetSubPackages(&subs);
  if (FAILED(hr)) return hr;
  if (!subs) return E_POINTER;
  int n = 0;
  hr = subs->GetCount(&n);
  if (FAILED(hr)) return hr;
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> sub;
    hr = subs->GetItem(i, &sub);
    if (FAILED(hr)) return hr;
    hr = IsPackageContentReadOnly(sub.Get(), answer);
    if (FAILED(hr) || *answer == VARIANT_TRUE) return hr;
  }
  ComPtr<ICollection> held;
  hr = pkg->GetElementsOfKind(-1, &held);
  if (FAILED(hr)) return hr;
  if (!held) return E_POINTER;
  hr = held->GetCount(&n);
  if (FAILED(hr)) return hr;
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> e;
    hr = held->GetItem(i, &e);
    if (FAILED(hr)) return hr;
    if (!e) continue;
    hr = e->GetReadOnly(answer);
    if (FAILED(hr) || *answer == VARIANT_TRUE) return hr;
    ComPtr<ICollection> children;
    hr = e->GetChildrenOfKind(-1, &children);
    if (FAILED(hr)) return hr;
    if (!children) return E_POINTER;
    int m = 0;
    hr = children->GetCount(&m);
    if (FAILED(hr)) return hr;
    for (int j = 1; j <= m; ++j) {
      ComPtr<IElement> c;
      hr = children->GetItem(j, &c);
      if (FAILED(hr)) return hr;
      if (!c) continue;
      hr = c->GetReadOnly(answer);
      if (FAILED(hr) || *answer == VARIANT_TRUE) return hr;
    }
  }
  *answer = VARIANT_FALSE;
  return S_OK;
}

// Tells whether a lies above b. The climb starts at the parent of b, so a package does not count
// as its own ancestor.
HRESULT IsAncestorPackage(IElement* a, IElement* b, VARIANT_BOOL* answer) {
  if (!a || !b || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  ComPtr<IElement> current(b);
  for (;;) {
    ComPtr<IElement> parent;
    HRESULT hr = current->GetParent(&parent);
    if (FAILED(hr)) return hr;
    // A packageable element in a package has no parent: its package is the level above it.
    if (!parent && !Answers<IPackage>(current.Get())) {
      if (auto pe = Query<IPackageableElement>(current.Get())) {
        ComPtr<IPackage> pkg;
        hr = pe->GetPackage(&pkg);
        if (FAILED(hr)) return hr;
        parent = pkg;
      }
    }
    if (!parent) return S_OK;
    if (AreSameModelObjects(parent.Get(), a)) {
      *answer = VARIANT_TRUE;
      return S_OK;
    }
    // The climb goes on through packages alone. The comparison with a comes first, so the parent
    // that ends the climb has still been compared.
    if (!Answers<IPackage>(parent.Get())) return S_OK;
    current = parent;
  }
}

// Tests the element's own lock and then that of each package above it, stopping at the first lock
// found. An object on the way that does not answer IPackageableElement gives E_NOINTERFACE, so the
// element passed in must be packageable.
HRESULT IsLockedInPackageChain(IElement* element, VARIANT_BOOL* answer) {
  if (!element || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  ComPtr<IElement> current(element);
  for (;;) {
    auto pe = Query<IPackageableElement>(current.Get());
    if (!pe) return E_NOINTERFACE;
    VARIANT_BOOL locked = VARIANT_FALSE;
    HRESULT hr = pe->GetLocked(&locked);
    if (FAILED(hr)) return hr;
    if (locked == VARIANT_TRUE) {
      *answer = VARIANT_TRUE;
      return S_OK;
    }
    // Packageable elements that sit in a package have no parent: climb through the package.
    ComPtr<IElement> next;
    if (Answers<IPackage>(current.Get())) {
      hr = current->GetParent(&next);
    } else {
      ComPtr<IPackage> pkg;
      hr = pe->GetPackage(&pkg);
      next = pkg;
    }
    // Covers the calls of both branches above; a failed step must not pass for the top of the
    // chain, which would report the element as unlocked.
    if (FAILED(hr)) return hr;
    if (!next || !Answers<IPackage>(next.Get())) return S_OK;
    current = next;
  }
}
