// The README's ECU project as a new user meets it: the project jobs make a workspace from a copy
// of samples/project and read its ECU extract in, from another working folder, and MRImEx lists
// the user's own files; the design program then opens the ECU project's structure editor and its
// data mapping editor, ports are made from the extract's signals, a mapping another tool got
// wrong is found by the checker and mapped again in the editor, the user's component joins the
// ECU composition, the data type mapping runs and the project generates; a save leaves every
// written file valid, the checker without findings the program caused and nothing for Exit to
// ask about.
#include <gtest/gtest.h>

#include <QDir>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/application.h"
#include "app/remote_control.h"
#include "app/workspace.h"
#include "diagram_views/main_window_messages.h"
#include "diagram_views/sheet_tab_window.h"
#include "diagram_views/viewport.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"
#include "dialogs/portcreation/port_creation.h"
#include "dialogs/portcreation/create_port_prototypes_dialog.h"
#include "dialogs/portcreation/port_creation_strings.h"
#include "dialogs/packages/package_select_dialog.h"
#include "editors/mapping/e2e/e2e_protection_view.h"
#include "platform/intermediate/library_tree_model.h"
#include <QMenu>
#include <QTreeWidget>
#include "core/object/data_manager.h"
#include "dialogs/framework/browse_generator_dialog.h"
#include "dialogs/impltypes/data_type_mapping_dialog.h"
#include "platform/intermediate/output_window.h"
#include "platform/imex/mcf_file.h"
#include "reporting/report_commands.h"
#include "reporting/report_dialog.h"
#include "reporting/report_utils.h"
#include "util/generator_program.h"
#include "editors/ecu_structure/ecu_structure_views.h"
#include "editors/mapping/datamapping/data_mapping_controller.h"
#include "editors/mapping/datamapping/data_mapping_view.h"
#include "editors/mapping/datamapping/data_mapping_strings.h"
#include "editors/mapping/datamapping/ecu_mapping_dialogs.h"
#include "platform/intermediate/layer_host.h"
#include "platform/gui/resizing_windows.h"
#include "platform/model_service/model_service.h"
#include "platform/gui/report_list.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "design_program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/dialogs/checker_findings.h"
#include "tests/schema_check.h"
#include "tests/util/scripted_runner.h"
#include "tests/util/screenshot.h"
#include "ui/editor_frame.h"
#include "util/paths.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace readme_ecu_day_test {

constexpr int et_ECUP_SWDesign = 1, et_ECUP_DataMapping = 3, bt_ECUProject = 1, kViewStructureGraphic = 23;
const QString kProject = u"DemoEcu"_qs;
// The user's own files of the samples, which MRImEx lists in the workspace.
constexpr const char* kUsersFiles[] = {"DataTypes.arxml", "PortInterfaces.arxml", "Components.arxml"};
// The four signals of the ECU extract, with the direction the signal view shows for each.
constexpr std::pair<const char*, const char*> kEcuDaySignals[] = {
    {"VehicleSpeed", "Rx-Signal"}, {"LampRequest", "Rx-Signal"}, {"DoorOpen", "Tx-Signal"}, {"DiagData", "Tx-Signal"}};

void Settle(int ms = 60) {
  QTest::qWait(ms);
  QApplication::processEvents();
}

class ReadmeEcuDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    // cp -r samples/project ~/MyEcu
    const QDir src(QStringLiteral(MR_SOURCE_DIR "/samples/project"));
    for (const QString& f : src.entryList(QDir::Files)) {
      ASSERT_TRUE(QFile::copy(src.filePath(f), dir_.filePath(f)));
      QFile::setPermissions(dir_.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
    }
    // The jobs run as the user starts them, in another folder than the project's (a second
    // program object here would take the shell's services from the one under test).
    QDir::setCurrent(elsewhere_.path());
    for (const char* job : {"-n", "-s"}) {
      QProcess run;
      run.setWorkingDirectory(elsewhere_.path());
      run.start(QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT"), {QString::fromLatin1(job), dir_.filePath(u"DemoEcu.mpa"_qs)});
      ASSERT_TRUE(run.waitForFinished(120000)) << job;
      ASSERT_EQ(run.exitCode(), 0) << job << run.readAll().toStdString();
    }
    // MRImEx -d DemoEcu.mcf -if my/DataTypes.arxml -if my/PortInterfaces.arxml -if my/Components.arxml
    QDir(dir_.path()).mkpath(u"my"_qs);
    QStringList args{u"-d"_qs, dir_.filePath(u"DemoEcu.mcf"_qs)};
    for (const char* f : kUsersFiles) {
      const QString copy = dir_.filePath(u"my/"_qs + QString::fromLatin1(f));
      ASSERT_TRUE(QFile::copy(QStringLiteral(MR_SOURCE_DIR "/samples/") + QString::fromLatin1(f), copy));
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
      args << u"-if"_qs << copy;
    }
    QProcess imex;
    imex.start(QStringLiteral(MR_BINARY_DIR "/bin/MRImEx"), args);
    ASSERT_TRUE(imex.waitForFinished(60000));
    ASSERT_EQ(imex.exitCode(), 0) << imex.readAll().toStdString();
    ASSERT_TRUE(app_.InitInstance({dir_.filePath(u"DemoEcu.mcf"_qs)}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    InstallGraphicMainWindowMessages(app_.MainWindow());
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
  }
  void TearDown() override {
    InstallGraphicMainWindowMessages(nullptr);
    rc_.reset();
    QDir::setCurrent(QStringLiteral(MR_SOURCE_DIR));
  }
  VTabEditorFrame* Frame() const { return qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget()); }
  template <class T>
  T* Find() const {
    VTabEditorFrame* f = Frame();
    return f ? f->findChild<T*>() : nullptr;
  }
  ComPtr<IElement> Element(const QString& path) {
    ComPtr<IElement> e;
    if (FAILED(app_.Workspace().Server()->FindByPath(path, &e))) return {};
    return e;
  }
  ComPtr<IElement> Package(const QString& parent, const QString& name) {
    ComPtr<IElement> p;
    EXPECT_EQ(app_.Workspace().Server()->CreateElement(mr::objsrv::kind::kPackage, Element(parent).Get(), name, -1, &p), S_OK);
    return p;
  }
  // The port element entry of the data element of that name.
  static ComPtr<mr::objsrv::IPortElementEntry> EntryNamed(mr::objsrv::IObjectList* ports, const QString& wanted) {
    int n = 0;
    ports->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<mr::com::IUnknown> item;
      ports->GetItem(i, &item);
      ComPtr<mr::objsrv::IPortElementEntry> entry = item.As<mr::objsrv::IPortElementEntry>();
      ComPtr<IElement> element;
      if (entry) entry->GetElement(&element);
      QString name;
      if (element) element->GetShortName(&name);
      if (name == wanted) return entry;
    }
    return {};
  }
  // Ports of the ECU composition from the extract's four signals, with their data mappings.
  void PortsFromSignals(IElement* composition) {
    mr::objsrv::ChangeSetScope scope(app_.Workspace().Server());
    ComPtr<IElement> top;
    ASSERT_EQ(app_.Workspace().Server()->CreateElement(mr::objsrv::kind::kPackage, nullptr, u"DemoEcuPorts"_qs, -1, &top), S_OK);
    VPortCreationRun run(composition);
    run.SetPackages(Package(u"/DemoEcuPorts"_qs, u"Interfaces"_qs).Get(), Package(u"/DemoEcuPorts"_qs, u"Types"_qs).Get(),
                    Package(u"/DemoEcuPorts"_qs, u"Constants"_qs).Get(), Package(u"/DemoEcuPorts"_qs, u"Constraints"_qs).Get());
    std::vector<PortCreationItem> items;
    for (const auto& [name, direction] : {std::pair{"VehicleSpeed", 2}, {"LampRequest", 2}, {"DoorOpen", 1}, {"DiagData", 1}})
      items.push_back({Element(u"/DemoEcuExtract/Signals/"_qs + QString::fromLatin1(name)), direction});
    ASSERT_TRUE(run.Run(items)) << run.Report().join(u'|').toStdString();
    EXPECT_EQ(run.CreatedPorts(), 4);
    EXPECT_EQ(run.CreatedMappings(), 4);
    ASSERT_EQ(scope.Commit(), S_OK);
  }
  // Triggers the entry of the library row's menu (or of one of its submenus) with the text.
  void TriggerRowEntry(const QModelIndex& row, const QString& text) {
    QMenu menu;
    app_.MainWindow()->FillLibraryMenu(&menu, row);
    QList<QMenu*> menus{&menu};
    while (!menus.isEmpty())
      for (QAction* a : menus.takeFirst()->actions()) {
        if (a->menu()) menus << a->menu();
        if (a->text() != text) continue;
        ASSERT_TRUE(a->isEnabled()) << text.toStdString();
        a->trigger();
        Settle();
        return;
      }
    FAIL() << "no entry " << text.toStdString();
  }
  // The user's own files, which MRImEx listed, as the samples they were copied from.
  void ExpectTheUsersFilesAsTheyWere() {
    for (const char* f : kUsersFiles) {
      QFile original(QStringLiteral(MR_SOURCE_DIR "/samples/") + QString::fromLatin1(f)), copy(dir_.filePath(u"my/"_qs + QString::fromLatin1(f)));
      ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly)) << f;
      EXPECT_EQ(QCryptographicHash::hash(copy.readAll(), QCryptographicHash::Sha256),
                QCryptographicHash::hash(original.readAll(), QCryptographicHash::Sha256))
          << f;
    }
  }
  // Every AUTOSAR XML file the workspace lists, with what the schema finds in it.
  QStringList SchemaFindingsOfWorkspace() const {
    QStringList out;
    for (const QString& folder : {dir_.path(), dir_.filePath(u"my"_qs)})
      for (const QString& f : QDir(folder).entryList({u"*.arxml"_qs}, QDir::Files))
        out << mr::test::SchemaFindings(QDir(folder).filePath(f));
    return out;
  }
  // The steps of the day.
  void OpenTheStructureEditorAndZoomIt();
  void TheLampRequestIsOfferedOnlySignalsItCanTake(const ComPtr<IElement>& project, mr::objsrv::IObjectList* ports);
  void AWrongMappingIsFoundAndMappedAgain(VECUDataMappingView* mapping, mr::objsrv::IObjectList* ports);
  void TheUsersComponentJoinsAndTheProjectGenerates(const ComPtr<IElement>& project, const ComPtr<IElement>& composition);
  void TheSignalViewTellsWhatTheEcuSendsAndReceives(VECUDataMappingView* mapping);
  void CreatePortPrototypesAsksForThePackagesFirst(VECUDataMappingView* mapping);
  void APortIsMadeForEachSignal(const ComPtr<IElement>& project, const QString& compositionPath, VECUDataMappingView** mapping);
  void TheSentDoorOpenGetsNoSecondSender(VECUDataMappingView* mapping, const QString& compositionPath);

  QTemporaryDir dir_, elsewhere_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
  ComPtr<mr::objsrv::IServiceModelAccess> access_;
};

