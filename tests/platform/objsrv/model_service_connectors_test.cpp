// The model service's connector checker and its creation of server runnables on the drive train
// fixture: the findings go out as notifications after a reset of the earlier ones, and the
// runnables come with the events that start them, once per operation.
#include <gtest/gtest.h>

#include "arxml_workspace.h"
#include "platform/com/comerror.h"
#include "platform/model_service/model_service.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class NotifyRecorder : public mr::com::ComObject<IModelServiceAPIEvents> {
 public:
  QStringList lines;
  HRESULT OnNotify(const QList<MSNotification>& set) override {
    for (const MSNotification& n : set)
      lines << QStringLiteral("%1 %2 %3 %4").arg(n.id).arg(n.category).arg(n.text1, n.text4);
    return S_OK;
  }
  HRESULT OnResetNotify(const QList<MSResetNotification>& set) override {
    for (const MSResetNotification& r : set) lines << QStringLiteral("reset %1").arg(r.id);
    return S_OK;
  }
};

class ServiceConnectors : public ArxmlWorkspace {
 protected:
  ServiceConnectors()
      : ArxmlWorkspace("connectors", {"interfaces.arxml", "services.arxml", "drive.arxml", "frozen.arxml"}) {}
  void SetUp() override {
    ArxmlWorkspace::SetUp();
    api = ComPtr<IModel>(t.Root()).As<IModelServiceAPI>();
    ASSERT_TRUE(api);
    checker = api.As<IConnectorChecker>();
    ASSERT_TRUE(checker);
    recorder = mr::com::MakeComObject<NotifyRecorder>();
    ASSERT_EQ(ComPtr<IModel>(t.Root()).As<IModelService>()->AdviseModelServiceEvents(recorder.Get(), &cookie), S_OK);
  }
  void TearDown() override {
    ComPtr<IModel>(t.Root()).As<IModelService>()->UnadviseModelServiceEvents(cookie);
    ArxmlWorkspace::TearDown();
  }
  ComPtr<ICollection> List(std::initializer_list<const char*> paths) {
    ComPtr<ICollection> list;
    EXPECT_EQ(t.Root()->CreateCollection(&list), S_OK);
    for (const char* p : paths) list->Add(Find(p).Get());
    return list;
  }
  static QStringList Names(ICollection* list) {
    QStringList out;
    int n = 0;
    list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e;
      list->GetItem(i, &e);
      QString name;
      e->GetShortName(&name);
      out << name;
    }
    return out;
  }

  ComPtr<IModelServiceAPI> api;
  ComPtr<IConnectorChecker> checker;
  ComPtr<NotifyRecorder> recorder;
  mr::com::Cookie cookie{};
};

TEST_F(ServiceConnectors, TheCheckerNotifiesTheConnectorsThatCannotStand) {
  ASSERT_EQ(checker->CheckConnectors(Find("/Vehicle/Swc/Plant").Get(), 0, -1), S_OK);
  EXPECT_EQ(recorder->lines, QStringList{QStringLiteral("reset 2001")});
  recorder->lines.clear();
  // Asked with the composition of the type, as the purge does: the same.
  ComPtr<ICollection> kinds;
  ASSERT_EQ(Find("/Vehicle/Swc/Wreck")->GetChildrenOfKind(kind::kCompositionKind, &kinds), S_OK);
  ComPtr<IElement> composition;
  ASSERT_EQ(kinds->GetItem(1, &composition), S_OK);
  ASSERT_EQ(checker->CheckConnectors(composition.Get(), 0, -1), S_OK);
  EXPECT_EQ(recorder->lines, (QStringList{QStringLiteral("reset 2001"),
                                          QStringLiteral("2001 2 crossed /Vehicle/Swc/Wreck/crossed"),
                                          QStringLiteral("2001 2 clutch /Vehicle/Swc/Wreck/clutch"),
                                          QStringLiteral("2001 2 retarder /Vehicle/Swc/Wreck/retarder")}));
  // An atomic type has no connectors to check.
  EXPECT_EQ(checker->CheckConnectors(Find("/Vehicle/Swc/Engine").Get(), 0, -1), E_INVALIDARG);
  mr::com::ClearErrorInfo();
}

TEST_F(ServiceConnectors, ServerRunnablesComeOncePerOperationOfAProvidedPortOfAListedType) {
  ComPtr<IServiceModelAccess> access;
  ASSERT_EQ(api->GetModelAccess(&access), S_OK);
  ComPtr<IElementAccess> elements;
  ASSERT_EQ(access->GetElementAccess(&elements), S_OK);
  const ComPtr<IServerRunnableFactory> factory = elements.As<IServerRunnableFactory>();
  ASSERT_TRUE(factory);
  // The engine is not among the behaviours: nothing.
  ComPtr<ICollection> created = List({});
  ASSERT_EQ(factory->CreateServerRunnables(List({"/Vehicle/Swc/Engine/Calc"}).Get(), List({"/Vehicle/Swc/Gearbox"}).Get(),
                                           QString(), QString(), created.Get()),
            S_OK);
  EXPECT_TRUE(Names(created.Get()).isEmpty());
  // A required port gives none; the server's two operations a runnable and its event each.
  ASSERT_EQ(factory->CreateServerRunnables(List({"/Vehicle/Swc/Gearbox/CalcUser", "/Vehicle/Swc/Engine/Calc"}).Get(),
                                           List({"/Vehicle/Swc/Engine", "/Vehicle/Swc/Gearbox"}).Get(), QStringLiteral("Do"),
                                           QStringLiteral("_Run"), created.Get()),
            S_OK);
  EXPECT_EQ(Names(created.Get()),
            (QStringList{QStringLiteral("DoCalc_Add_Run"), QStringLiteral("OIT_Calc_Add"), QStringLiteral("DoCalc_Sub_Run"),
                         QStringLiteral("OIT_Calc_Sub")}));
  ComPtr<IElement> trigger;
  ASSERT_EQ(created->GetItem(4, &trigger), S_OK);
  ComPtr<IElement> runnable, operation;
  trigger->GetReference(Prop::Runnable, &runnable);
  trigger->GetReference(Prop::AccessedElement, &operation);
  ASSERT_TRUE(runnable && operation);
  QString name;
  operation->GetShortName(&name);
  EXPECT_EQ(name, QStringLiteral("Sub"));
  // Again: every operation starts a runnable already.
  ComPtr<ICollection> again = List({});
  ASSERT_EQ(factory->CreateServerRunnables(List({"/Vehicle/Swc/Engine/Calc"}).Get(), List({"/Vehicle/Swc/Engine"}).Get(),
                                           QString(), QString(), again.Get()),
            S_OK);
  EXPECT_TRUE(Names(again.Get()).isEmpty());
}

}  // namespace
