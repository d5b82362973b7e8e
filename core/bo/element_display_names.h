#pragma once
// Display names of model elements: one line that names the element, or the elements it belongs
// to or refers to, by the rule of its kind. flags: any non-zero value asks for the package prefix.
#include <cstdint>

#include <QList>
#include <QString>

#include "platform/com/hresult.h"
#include "platform/objsrv/interfaces.h"

using mr::objsrv::IElement;

HRESULT GetElementDisplayName(IElement* element, std::uint8_t flags, QString* text);
HRESULT AppendQualifiedName(IElement* element, std::uint8_t flags, QString* text);
HRESULT GetQualifyingPrefix(IElement* element, QString* text);
HRESULT AppendOwnerQualifiedName(IElement* owner, IElement* element, std::uint8_t flags, QString* text);
HRESULT AppendKindName(IElement* element, QString* text);
HRESULT FormatKindText(IElement* element, QString* text);
HRESULT FormatSingleMappingText(IElement* element, IElement* referenced, QString* text);
HRESULT FormatMappingText(IElement* element, IElement* first, IElement* second, QString* text);
HRESULT FormatGenericElementText(IElement* element, std::uint8_t flags, QString* text);
HRESULT FormatDataTypeText(IElement* dataType, std::uint8_t flags, QString* text);
HRESULT FormatRunnableText(IElement* runnable, std::uint8_t flags, QString* text);
// path: the entries of an element path from the root's type down (ReadSubElementPath).
HRESULT FormatReferencePathText(const QList<mr::objsrv::ReferenceEntry>& path, QString* text);
HRESULT FormatComponentPrototypeText(IElement* prototype, std::uint8_t flags, QString* text);
HRESULT FormatConnectorText(IElement* connector, std::uint8_t flags, QString* text);
HRESULT FormatPackageText(IElement* package, std::uint8_t flags, QString* text);
HRESULT FormatVariantListText(IElement* variationPoint, std::uint8_t flags, QString* text);
