#pragma once
// Event sinks of the object server. Every sink is advised on the model and called synchronously
// on the caller's (main) thread.
//
// Order of delivery. A write outside a change set fires its events when it is done, in this
// order: OnItemPreDelete (before a delete, element still alive), OnItemCreated (new element and
// each new child, parents first), OnItemDeleted (after a delete, children first), OnItemChanged
// (property or reference), OnItemRenamed. Inside a change set nothing is sent until commit;
// commit then sends the recorded events in the order the writes made them, without
// OnItemPreDelete (a delete in a change set could still be reverted). A revert sends nothing.
// OnSaved follows a successful save, OnAccessStateChanged each change of the access state.
// Each IModelEvents event is mirrored to the multi-database sinks (MultiDBItemCreated,
// MultiDBItemPreDelete, MultiDBItemSaved, MultiDBAccessStateChanged, MultiDBWorkspaceSaved).
#include <QString>

#include "platform/com/unknown.h"
#include "platform/objsrv/interfaces.h"

namespace mr::objsrv {

class IModelEvents : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{4F6B2C1D-8E3A-4B7F-9C05-6D1E2A3B4C57}");
  virtual void OnItemCreated(IElement* element) = 0;
  virtual void OnItemPreDelete(IElement* element) = 0;
  virtual void OnItemDeleted(const QString& key, int kind, const QString& path) = 0;
  // prop is the changed property (Prop::Count_ when several or structural).
  virtual void OnItemChanged(IElement* element, Prop prop) = 0;
  virtual void OnItemRenamed(IElement* element, const QString& oldName) = 0;
  virtual void OnSaved(const QString& path) = 0;
  virtual void OnAccessStateChanged(int oldState, int newState) = 0;
};

// Output lines of the object server: operation 0 generic, 1 create, 2 open, 3 close, 4 save;
// category 0 output, 1 error.
class IMerovanBOEvents : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{6A1D3E5F-2C4B-4E8D-A7F0-3B9C1D2E4F68}");
  virtual HRESULT MerovanBOOutputLine(const QString& text, int operation, int category) = 0;
};

class IMerovanObjSrvMultiDBEvents : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{7B2E4F60-3D5C-4F9E-B8A1-4CAD2E3F5079}");
  virtual HRESULT MultiDBItemCreated(IElement* item) = 0;
  virtual HRESULT MultiDBItemPreDelete(IElement* item) = 0;
  virtual HRESULT MultiDBItemSaved(IElement* item) = 0;
  virtual HRESULT MultiDBCMItemGet(IElement* item) = 0;
  virtual HRESULT MultiDBAccessStateChanged(int state) = 0;
  virtual HRESULT MultiDBWorkspaceSaved() = 0;
  // S_FALSE when the program holds no application object.
  virtual HRESULT MultiDBGetApplication(ComPtr<com::IUnknown>* out) = 0;
};

// One entry of a model-service notification set.
struct MSNotification {
  QString text1, text2;
  int category = 0;  // int1
  int id = 0;        // 1001-1998 keyed store, 2001-2998 lists
  QString text3;     // element key
  QString text4, text5;
  int value = 0;     // int2
};
struct MSResetNotification {
  QString text;
  int id = 0;
};

class IModelServiceAPIEvents : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{8C3F5071-4E6D-40AF-C9B2-5DBE3F406A8A}");
  virtual HRESULT OnNotify(const QList<MSNotification>& set) = 0;
  virtual HRESULT OnResetNotify(const QList<MSResetNotification>& set) = 0;
};

}  // namespace mr::objsrv
