#pragma once
// A workspace for the core object layer's tests: an in-memory model handed to the data manager,
// a recording main window, an in-process clipboard, scripted message boxes, recorded modal
// dialogs and a listener that records every message.
#include <gtest/gtest.h>

#include <QStringList>
#include <deque>

#include "core/object/clipboard.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/call_log.h"
#include "platform/model_service/model_service.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "platform/intermediate/intermediate.h"
#include "platform/objsrv/testing_model.h"
#include "tests/util/output_sink.h"
#include "tests/util/scripted_runner.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& s, std::ostream* os) { *os << '[' << s.join("|").toStdString() << ']'; }

struct RecordedMessage {
  int typeId;
  QStringList keys;         // in the message's key order
  QStringList contextKeys;  // of the same payloads
};

class RecordingListener : public VIListenerImpl {
 public:
  RecordingListener() { GetNotifyManager()->AddListener(this); }
  ~RecordingListener() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    RecordedMessage r{m->GetTypeId(), {}, {}};
    if (auto* n = dynamic_cast<VNotifyMessage*>(m.Get())) {
      for (const auto& [key, payload] : n->GetItems()) {
        r.keys << key;
        r.contextKeys << QString::fromUtf8(payload->contextKey);
      }
    }
    messages.push_back(r);
    last = m;
  }
  std::vector<int> TypeIds() const {
    std::vector<int> ids;
    for (const auto& m : messages) ids.push_back(m.typeId);
    return ids;
  }
  std::vector<RecordedMessage> messages;
  VSmartPtr<VIMessage> last;
};

// Records the texts of the boxes; answers from the script, else Yes to a question and OK.
struct AgreeingBoxes : ScriptedBoxes {
  AgreeingBoxes() { questionDefault = IDYES; }
};

class ObjectLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mr::intermediate::SetIntermediateMain(&main);
    GetDataManager()->SetModel(mr::com::ComPtr<VModel>(t.Root()));
    SetClipboard(&clipboard);
    SetMessageBoxRunner(&boxRunner);
    SetModalRunner([this](const VModalRequest& r) {
      modals << r.dialog + QStringLiteral("(") + r.details.join(QLatin1Char(';')) + QStringLiteral(")");
      modalItems << (r.item ? r.item->GetKey() : QString());
      return IDOK;
    });
    NeighbourCallLog().clear();
  }
  void TearDown() override {
    GetDataManager()->ClearModel();
    SetClipboard(nullptr);
    SetMessageBoxRunner(nullptr);
    SetModalRunner(nullptr);
    mr::intermediate::SetIntermediateMain(nullptr);
    GetNotifyManager()->Suspend(false);
  }

  VSmartPtr<VDataItem> Item(const mr::com::ComPtr<mr::objsrv::IElement>& e) {
    return GetDataManager()->CreateTypedDataItem(e.Get());
  }
  static QString Key(const mr::com::ComPtr<mr::objsrv::IElement>& e) { return mr::objsrv::KeyOf(e.Get()); }
  static QString Key(const VSmartPtr<VDataItem>& item) { return item->GetKey(); }
  // The short names of the elements the model service's message store holds messages about, of
  // every check run since it was cleared, in order (repeats kept).
  QStringList CheckedElements() {
    using namespace mr::objsrv;
    mr::com::ComPtr<IModelServiceAPI> api = mr::com::ComPtr<IModel>(t.Root()).As<IModelServiceAPI>();
    mr::com::ComPtr<IMessageStore> store;
    api->GetMessageStore(&store);
    mr::com::ComPtr<IMessageFilterSettings> filter;
    store->GetFilterSettings(&filter);
    filter->SetShowLastUsageInfo(VARIANT_FALSE);
    filter->SetCompactValidityInfo(VARIANT_FALSE);
    filter->SetCompactStructuralInfo(VARIANT_FALSE);
    mr::com::ComPtr<ICheckMessageList> list;
    store->GetAllMessages(&list);
    QStringList names;
    int n = 0;
    list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      mr::com::ComPtr<ICheckMessage> m;
      list->GetItem(i, &m);
      mr::com::ComPtr<IElement> e;
      m->GetElement(&e);
      names << (e ? NameOf(e.Get()) : QStringLiteral("-"));
    }
    return names;
  }

  mr::objsrv::TestingModel t;
  mr::intermediate::RecordingIntermediateMain main;
  // The action lines go into the same log as the main window's calls.
  CallLogOutputWindow output{main.calls};
  VMemoryClipboard clipboard;
  RecordingListener listener;
  AgreeingBoxes boxRunner;
  QStringList& boxes = boxRunner.texts;
  std::deque<int>& answers = boxRunner.answers;
  QStringList modals;
  QStringList modalItems;  // the key of the data item each dialog was handed
};