void ReadmeEcuDayTest::OpenTheStructureEditorAndZoomIt() {
  ASSERT_TRUE(rc_->OpenEditor(et_ECUP_SWDesign, bt_ECUProject, kProject));
  Settle();
  ASSERT_TRUE(rc_->SwitchView(et_ECUP_SWDesign, bt_ECUProject, kProject, kViewStructureGraphic));
  Settle();
  auto* sheet = Find<VECUStructureDesignSheet>();
  ASSERT_TRUE(sheet) << "the ECU project has a composition to show";
  app_.MainWindow()->grab().save(ScreenshotFile(u"readme_ecu_structure"_qs));
  // The user zooms the diagram: a view setting the save is to take along.
  auto* viewport = Find<VGraphicViewport>();
  ASSERT_TRUE(viewport);
  viewport->SetMagnification(150, 150);
  Settle();
}

void ReadmeEcuDayTest::TheLampRequestIsOfferedOnlySignalsItCanTake(const ComPtr<IElement>& project, mr::objsrv::IObjectList* ports) {
  const ComPtr<mr::objsrv::IPortElementEntry> lamp = EntryNamed(ports, u"LampRequest"_qs);
  ASSERT_TRUE(lamp);
  VSelectECUSignalDlg choice(project, lamp, app_.MainWindow());
  QStringList offered;
  SetModalDialogRunner([&](QDialog* d) {
    if (d != &choice) return int(IDCANCEL);
    d->findChild<QCheckBox*>(u"6506"_qs)->setChecked(true);
    offered = choice.CandidateNames();
    d->reject();
    return d->result();
  });
  choice.DoModal();
  SetModalDialogRunner({});
  EXPECT_TRUE(offered.contains(u"VehicleSpeed"_qs)) << offered.join(u' ').toStdString();
  EXPECT_TRUE(offered.contains(u"LampRequest"_qs)) << offered.join(u' ').toStdString();
  EXPECT_FALSE(offered.contains(u"DoorOpen"_qs)) << offered.join(u' ').toStdString();
  ComPtr<mr::objsrv::IElementAccess> elements;
  ASSERT_EQ(ComPtr<mr::objsrv::IModel>(app_.Workspace().Server()).As<mr::objsrv::IModelServiceAPI>()->GetModelAccess(&access_), S_OK);
  ASSERT_EQ(access_->GetElementAccess(&elements), S_OK);
  ComPtr<mr::objsrv::IDataMappingEdit> edit = elements.As<mr::objsrv::IDataMappingEdit>();
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->MapEntry(lamp.Get(), Element(u"/DemoEcuExtract/Signals/DoorOpen"_qs).Get()), E_INVALIDARG);
  EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(u"only sends the signal DoorOpen"_qs));
}

