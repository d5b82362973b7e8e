#pragma once
// Data the tool keeps on an element beside its AUTOSAR content: named binary streams (a
// diagram per sheet: name "StructureGraphic", one key per sheet) and text values by namespace
// and key (view settings). Both live in the element's ADMIN-DATA special data groups, so they are
// saved with the element's file and read back byte for byte:
//   <SDG GID="MR-STREAMS"><SDG GID="name"><SD GID="key">base64</SD>...</SDG></SDG>
//   <SDG GID="MR-TEXT-VALUES"><SDG GID="namespace"><SD GID="key">text</SD>...</SDG></SDG>
// An element of a delivered file (Model::SetDocumentDelivered) keeps them in the workspace's
// settings instead ("<path>|MR-STREAMS|name|key"), so that the file stays as delivered.
// Writes need a writable element (not read-only, not locked) and mark its file modified; a
// write of what is stored already changes nothing. They send no element event: they are the
// tool's own data, not model content.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/objsrv/interfaces.h"

namespace mr::objsrv::streams {

// The diagrams of the structure editors: one stream per sheet under this name on the structure
// container (a composition's kind object, which stores on its component type, or an ECU
// composition), keyed by the sheet key.
inline constexpr char kStructureGraphic[] = "StructureGraphic";
// The interface diagram of a component type (its port symbols): the one stream under this name
// and key on the component type.
inline constexpr char kInterfaceGraphic[] = "InterfaceGraphic";
inline constexpr char kInterfaceGraphicKey[] = "0";
// The namespace of the text values the diagram editors keep (view settings, sheet tab layouts).
inline constexpr char kTextNamespace[] = "MerovanSAR";

// The keys of the streams stored under name, in the order they were first written.
HRESULT Keys(IElement* element, const QString& name, QStringList* out);
// A key no stream under name has yet: "0", "1", ... the smallest free number.
HRESULT NewKey(IElement* element, const QString& name, QString* out);
// The bytes of a stream; S_FALSE and empty when there is none (unless create: then an empty
// stream is stored and S_OK answered).
HRESULT Open(IElement* element, const QString& name, const QString& key, bool create, QByteArray* out);
HRESULT Write(IElement* element, const QString& name, const QString& key, const QByteArray& bytes);
// S_FALSE when there was none.
HRESULT Remove(IElement* element, const QString& name, const QString& key);

// Text values; an empty value removes the entry.
HRESULT GetText(IElement* element, const QString& ns, const QString& key, QString* out);
HRESULT SetText(IElement* element, const QString& ns, const QString& key, const QString& value);

}  // namespace mr::objsrv::streams
