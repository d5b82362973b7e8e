#pragma once
// Package paths ("Top/Sub"), look-ups from paths back to packages and elements, the kinds
// that live in packages, and checks over the package tree.
#include <QString>

#include "platform/com/comptr.h"
#include "platform/com/hresult.h"
#include "core/object/model_fwd.h"

HRESULT GetPackagePath(mr::objsrv::IElement* package, QString* path);
HRESULT GetElementPackagePath(mr::objsrv::IElement* element, QString* path);
HRESULT IsPackageableKind(int modelTypeId, VARIANT_BOOL* answer);
HRESULT FindPackageByPath(mr::objsrv::ICollection* packages, const QString& path,
                          mr::com::ComPtr<mr::objsrv::IElement>* package);
HRESULT FindElementByPath(mr::objsrv::IModel* root, const QString& path, mr::com::ComPtr<mr::objsrv::IElement>* element);
HRESULT FindElementInPackages(mr::objsrv::ICollection* packages, const QString& path,
                              mr::com::ComPtr<mr::objsrv::IElement>* element);
HRESULT IsPackageContentReadOnly(mr::objsrv::IElement* package, VARIANT_BOOL* answer);
HRESULT IsAncestorPackage(mr::objsrv::IElement* package, mr::objsrv::IElement* element, VARIANT_BOOL* answer);
HRESULT IsLockedInPackageChain(mr::objsrv::IElement* element, VARIANT_BOOL* answer);
