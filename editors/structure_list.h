#pragma once
// The rows of a composition's structure list, computed once per component type for every view
// that shows it: its port connectors, and the ports that no connector reaches, split into those
// that supply data inside the composition and those that consume it. Notifications and the
// model's own events mark the entries they touch, whose views then refresh.
#include <QHash>
#include <QSet>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/object/notify_manager.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class QWidget;

// One end of a row: a port and the element that holds it in the composition.
struct VStructureListPortEnd {
  mr::com::ComPtr<mr::objsrv::IElement> port;
  mr::com::ComPtr<mr::objsrv::IElement> context;  // a component prototype, or the shown type itself
  QString portName;
  QString contextText;  // "-" for the shown type's own ports
  QString interfaceName;
  int portImage = -1;
  int contextImage = -1;  // -1 for the shown type's own ports
};

struct VStructureListConnector {
  mr::com::ComPtr<mr::objsrv::IElement> connector;
  VStructureListPortEnd first;
  VStructureListPortEnd second;
};

// Rows are shared with the views that show them, so a rebuild never leaves a view pointing at
// freed rows.
struct VStructureListEntry {
  mr::com::ComPtr<mr::objsrv::IElement> type;
  std::vector<std::shared_ptr<VStructureListPortEnd>> providing;
  std::vector<std::shared_ptr<VStructureListPortEnd>> requiring;
  std::vector<std::shared_ptr<VStructureListConnector>> connectors;
  std::set<QWidget*> views;
  bool built = false;
  void Clear();
};

class VCTEStructureListEditorController : public VIListenerImpl {
 public:
  static VCTEStructureListEditorController* Instance();
  // The component type a view shows (its document's structure-view part).
  static mr::com::ComPtr<mr::objsrv::IElement> TypeOfView(QWidget* view);

  void RegisterView(QWidget* view);
  void UnregisterView(QWidget* view);
  // The entry of the view's type, built when it is not; null without type or registration.
  VStructureListEntry* GetEntry(QWidget* view);
  int GetPriority() override { return 10; }
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  // Marks the entries not built and refreshes their views (active ones at once).
  void RefreshEntries(const std::set<VStructureListEntry*>& entries);
  void RefreshAll();
  void ClearEntries();
  int EntryCount() const { return int(entries_.size()); }

  // Computes the rows of an entry (tests call it on a type).
  static void BuildEntry(VStructureListEntry& entry);

 private:
  class Follower;
  VCTEStructureListEditorController();
  ~VCTEStructureListEditorController() override;
  VStructureListEntry* EntryOf(mr::objsrv::IElement* type);
  void CollectAffectedEntries(int typeId, mr::objsrv::IElement* element, std::set<VStructureListEntry*>& out);
  void Follow(mr::objsrv::IElement* element);

  std::map<QString, std::unique_ptr<VStructureListEntry>> entries_;
  // Keys of the entries a pre-delete message named (keys, so an entry deleted meanwhile is
  // simply not found).
  QSet<QString> pendingDelete_;
  std::unique_ptr<Follower> follower_;
};