void ReadmeEcuDayTest::AWrongMappingIsFoundAndMappedAgain(VECUDataMappingView* mapping, mr::objsrv::IObjectList* ports) {
  VAdvancedListCtrl* list = mapping->List();
  int signalColumn = -1;
  for (int c = 0; c < list->model()->columnCount(); ++c)
    if (list->model()->headerData(c, Qt::Horizontal).toString() == u"Network Signal"_qs) signalColumn = c;
  ASSERT_GE(signalColumn, 0);
  const auto speedRow = [&] {
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 0) == u"VehicleSpeed"_qs) return r;
    return -1;
  };
  ASSERT_GE(speedRow(), 0) << mapping->RowTexts().join(u'\n').toStdString();
  {
    ComPtr<IElement> speedMapping;
    const ComPtr<mr::objsrv::IPortElementEntry> speed = EntryNamed(ports, u"VehicleSpeed"_qs);
    ASSERT_TRUE(speed);
    ASSERT_EQ(speed->GetMapping(&speedMapping), S_OK);
    mr::objsrv::ChangeSetScope scope(app_.Workspace().Server());
    ASSERT_EQ(speedMapping->SetReference(mr::objsrv::Prop::MappedSignal, Element(u"/DemoEcuExtract/Signals/DoorOpen"_qs).Get()), S_OK);
    ASSERT_EQ(scope.Commit(), S_OK);
  }
  // Written past the editor, the change shows after a refresh (F5).
  const auto refresh = [&] {
    ASSERT_TRUE(app_.ExecuteCommand(mr::intermediate::kCmdRefresh, mr::intermediate::kNodeNone,
                                    mr::intermediate::kContextGeneral, {}));
    Settle();
    mapping = Find<VECUDataMappingView>();
    ASSERT_TRUE(mapping);
    list = mapping->List();
  };
  refresh();
  // DoorOpen travels in no direction the element's: no network signal to show, and the row is red.
  EXPECT_EQ(list->GetItemText(speedRow(), signalColumn), u"-"_qs) << mapping->RowTexts().join(u'\n').toStdString();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const WorkspaceCheck wrong = CheckWorkspace(dir_.filePath(u"DemoEcu.mcf"_qs), kProject);
  EXPECT_EQ(wrong.Errors().filter(u"40025"_qs).size(), 1) << wrong.Text();
  // The nameless data mapping is named by its kind and owner.
  for (const QString& f : wrong.Errors().filter(u"40025"_qs))
    EXPECT_TRUE(f.startsWith(u"[error]   40025: Data Element Instance of /Systems/DemoEcu/DemoEcu_Mapping: the data mapping of "_qs))
        << f.toStdString();
  EXPECT_TRUE(mapping->IsRowRed(speedRow())) << mapping->RowTexts().join(u'\n').toStdString();
  list->selectionModel()->select(list->model()->index(speedRow(), 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  SetModalDialogRunner([&](QDialog* d) {
    auto* dialog = qobject_cast<VSelectECUSignalDlg*>(d);
    if (!dialog) return int(IDCANCEL);
    VAdvancedListCtrl* choices = dialog->List();
    for (int r = 0; r < choices->GetItemCount(); ++r)
      if (choices->GetItemText(r, 0) == u"VehicleSpeed"_qs)
        choices->selectionModel()->select(choices->model()->index(r, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  ASSERT_TRUE(mapping->IsCommandEnabled(data_mapping_text::kCreateMapping));
  EXPECT_TRUE(mapping->OnMappingCommand(data_mapping_text::kCreateMapping));
  SetModalDialogRunner({});
  Settle();
  EXPECT_EQ(list->GetItemText(speedRow(), signalColumn), u"VehicleSpeed"_qs) << mapping->RowTexts().join(u'\n').toStdString();
  EXPECT_FALSE(mapping->IsRowRed(speedRow()));
  refresh();
  EXPECT_EQ(list->GetItemText(speedRow(), signalColumn), u"VehicleSpeed"_qs) << mapping->RowTexts().join(u'\n').toStdString();
}

void ReadmeEcuDayTest::TheUsersComponentJoinsAndTheProjectGenerates(const ComPtr<IElement>& project, const ComPtr<IElement>& composition) {
  {
    mr::objsrv::ChangeSetScope scope(app_.Workspace().Server());
    ComPtr<IElement> prototype;
    ASSERT_EQ(composition->CreateChild(mr::objsrv::kind::kComponentPrototype, u"DoorSensorP"_qs, -1, &prototype), S_OK);
    ASSERT_EQ(prototype->SetReference(mr::objsrv::Prop::ComponentType, Element(u"/Demo/ComponentTypes/DoorSensor"_qs).Get()), S_OK);
    ASSERT_EQ(scope.Commit(), S_OK);
  }
  {
    VDataTypeMappingDlg typeMapping(GetDataManager()->CreateTypedDataItem(project.Get()), app_.MainWindow());
    SetModalDialogRunner([&](QDialog* d) {
      if (!qobject_cast<VDataTypeMappingDlg*>(d)) return int(IDCANCEL);
      d->findChild<QPushButton*>(QString::number(dtm_ctl::kFindMapping))->click();
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    });
    // The door sensor's data are typed by implementation types: Find Mapping says it has nothing
    // to map, and OK says nothing.
    EXPECT_EQ(typeMapping.DoModal(), IDOK);
    SetModalDialogRunner({});
    EXPECT_EQ(runner_.Firsts(), u"Find Mapping found nothing to map: every application data type that the project's "
                                u"components use has its mapping."_qs);
    runner_.texts.clear();
    runner_.boxes.clear();
  }
  {
    QTemporaryDir out;
    SetGeneratorToolFolder(QStringLiteral(MR_BINARY_DIR "/bin"));
    SetModalDialogRunner([&](QDialog* d) {
      auto* settings = qobject_cast<VBrowseGeneratorDlg*>(d);
      if (!settings) return int(IDCANCEL);
      settings->findChild<QRadioButton*>(QString::number(VBrowseGeneratorDlg::kUseOwn))->setChecked(true);
      settings->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOwnPath))->setText(QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen"));
      settings->findChild<QLineEdit*>(QString::number(VBrowseGeneratorDlg::kOutputPath))->setText(out.path());
      settings->OnOK();
      return settings->result();
    });
    const VSelection selection{{GetDataManager()->CreateTypedDataItem(project.Get())}};
    EXPECT_TRUE(RunTemplateGeneration(selection, kGenerateContractHeaders, app_.MainWindow()));
    SetModalDialogRunner({});
    SetGeneratorToolFolder({});
    EXPECT_TRUE(QFile::exists(out.filePath(u"Rte_DoorSensor.h"_qs))) << runner_.texts.join(u'\n').toStdString()
                                                                    << app_.MainWindow()->Output()->ViewText(1).toStdString();
  }
}

void ReadmeEcuDayTest::TheSignalViewTellsWhatTheEcuSendsAndReceives(VECUDataMappingView* mapping) {
  EXPECT_EQ(mapping->GetViewMode(), VECUDataMappingView::kSignalMode);
  EXPECT_EQ(Frame()->windowTitle(), u"ECU Project DemoEcu - Data Mapping"_qs);
  VAdvancedListCtrl* list = mapping->List();
  const auto column = [&](const QString& title) {
    for (int c = 0; c < list->model()->columnCount(); ++c)
      if (list->model()->headerData(c, Qt::Horizontal).toString() == title) return c;
    return -1;
  };
  const int directionColumn = column(u"Direction"_qs);
  ASSERT_GE(directionColumn, 0);
  list->clearSelection();
  for (const auto& [signal, direction] : kEcuDaySignals) {
    const int r = FindListItemByText(list, QString::fromLatin1(signal));
    ASSERT_GE(r, 0) << signal << "\n" << mapping->RowTexts().join(u'\n').toStdString();
    EXPECT_EQ(list->GetItemText(r, directionColumn), QString::fromLatin1(direction)) << signal;
    list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  app_.MainWindow()->grab().save(ScreenshotFile(u"readme_day_signal_view"_qs));
}

void ReadmeEcuDayTest::CreatePortPrototypesAsksForThePackagesFirst(VECUDataMappingView* mapping) {
  using Dlg = VCreatePortPrototypesDlg;
  int refusals = 0;
  QStringList chosen;
  SetModalDialogRunner([&](QDialog* d) {
    d->show();
    if (auto* packages = qobject_cast<VSelectPackageDlg*>(d)) {
      auto* tree = packages->findChild<QTreeWidget*>(QString::number(VSelectPackageDlg::kTree));
      for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == u"DemoEcuExtract"_qs) tree->setCurrentItem(tree->topLevelItem(i));
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    }
    auto* create = qobject_cast<Dlg*>(d);
    if (!create) return int(IDCANCEL);
    d->grab().save(ScreenshotFile(u"readme_day_create_ports"_qs));
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    refusals = runner_.texts.filter(u"has to be selected"_qs).size();
    for (int button : {Dlg::kPortInterfaceBrowse, Dlg::kDataTypeBrowse, Dlg::kConstantBrowse, Dlg::kDataConstraintBrowse})
      d->findChild<QPushButton*>(QString::number(button))->click();
    QApplication::processEvents();
    for (int edit : {Dlg::kPortInterfacePackage, Dlg::kDataTypePackage, Dlg::kConstantPackage, Dlg::kDataConstraintPackage}) {
      auto* field = d->findChild<QLineEdit*>(QString::number(edit));
      chosen << field->text();
      // The chosen package reads whole in its field.
      EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text()) + 8) << edit;
    }
    d->grab().save(ScreenshotFile(u"readme_day_create_ports_chosen"_qs));
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  ASSERT_TRUE(mapping->IsCommandEnabled(port_creation_text::kCreatePortPrototypesCommand));
  EXPECT_TRUE(mapping->OnMappingCommand(port_creation_text::kCreatePortPrototypesCommand));
  SetModalDialogRunner({});
  Settle();
  EXPECT_EQ(refusals, 1) << runner_.texts.join(u'\n').toStdString();
  EXPECT_EQ(chosen, QStringList(4, u"/DemoEcuExtract"_qs));
  const QString made = runner_.texts.isEmpty() ? QString() : runner_.texts.last();
  EXPECT_TRUE(made.contains(u"4 port prototype(s) and 4 data mapping(s) created"_qs)) << runner_.texts.join(u'\n').toStdString();
}

void ReadmeEcuDayTest::APortIsMadeForEachSignal(const ComPtr<IElement>& project, const QString& compositionPath, VECUDataMappingView** mapping) {
  for (const auto& [signal, direction] : kEcuDaySignals) {
    ComPtr<IElement> port = Element(compositionPath + u'/' + QString::fromLatin1(signal));
    ASSERT_TRUE(port) << signal;
    QVariant kind;
    port->GetProperty(mr::objsrv::Prop::Direction, &kind);
    EXPECT_EQ(kind.toInt(), QByteArray(direction).startsWith("Tx") ? 0 : 1) << signal;
  }
  ComPtr<mr::objsrv::IObjectList> ports, signalEntries;
  ASSERT_TRUE(VECUDataMappingEditorController::Instance().GetMappedElements(project.Get(), &ports, &signalEntries));
  for (const auto& [signal, direction] : kEcuDaySignals) {
    const ComPtr<mr::objsrv::IPortElementEntry> entry = EntryNamed(ports.Get(), QString::fromLatin1(signal));
    ASSERT_TRUE(entry) << signal;
    ComPtr<mr::objsrv::ISignalEntry> mapped;
    ASSERT_EQ(entry->GetMappedSignalEntry(&mapped), S_OK) << signal;
    ComPtr<IElement> onto;
    mapped->GetSignal(&onto);
    QString name;
    onto->GetShortName(&name);
    EXPECT_EQ(name, QString::fromLatin1(signal));
  }
  *mapping = Find<VECUDataMappingView>();
  ASSERT_TRUE(*mapping);
}

void ReadmeEcuDayTest::TheSentDoorOpenGetsNoSecondSender(VECUDataMappingView* mapping, const QString& compositionPath) {
  using Dlg = VCreatePortPrototypesDlg;
  VAdvancedListCtrl* list = mapping->List();
  app_.MainWindow()->grab().save(ScreenshotFile(u"readme_day_ports_made"_qs));
  runner_.texts.clear();
  list->clearSelection();
  const int door = FindListItemByText(list, u"DoorOpen"_qs);
  ASSERT_GE(door, 0);
  list->selectionModel()->select(list->model()->index(door, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  SetModalDialogRunner([&](QDialog* d) {
    if (!qobject_cast<Dlg*>(d)) return int(IDCANCEL);
    d->show();
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  mapping->OnMappingCommand(port_creation_text::kCreatePortPrototypesCommand);
  SetModalDialogRunner({});
  Settle();
  EXPECT_TRUE(runner_.texts.join(u'\n').contains(u"the ECU already sends it through <"_qs + compositionPath + u"/DoorOpen>"_qs))
      << runner_.texts.join(u'\n').toStdString();
  EXPECT_FALSE(Element(compositionPath + u"/DoorOpen_1"_qs));
}

TEST_F(ReadmeEcuDayTest, TheEcuProjectsEditorsOpenPortsComeFromItsSignalsAndASaveLeavesNothingBehind) {
  // The project's file resolves beside the workspace, not in the folder the program started in.
  EXPECT_EQ(CurrentWorkspaceFilePath(), QFileInfo(dir_.filePath(u"DemoEcu.mcf"_qs)).absoluteFilePath());
  const WorkspaceCheck before = CheckWorkspace(dir_.filePath(u"DemoEcu.mcf"_qs), kProject);
  EXPECT_TRUE(before.findings.isEmpty()) << before.Text();

  // The structure editor opens on the project's ECU composition.
  ASSERT_NO_FATAL_FAILURE(OpenTheStructureEditorAndZoomIt());

  // Ports from the extract's signals, on the ECU composition, with their data mappings.
  ComPtr<IElement> project = Element(u"/Systems/DemoEcu"_qs), composition;
  ASSERT_TRUE(project);
  ASSERT_EQ(project->GetReference(mr::objsrv::Prop::RootComposition, &composition), S_OK);
  PortsFromSignals(composition.Get());
  Settle();

  // The data mapping editor shows each port's data element on its signal.
  ASSERT_TRUE(rc_->OpenEditor(et_ECUP_DataMapping, bt_ECUProject, kProject));
  Settle();
  auto* mapping = Find<VECUDataMappingView>();
  ASSERT_TRUE(mapping);
  const QStringList rows = mapping->RowTexts();
  for (const char* signal : {"VehicleSpeed", "LampRequest", "DoorOpen", "DiagData"})
    EXPECT_TRUE(rows.filter(QString::fromLatin1(signal)).size() >= 1) << signal << "\n" << rows.join(u'\n').toStdString();
  app_.MainWindow()->grab().save(ScreenshotFile(u"readme_ecu_data_mapping"_qs));

  // The received lamp request (8 bits) is offered the signals the ECU receives that are long
  // enough, not the 8-bit signal the ECU sends; mapping it onto that one is refused with the
  // reason.
  ComPtr<mr::objsrv::IObjectList> ports, signalEntries;
  ASSERT_TRUE(VECUDataMappingEditorController::Instance().GetMappedElements(project.Get(), &ports, &signalEntries));
  ASSERT_NO_FATAL_FAILURE(TheLampRequestIsOfferedOnlySignalsItCanTake(project, ports.Get()));

  // A file of another tool maps the received vehicle speed onto DoorOpen, which the ECU only
  // sends: the checker reports it and its row is red. The user maps it again with the editor's
  // "Create Mapping...": the row shows the signal, also after a refresh (F5), and the checker's
  // error is gone.
  ASSERT_NO_FATAL_FAILURE(AWrongMappingIsFoundAndMappedAgain(mapping, ports.Get()));

  // The user's component (the demo's door sensor, listed by MRImEx) in the ECU composition: its
  // data types are mapped with "DataType Mapping..." (Find Mapping, OK) and the project
  // generates its contract headers with MRSwcGen from the design program.
  ASSERT_NO_FATAL_FAILURE(TheUsersComponentJoinsAndTheProjectGenerates(project, composition));

  // Save: the views' settings go with it; nothing is left for Exit to ask about.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_FALSE(app_.Workspace().IsModified());
  EXPECT_TRUE(SchemaFindingsOfWorkspace().isEmpty()) << SchemaFindingsOfWorkspace().join(u'\n').toStdString();
  const WorkspaceCheck after = CheckWorkspace(dir_.filePath(u"DemoEcu.mcf"_qs), kProject);
  // What the user added says so: the new prototype's port is connected to nothing, and the
  // user's files bring a second uint8. Nothing the program wrote is found: the ports' types stand
  // on the extract's base types, not on the platform's.
  EXPECT_EQ(NewCheckerFindings(before, after),
            (QStringList{u"[warning] 40024: /Systems/EcuSwComposition/DoorSensorP: the port PpDoorState is connected to nothing."_qs,
                         u"[warning] 40035: /Systems/DemoEcu: the elements /DemoEcuExtract/uint8, /Demo/BaseTypes/uint8 "
                         u"it uses have one short name."_qs}))
      << after.Text();
  EXPECT_TRUE(after.Errors().filter(u"40025"_qs).isEmpty()) << after.Text();
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.texts.join(u'\n').toStdString();
  // The user's files stay as they were.
  ASSERT_NO_FATAL_FAILURE(ExpectTheUsersFilesAsTheyWere());
  // Exit after the save closes the editors and the workspace without a question or a write.
  const QByteArray written = [&] {
    QFile f(dir_.filePath(u"Document1.arxml"_qs));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  runner_.answers = {IDCANCEL};
  EXPECT_TRUE(app_.MainWindow()->close());
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.texts.join(u'\n').toStdString();
  EXPECT_FALSE(app_.Workspace().IsOpen());
  QFile again(dir_.filePath(u"Document1.arxml"_qs));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), written);
}


// The README's ECU day as the user clicks it: the ECU project's library row leads into its data
// mapping editor's signal view (titled with its mode at once), whose Direction column tells what
// the ECU sends and receives; "Create Port Prototypes ..." on the four signals first asks for the
// packages a new workspace has none of by default, then makes a port of the ECU composition for
// each signal, provided for the sent ones and required for the received ones, with its mapping;
// a second run on a sent signal makes no second sender; the port element view and the
// end-to-end protection editor come from the same row; the save leaves every file valid, the
// user's files as they were and the checker without a finding the program caused.
TEST_F(ReadmeEcuDayTest, TheLibraryLeadsIntoTheDataMappingEditorWhosePortCreationMakesAPortForEachSignal) {
  const WorkspaceCheck before = CheckWorkspace(dir_.filePath(u"DemoEcu.mcf"_qs), kProject);
  mr::intermediate::VIntermediateMainWindow* window = app_.MainWindow();
  constexpr int kEcuProjects = 142;
  const QModelIndex row = LibraryRow(window, kEcuProjects, kProject);
  ASSERT_TRUE(row.isValid());
  const auto navigate = [&](int command, const QString& text) {
    QMenu menu;
    window->FillLibraryMenu(&menu, row);
    QAction* a = menu.findChild<QAction*>(QString::number(command));
    ASSERT_TRUE(a) << command;
    EXPECT_EQ(a->text(), text);
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    Settle();
  };
  navigate(3099, u"Show in Data Mapping Editor (Signal View)"_qs);
  auto* mapping = Find<VECUDataMappingView>();
  ASSERT_TRUE(mapping);
  ASSERT_NO_FATAL_FAILURE(TheSignalViewTellsWhatTheEcuSendsAndReceives(mapping));

  // "Create Port Prototypes ...": OK without packages is refused; the four "..." choose them.
  ASSERT_NO_FATAL_FAILURE(CreatePortPrototypesAsksForThePackagesFirst(mapping));

  // A port of the ECU composition for each signal: provided for what the ECU sends.
  ComPtr<IElement> project = Element(u"/Systems/DemoEcu"_qs), composition;
  ASSERT_TRUE(project);
  ASSERT_EQ(project->GetReference(mr::objsrv::Prop::RootComposition, &composition), S_OK);
  QString compositionPath;
  composition->GetPath(&compositionPath);
  ASSERT_NO_FATAL_FAILURE(APortIsMadeForEachSignal(project, compositionPath, &mapping));

  // Again on the sent DoorOpen: the ECU sends it already, so nothing is made, and it says so.
  ASSERT_NO_FATAL_FAILURE(TheSentDoorOpenGetsNoSecondSender(mapping, compositionPath));

  // The port element view and the end-to-end protection editor, from the same row.
  navigate(3100, u"Show in Data Mapping Editor (Port Element View)"_qs);
  mapping = Find<VECUDataMappingView>();
  ASSERT_TRUE(mapping);
  EXPECT_EQ(mapping->GetViewMode(), VECUDataMappingView::kPortElementMode);
  for (const auto& [signal, direction] : kEcuDaySignals)
    EXPECT_FALSE(mapping->RowTexts().filter(QString::fromLatin1(signal)).isEmpty()) << signal;
  app_.MainWindow()->grab().save(ScreenshotFile(u"readme_day_port_element_view"_qs));
  navigate(3101, u"Show in End-to-End Protection Editor"_qs);
  EXPECT_TRUE(Find<VECUE2EProtectionView>());
  EXPECT_EQ(Frame()->windowTitle(), u"ECU Project DemoEcu - End-to-End Protection"_qs);
  app_.MainWindow()->grab().save(ScreenshotFile(u"readme_day_e2e"_qs));

  // Save: valid files, the user's files as they were, nothing new for the checker.
  runner_.texts.clear();
  ASSERT_TRUE(app_.SaveWorkspace(false));
  EXPECT_FALSE(app_.Workspace().IsModified());
  EXPECT_TRUE(SchemaFindingsOfWorkspace().isEmpty()) << SchemaFindingsOfWorkspace().join(u'\n').toStdString();
  ASSERT_NO_FATAL_FAILURE(ExpectTheUsersFilesAsTheyWere());
  // The new ports' types, the byte array's element among them, stand on the extract's base types,
  // not on the platform's of the same names that the job put beside them: nothing new for the
  // checker.
  const WorkspaceCheck after = CheckWorkspace(dir_.filePath(u"DemoEcu.mcf"_qs), kProject);
  EXPECT_EQ(NewCheckerFindings(before, after), QStringList()) << after.Text();
  EXPECT_TRUE(Element(u"/AUTOSAR_Platform/BaseTypes/uint8"_qs)) << "the job made the platform types";
  // The 48-bit diagnosis data is a byte array, its element a uint8.
  ComPtr<IElement> diagPort = Element(compositionPath + u"/DiagData"_qs), diagInterface, diagType;
  ASSERT_TRUE(diagPort);
  ASSERT_EQ(diagPort->GetReference(mr::objsrv::Prop::PortInterface, &diagInterface), S_OK);
  QString interfacePath, elementType, elementBase;
  diagInterface->GetPath(&interfacePath);
  ASSERT_EQ(Element(interfacePath + u"/DiagData"_qs)->GetReference(mr::objsrv::Prop::DataType, &diagType), S_OK);
  ComPtr<mr::objsrv::ICollection> arrayElements;
  ComPtr<IElement> arrayElement;
  ASSERT_EQ(diagType->GetChildrenOfKind(mr::objsrv::kind::kArrayDetail, &arrayElements), S_OK);
  ASSERT_EQ(arrayElements->GetItem(1, &arrayElement), S_OK);
  arrayElement->GetReferencePath(mr::objsrv::Prop::DataType, &elementType);
  EXPECT_EQ(elementType, u"/DataTypes/PlatformTypes/uint8"_qs);
  if (const ComPtr<IElement> type = Element(elementType)) type->GetReferencePath(mr::objsrv::Prop::BaseType, &elementBase);
  EXPECT_EQ(elementBase, u"/DemoEcuExtract/uint8"_qs);
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.texts.join(u'\n').toStdString();
  // Exit after the save asks nothing.
  EXPECT_TRUE(app_.MainWindow()->close());
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.texts.join(u'\n').toStdString();
  EXPECT_FALSE(app_.Workspace().IsOpen());
}

// After the README's ECU day, the DemoEcu row's "Generate Report..." prints every name as it
// stands (the ECU composition "EcuSwComposition" among them) and counts the delegation
// connectors under their own label; its "Export to MCF..." writes a workspace with every file its
// workspace file names, which the checker finds as it finds the source.
// The ECU composition's own ports, the provided ones written out right of the frame, read whole
// when its diagram first opens: the view zooms out (never in) to show what the diagram draws.
TEST_F(ReadmeEcuDayTest, TheEcuCompositionsPortLabelsReadWholeAtFirstOpen) {
  ComPtr<IElement> project = Element(u"/Systems/DemoEcu"_qs), composition;
  ASSERT_TRUE(project);
  ASSERT_EQ(project->GetReference(mr::objsrv::Prop::RootComposition, &composition), S_OK);
  PortsFromSignals(composition.Get());
  Settle();
  ASSERT_TRUE(rc_->OpenEditor(et_ECUP_SWDesign, bt_ECUProject, kProject));
  Settle();
  ASSERT_TRUE(rc_->SwitchView(et_ECUP_SWDesign, bt_ECUProject, kProject, kViewStructureGraphic));
  Settle();
  auto* viewport = Find<VGraphicViewport>();
  ASSERT_TRUE(viewport);
  const QRect shown(viewport->VisibleOrigin(), viewport->VisibleExtent());
  QStringList labels;
  for (mr::canvas::Component* c : viewport->GetModel()->Children()) {
    auto* port = dynamic_cast<VInterfaceComponent*>(c);
    if (!port || !port->Label()) continue;
    labels << port->GetLabelText();
    EXPECT_TRUE(shown.contains(port->Label()->Bounds()))
        << port->GetLabelText().toStdString() << " outside the view's " << shown.right();
  }
  labels.sort();
  EXPECT_EQ(labels, (QStringList{u"DiagData"_qs, u"DoorOpen"_qs, u"LampRequest"_qs, u"VehicleSpeed"_qs}));
  EXPECT_LE(viewport->MagnificationX(), VGraphicViewport::kDefaultMagnification);
  app_.MainWindow()->grab().save(ScreenshotFile(u"readme_day_structure_first_open"_qs));
  // The zoom field says what the view shows.
  app_.MainWindow()->UpdateCommandStates();
  EXPECT_EQ(app_.MainWindow()->ZoomText(), QString::number(DisplayedZoomOfMagnification(viewport->MagnificationX())) + u'%');
}

TEST_F(ReadmeEcuDayTest, TheProjectsReportAndMcfExportTellItAsItIs) {
  ComPtr<IElement> project = Element(u"/Systems/DemoEcu"_qs), composition;
  ASSERT_TRUE(project);
  ASSERT_EQ(project->GetReference(mr::objsrv::Prop::RootComposition, &composition), S_OK);
  PortsFromSignals(composition.Get());
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  constexpr int kEcuProjects = 142;
  const QModelIndex row = LibraryRow(app_.MainWindow(), kEcuProjects, kProject);
  ASSERT_TRUE(row.isValid());

  // The report, its output file typed in (the reporting folder is the program's, beside bin/).
  VReportUtils::SetReportingFolder(QStringLiteral(MR_BINARY_DIR "/Reporting"));
  QTemporaryDir reports;
  const QString report = reports.filePath(u"DemoEcu.html"_qs);
  SetModalDialogRunner([&](QDialog* d) {
    auto* dialog = qobject_cast<VReportSettingsDialog*>(d);
    if (!dialog) return int(IDCANCEL);
    d->setResult(0);
    dialog->findChild<QLineEdit*>(QString::number(VReportSettingsDialog::kOutputFile))->setText(report);
    dialog->OnGenerate();
    return d->result() == 0 ? int(IDCANCEL) : d->result();
  });
  TriggerRowEntry(row, u"Generate Report..."_qs);
  SetModalDialogRunner({});
  VReportUtils::SetReportingFolder({});
  QFile page(report);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << runner_.texts.join(u'\n').toStdString();
  const QString html = QString::fromUtf8(page.readAll());
  EXPECT_TRUE(html.contains(u"<td>EcuSwComposition</td>"_qs)) << html.toStdString();
  EXPECT_TRUE(html.contains(u"<th>Delegation connectors</th>"_qs)) << html.toStdString();
  EXPECT_FALSE(html.contains(u"<th>Delegation ports</th>"_qs)) << html.toStdString();

  // Export to MCF: every file the new workspace file names is there, valid, and the checker finds
  // in the copy what it finds in the source.
  QTemporaryDir out;
  const QString target = out.filePath(u"DemoEcuExport.mcf"_qs);
  runner_.files = {QStringList{target}};
  runner_.texts.clear();
  TriggerRowEntry(row, u"Export to MCF..."_qs);
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.texts.join(u'\n').toStdString();
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::ReadMcfFile(target, &mcf, &error)) << error.Text().toStdString();
  QStringList named;
  for (const mr::imex::McfFileRef& ref : mcf.fileRefs) named << ref.arxml;
  if (!mcf.profileSettings.isEmpty()) named << mcf.profileSettings;
  ASSERT_FALSE(mcf.fileRefs.empty());
  for (const QString& f : named) {
    EXPECT_TRUE(QFile::exists(mr::imex::ResolveMcfPath(target, f))) << f.toStdString();
    if (f.endsWith(u".arxml"_qs))
      for (const QString& i : mr::test::SchemaFindings(mr::imex::ResolveMcfPath(target, f))) ADD_FAILURE() << i.toStdString();
  }
  const WorkspaceCheck source = CheckWorkspace(dir_.filePath(u"DemoEcu.mcf"_qs), kProject);
  const WorkspaceCheck copy = CheckWorkspace(target, kProject);
  EXPECT_EQ(copy.findings, source.findings) << "copy:\n" << copy.Text() << "\nsource:\n" << source.Text();
  EXPECT_EQ(copy.exitCode, source.exitCode);
}

}  // namespace readme_ecu_day_test
