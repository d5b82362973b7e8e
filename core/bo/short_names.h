#pragma once
// Repair of proposed texts into valid short names, and the default names of new events,
// accesses, call points and triggers.
#include <cstdint>

#include <QByteArray>
#include <QString>

// The longest short name the model takes.
constexpr int kMaxShortNameLength = 128;

// Makes text a valid short name of at most maxLength characters: a "D" before a first
// character that is no letter, an over-long text cut to maxLength - 8 characters plus the
// CRC-32 of the given text, and every further character other than a letter, digit or "_"
// replaced by "_". Answers true when the text changed (and for an empty text).
bool MakeValidShortName(QByteArray& text, int maxLength);
// The same on a wide text (through its narrow form).
bool TruncateShortName(QString& text, int maxLength);

namespace mr::objsrv {
class IElement;
}

// The element's qualified name, kept in one text inside the function until the next call.
const QString& GetCachedQualifiedName(mr::objsrv::IElement* element, std::uint8_t flags);
QString MakeDefaultAccessName(mr::objsrv::IElement* port, mr::objsrv::IElement* dataElement, int accessKind,
                              bool receiving);
QString MakeDefaultDataAccessName(mr::objsrv::IElement* accessPoint);
QString MakeDefaultDataReceiveErrorEventName(mr::objsrv::IElement* a, mr::objsrv::IElement* b, mr::objsrv::IElement* c);
QString MakeDefaultDataReceivedEventName(mr::objsrv::IElement* a, mr::objsrv::IElement* b, mr::objsrv::IElement* c);
QString MakeDefaultOperationInvokedEventName(mr::objsrv::IElement* a, mr::objsrv::IElement* b, mr::objsrv::IElement* c);
// These two raise the COM error E_INVALIDARG when a name cannot be read.
QString MakeDefaultExternalTriggerEventName(mr::objsrv::IElement* a, mr::objsrv::IElement* b, mr::objsrv::IElement* c);
QString MakeDefaultRextName(mr::objsrv::IElement* a, mr::objsrv::IElement* b, mr::objsrv::IElement* c);
QString MakeDefaultModeSwitchEventName(mr::objsrv::IElement* a, mr::objsrv::IElement* b);
QString MakeDefaultServerCallPointName(mr::objsrv::IElement* port, mr::objsrv::IElement* operation, int callKind);
QString MakeDefaultEventName(mr::objsrv::IElement* runnable);
QString MakeDefaultModeSwitchTriggerName(mr::objsrv::IElement* runnable);
QString MakeDefaultTimerEventName(mr::objsrv::IElement* runnable);
QString MakeDefaultTimingEventName(mr::objsrv::IElement* runnable, int number);
QString GetDataAccessPointKeyName(mr::objsrv::IElement* accessPoint);

// The same patterns on names, for elements not made yet (a runnable being copied): the init event
// of a runnable of the name, its next timing event beside the timing events of the names, and a
// prefix joined with parts by "_". Each result is repaired as above.
namespace default_name {
inline constexpr char kDataReceiveError[] = "DRET_", kDataReceived[] = "DRT_", kOperationInvoked[] = "OIT_",
                      kExternalTrigger[] = "EXTO_", kSyncServerCall[] = "SC_", kAsyncServerCall[] = "AC_";
QString InitEventOf(const QString& runnable);
QString TimingEventOf(const QString& runnable, const QStringList& timingEvents);
QString Joined(const char* prefix, const QStringList& parts);
}  // namespace default_name
QString GetModeSwitchPointKeyName(mr::objsrv::IElement* modeSwitchPoint);
QString GetServerCallPointKeyName(mr::objsrv::IElement* serverCallPoint);
