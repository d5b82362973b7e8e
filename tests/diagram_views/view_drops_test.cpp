// Library elements dropped on a structure sheet: component types become prototypes, what would make
// the composition contain itself and service components are refused, others taken as the frame
// takes them.
#include "view_input_fixture.h"

namespace view_controller_test {
namespace {

// The drag text of a component type dragged from the library.
QByteArray ComponentTypeDragText(mr::objsrv::IElement* type) {
  QString key;
  type->GetKey(&key);
  VDndEntry entry;
  entry.object = VDndPart{mr::objsrv::kind::kComponentType, key.toLatin1()};
  return BuildDragDropText({entry});
}

TEST_F(ViewInput, ALibraryComponentTypeDroppedBecomesAPrototypeOnTheSheet) {
  auto type = t.Find(QStringLiteral("/Swcs/Chassis/Sensor"));
  ASSERT_TRUE(type);
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kDragDropMimeType), ComponentTypeDragText(type.Get()));
  const std::size_t before = model.Children().size();
  QDragEnterEvent enter(At(QPoint(300, 400)), Qt::CopyAction, mime, Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(At(QPoint(300, 400))), Qt::CopyAction, mime, Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_GT(model.Children().size(), before);
  const std::size_t after = model.Children().size();
  std::vector<VSmartPtr<VComponentPrototype>> blocks;
  data->GetFunction()->CollectBlocks(&blocks);
  EXPECT_EQ(blocks.size(), 3u);
  ASSERT_EQ(controller()->Selection().size(), 1u);
  EXPECT_EQ(controller()->Selection().front()->Bounds().topLeft(), QPoint(300, 400));
  data->Reload();  // the sheet claims the new prototype
  EXPECT_EQ(data->Sheets().front()->GetObjectMap(0).size(), 3u);
  // Foreign text is refused and changes nothing.
  auto* foreign = new QMimeData;
  foreign->setText(QStringLiteral("no drag text"));
  QDragEnterEvent refused(At(QPoint(300, 400)), Qt::CopyAction, foreign, Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &refused);
  EXPECT_FALSE(refused.isAccepted());
  QDropEvent other(QPointF(At(QPoint(300, 400))), Qt::CopyAction, foreign, Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &other);
  EXPECT_FALSE(other.isAccepted());
  EXPECT_EQ(model.Children().size(), after);
  delete mime;
  delete foreign;
}

// A composition cannot hold a prototype of itself nor of a composition that holds it: the drop
// is refused with the model service's own text, and nothing is made.
TEST_F(ViewInput, ADroppedTypeThatWouldMakeTheCompositionContainItselfIsRefused) {
  struct Case {
    const char* type;
    bool refused;
  };
  // A composition beside it that holds a prototype of it.
  auto outer = t.ComponentType(t.Find(QStringLiteral("/Swcs/Body/Compositions")), QStringLiteral("Outer"), 77);
  ASSERT_TRUE(t.Prototype(outer, QStringLiteral("Inner"), t.Find(QStringLiteral(VIEW_BODY))));
  const Case cases[] = {
      {"/Swcs/Body/Compositions/Outer", true},  // holds the composition
      {VIEW_BODY, true},                        // the composition itself
      {"/Swcs/Chassis/Sensor", false},          // unrelated
  };
  std::size_t blocksBefore = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto type = t.Find(QString::fromLatin1(c.type));
    ASSERT_TRUE(type);
    QMimeData mime;
    mime.setData(QString::fromLatin1(kDragDropMimeType), ComponentTypeDragText(type.Get()));
    ScriptedRunner boxes;
    const std::size_t symbols = model.Children().size();
    QDragEnterEvent enter(At(QPoint(300, 400)), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPointF(At(QPoint(300, 400))), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    std::vector<VSmartPtr<VComponentPrototype>> blocks;
    data->GetFunction()->CollectBlocks(&blocks);
    if (c.refused) {
      EXPECT_EQ(blocks.size(), blocksBefore);
      EXPECT_EQ(model.Children().size(), symbols);
      const QString expected = QStringLiteral("%1 cannot be used in %2: the composition would contain itself.")
                                   .arg(QString::fromLatin1(c.type), QStringLiteral(VIEW_BODY));
      EXPECT_EQ(boxes.texts, QStringList{expected});
    } else {
      EXPECT_EQ(blocks.size(), ++blocksBefore);
      EXPECT_GT(model.Children().size(), symbols);
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    }
  }
}

// The sheet places prototypes of the component kinds a composition holds: a service component
// dragged over it is refused and makes nothing; an NV block component is placed.
TEST_F(ViewInput, AServiceComponentTypeIsRefusedByTheSheetAndAnNvBlockComponentPlaced) {
  struct Case {
    const char* name;
    int kindObject;
    bool placed;
  };
  const Case cases[] = {{"Logger", 195, false}, {"Store", 272, true}};
  std::size_t blocksBefore = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = t.ComponentType(t.Find(QStringLiteral("/Swcs/Body")), QString::fromLatin1(c.name), c.kindObject);
    ASSERT_TRUE(type);
    QMimeData mime;
    mime.setData(QString::fromLatin1(kDragDropMimeType), ComponentTypeDragText(type.Get()));
    ScriptedRunner boxes;
    QDragEnterEvent enter(At(QPoint(300, 400)), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.placed);
    QDropEvent drop(QPointF(At(QPoint(300, 400))), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    std::vector<VSmartPtr<VComponentPrototype>> blocks;
    data->GetFunction()->CollectBlocks(&blocks);
    EXPECT_EQ(blocks.size(), c.placed ? ++blocksBefore : blocksBefore);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  }
}

// Other elements dragged onto the sheet are taken as the frame takes them, copied in as a paste
// makes it: a port interface gives a port, another composition's prototype a copy; a service
// interface is refused, and so is a prototype whose type would let the composition contain itself.
TEST_F(ViewInput, InterfacesAndOtherCompositionsPrototypesDroppedAreTakenAsTheFrameTakesThem) {
  // The program's data manager works on the open workspace.
  struct Workspace {
    explicit Workspace(mr::objsrv::TestingModel& t) { GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root())); }
    ~Workspace() { GetDataManager()->ClearModel(); }
  } workspace(t);
  auto outer = t.ComponentType(t.Find(QStringLiteral("/Swcs/Body/Compositions")), QStringLiteral("Rear"), 77);
  ASSERT_TRUE(t.Prototype(outer, QStringLiteral("RearSensor"), t.Find(QStringLiteral("/Swcs/Chassis/Sensor"))));
  ASSERT_EQ(t.Find(QStringLiteral("/Shared/Interfaces/Diag"))->SetProperty(mr::objsrv::Prop::IsService, QVariant(true)), S_OK);
  const auto children = [&](int childKind) {
    ComPtr<mr::objsrv::IElement> front = t.Find(QStringLiteral(VIEW_BODY)), owner = front;
    if (childKind == mr::objsrv::kind::kComponentPrototype) bo::GetComponentKindObject(front.Get(), &owner);
    QStringList out;
    for (const auto& c : vmodel::Children(owner.Get(), childKind)) out << vmodel::ShortName(c.Get());
    out.sort();
    return out;
  };
  struct Case {
    const char* path;
    int kind;
    bool accepted;
    QStringList ports, prototypes;  // afterwards
    QString refusal;
  };
  const QString cycle = QStringLiteral("%1 cannot be used in %1: the composition would contain itself.").arg(VIEW_BODY);
  const QStringList ports0{"DiagIn", "SpeedOut"}, protos0{"BodySensor", "ChassisSensor"};
  const Case cases[] = {
      {"/Shared/Interfaces/Speed", mr::objsrv::kind::kPortInterface, true, {"DiagIn", "Speed", "SpeedOut"}, protos0, {}},
      {"/Shared/Interfaces/Diag", mr::objsrv::kind::kPortInterface, false, {"DiagIn", "Speed", "SpeedOut"}, protos0, {}},
      {"/Swcs/Body/Compositions/Rear/RearSensor", mr::objsrv::kind::kComponentPrototype, true,
       {"DiagIn", "Speed", "SpeedOut"}, {"BodySensor", "ChassisSensor", "RearSensor"}, {}},
      {"/Ecu/BodyEcu/Front", mr::objsrv::kind::kComponentPrototype, true,
       {"DiagIn", "Speed", "SpeedOut"}, {"BodySensor", "ChassisSensor", "RearSensor"}, cycle},
  };
  ASSERT_EQ(children(mr::objsrv::kind::kPortPrototype), ports0);
  ASSERT_EQ(children(mr::objsrv::kind::kComponentPrototype), protos0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto element = t.Find(QString::fromLatin1(c.path));
    ASSERT_TRUE(element);
    QString key;
    element->GetKey(&key);
    VDndEntry entry;
    entry.object = VDndPart{c.kind, key.toLatin1()};
    QMimeData mime;
    mime.setData(QString::fromLatin1(kDragDropMimeType), BuildDragDropText({entry}));
    ScriptedRunner boxes;
    QDragEnterEvent enter(At(QPoint(300, 400)), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    QDropEvent drop(QPointF(At(QPoint(300, 400))), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    EXPECT_EQ(children(mr::objsrv::kind::kPortPrototype), c.ports);
    EXPECT_EQ(children(mr::objsrv::kind::kComponentPrototype), c.prototypes);
    EXPECT_EQ(boxes.texts, c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
  }
}

}  // namespace
}  // namespace view_controller_test
