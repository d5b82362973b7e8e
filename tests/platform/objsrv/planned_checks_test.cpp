// The checks of many component types worked out ahead on several threads (what the generator does
// before it checks its model objects one after the other): each check lists and records what it
// lists when it works its findings out itself, whatever the threads, the order or the options.
#include <gtest/gtest.h>

#include <sched.h>

#include <functional>
#include <set>
#include <vector>

#include "arxml_workspace.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/model_service.h"
#include "platform/objsrv/model_service_impl.h"
#include "tests/util/cpu_affinity_scope.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Three files as different tools write them: the shared types with UUIDs, CRLF, tabs and
// comments; a team's component types repeating the shared package; a compact file repeating it
// again, with a component type of a name the other file defines too and a composition.
class PlannedChecks : public ArxmlWorkspace {
 protected:
  PlannedChecks() : ArxmlWorkspace("planned_checks", {"types.arxml", "body.arxml", "compact.arxml"}) {}

  struct Options {
    bool switches = true;  // every rule switched on, else none
    int maxLength = 32;
  };
  struct Way {
    bool plan = false;
    int cpus = 0;  // 0: all the process may use
    // Run after the plan (or where it would be), before the checks.
    std::function<void(ICheckOptions*)> change;
  };

  // Each check's verdict and the messages of its run as the store lists them, one line each.
  QStringList CheckInTurn(const QStringList& paths, const Options& o, const Way& way) {
    TestingModel model;
    if (!LoadSaved(&model)) return {u"not loaded"_qs};
    ComPtr<IModelServiceAPI> api = ComPtr<IModel>(model.Root()).As<IModelServiceAPI>();
    ComPtr<IChecker> checker;
    ComPtr<ICheckOptions> options;
    ComPtr<IMessageStore> store;
    EXPECT_EQ(api->GetChecker(&checker), S_OK);
    EXPECT_EQ(checker->GetCheckOptions(&options), S_OK);
    EXPECT_EQ(api->GetMessageStore(&store), S_OK);
    options->SetConsistencyMode(VARIANT_TRUE);
    options->SetModePair(2, 0);
    options->SetMaxShortNameLength(o.maxLength);
    for (int s = 0; s < static_cast<int>(CheckSwitch::kCount); ++s)
      options->SetSwitch(static_cast<CheckSwitch>(s), ::ToVariantBool(o.switches));
    std::vector<ComPtr<IElement>> elements;
    std::vector<IElement*> raw;
    for (const QString& p : paths) {
      elements.push_back(model.Find(p));
      EXPECT_TRUE(elements.back()) << p.toStdString();
      raw.push_back(elements.back().Get());
    }
    const Model::Impl::ServiceState& state = ServiceStateOf(model.model().impl());
    if (way.plan) {
      CpuAffinityScope cpus(way.cpus > 0 ? way.cpus : CPU_SETSIZE);
      EXPECT_TRUE(cpus.ok());
      model.model().PlanElementChecks(raw);
      // Every component type of the list is worked out ahead, nothing else.
      std::set<std::uint32_t> types;
      for (IElement* e : raw) {
        int kind = -1;
        e->GetModelTypeId(&kind);
        if (kind == kind::kComponentType) types.insert(model.model().ElemOf(e));
      }
      EXPECT_EQ(state.planned.size(), types.size());
    }
    if (way.change) way.change(options.Get());
    QStringList lines;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      VARIANT_BOOL passed = 7;
      EXPECT_EQ(checker->CheckElement(elements[i].Get(), &passed), S_OK);
      lines << paths[qsizetype(i)] + (passed == VARIANT_TRUE ? u" passed"_qs : u" failed"_qs);
      ComPtr<ICheckMessageList> list;
      EXPECT_EQ(store->GetLastRunMessages(&list), S_OK);
      int n = 0;
      list->GetCount(&n);
      for (int k = 1; k <= n; ++k) {
        ComPtr<ICheckMessage> m;
        list->GetItem(k, &m);
        int number = 0, severity = 0;
        QString text, about;
        m->GetNumber(&number);
        m->GetSeverity(&severity);
        m->GetText(&text);
        ComPtr<IElement> e;
        if (m->GetElement(&e) == S_OK && e) e->GetPath(&about);
        lines << u"  %1 %2 %3: %4"_qs.arg(number).arg(severity).arg(about, text);
      }
    }
    // Nothing worked out is left behind: each was taken by its check, or dropped by a change.
    EXPECT_TRUE(state.planned.empty());
    return lines;
  }
};

TEST_F(PlannedChecks, ChecksWorkedOutAheadListWhatEachCheckFindsItself) {
  // Component types of both files (one name defined in both), the composition, one listed twice,
  // and elements that are checked as always (an interface, a package).
  const QStringList forwards = {u"/Swcs/Lamp"_qs,   u"/Swcs/Horn"_qs,  u"/Swcs/Wiper"_qs,
                                u"/Swcs/SeatHeatingControllerWithAVeryLongName"_qs,
                                u"/Swcs/Mirror"_qs, u"/Swcs/Door"_qs,  u"/Ifs/IfB"_qs,
                                u"/Swcs/Front"_qs,  u"/Swcs/Horn"_qs,  u"/Types"_qs};
  const QStringList backwards(forwards.rbegin(), forwards.rend());
  auto unusedOff = [](ICheckOptions* o) { o->SetSwitch(CheckSwitch::kUnusedDataElements, VARIANT_FALSE); };
  auto longer = [](ICheckOptions* o) { o->SetMaxShortNameLength(128); };
  struct Case {
    const char* what;
    const QStringList& paths;
    Options options;
    int cpus;
    std::function<void(ICheckOptions*)> change;
  };
  const Case cases[] = {
      {"every rule, short names of 32", forwards, {true, 32}, 0, {}},
      {"every rule, backwards", backwards, {true, 32}, 0, {}},
      {"every rule, one CPU", forwards, {true, 32}, 1, {}},
      {"fixed rules, names of 128", backwards, {false, 128}, 0, {}},
      {"a switch turned off after the plan", forwards, {true, 32}, 0, unusedOff},
      {"the length changed after the plan", backwards, {true, 32}, 0, longer},
  };
  std::set<int> numbers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList itself = CheckInTurn(c.paths, c.options, Way{false, 0, c.change});
    const QStringList ahead = CheckInTurn(c.paths, c.options, Way{true, c.cpus, c.change});
    EXPECT_EQ(ahead.join(u'\n').toStdString(), itself.join(u'\n').toStdString());
    for (const QString& line : itself)
      if (line.startsWith(u"  "_qs)) numbers.insert(line.mid(2, 5).toInt());
  }
  // The fixture's faults, in shared elements and in single component types, give messages of
  // the catalogue and of the switched rules; a port of each team's file breaks the content
  // model, so that documents are validated on several threads at once.
  for (int n : {kCheckSchemaOrder, kCheckUnresolvedReference, kCheckInvalidShortName, kCheckDuplicateUuid, kCheckPortWithoutInterface,
                kCheckDataPrototypeWithoutType, kCheckDataTypeRefersToItself, kCheckSymbolNotCIdentifier,
                kCheckUnconnectedPort, kCheckUnusedDataElement, kCheckUnusedTrigger, kCheckMissingTypeMapping})
    EXPECT_TRUE(numbers.count(n)) << n;
}

}  // namespace
