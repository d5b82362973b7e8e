#pragma once
// Event sinks of the object server. Every sink is advised on the model and called synchronously
// on the caller's (main) thread.
//
// Order of delivery. A write outside a change set fires its events when it is done, in this
// order: OnItemPreDelete (before a delete, element still alive), OnItemCreated (new element and
// each new child, parents first), OnItemDeleted (after a delete, children first), OnItemChanged
// (property or reference), OnItemRenamed. Inside a change set nothing is sent until commit;
// commit then sends the recorded events in the order the writes made them, between
// OnBatchBegin and OnBatchEnd, without OnItemPreDelete (a delete in a change set could still be
// reverted) and without any event of an element made and deleted in the same set. A revert
// sends nothing. A load of a workspace and an import send OnBatchBegin and OnBatchEnd around it
// and no event per element. A write that changes nothing sends nothing.
// OnSaved follows a successful save, OnAccessStateChanged each change of the access state.
// Each IModelEvents event is mirrored to the multi-database sinks (MultiDBItemCreated,
// MultiDBItemPreDelete, MultiDBItemSaved, MultiDBAccessStateChanged, MultiDBWorkspaceSaved).
//
// The events a view needs to follow the model incrementally have default bodies, so a sink that
// only wants the basic events implements those: a change with its old value and a move fall
// back to OnItemChanged.
#include <QString>
#include <QVariant>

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

  // A property or reference changed; oldValue is what GetProperty answered before (for a
  // reference its path text; for a list of references the list of path texts; null when it
  // was absent).
  virtual void OnItemChangedFrom(IElement* element, Prop prop, const QVariant& oldValue) {
    (void)oldValue;
    OnItemChanged(element, prop);
  }
  // The element now lies below another container (or at another position below the same one);
  // null stands for the top of the model. Its identity is kept.
  virtual void OnItemMoved(IElement* element, IElement* oldParent, IElement* newParent) {
    (void)oldParent;
    (void)newParent;
    OnItemChanged(element, Prop::Count_);
  }
  // A reference held by owner now names an element (after that element was made, renamed or
  // moved), or names none any more (after its target was deleted, renamed or moved away).
  virtual void OnReferenceResolved(IElement* owner, const QString& path, IElement* target) {
    (void)owner;
    (void)path;
    (void)target;
  }
  virtual void OnReferenceUnresolved(IElement* owner, const QString& path) {
    (void)owner;
    (void)path;
  }
  // The bracket of one batch of events (a commit, a load, an import): a view may defer its
  // redraw to OnBatchEnd.
  virtual void OnBatchBegin() {}
  virtual void OnBatchEnd() {}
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
