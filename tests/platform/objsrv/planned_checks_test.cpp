// The checks of many component types worked out ahead on several threads (what the generator does
// before it checks its model objects one after the other): each check lists and records what it
// lists when it works its findings out itself, whatever the threads, the order or the options.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "arxml_workspace.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/model_impl.h"
#include "platform/model_service/model_service.h"
#include "platform/model_service/model_service_impl.h"
#include "tests/util/cpu_affinity_scope.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Three files as different tools write them: the shared types with UUIDs, CRLF, tabs and
// comments; a team's component types repeating the shared package; a compact file repeating it
// again, with a component type of a name the other file defines too and a composition. One port
// reaches a fault only through a shared interface that has nothing of its own to find.
class PlannedChecks : public ArxmlWorkspace {
 protected:
  PlannedChecks() : ArxmlWorkspace("planned_checks", {"types.arxml", "body.arxml", "compact.arxml"}) {}

  struct Options {
    bool switches = true;  // every rule switched on, else none
    int maxLength = 32;
    int modeFirst = 2, modeSecond = 0;  // the severities kept and the most messages kept
  };
  struct Way {
    bool plan = false;
    int cpus = 0;  // 0: all the process may use
    // Run after the plan (or where it would be), before the checks.
    std::function<void(ICheckOptions*)> change;
    bool into = false;  // each message handed over as it is found (CheckElementInto)
    bool drop = false;  // what the checks keep dropped after each check
  };

  static void SetOptions(ICheckOptions* options, const Options& o) {
    options->SetConsistencyMode(VARIANT_TRUE);
    options->SetModePair(o.modeFirst, o.modeSecond);
    options->SetMaxShortNameLength(o.maxLength);
    for (int s = 0; s < static_cast<int>(CheckSwitch::kCount); ++s)
      options->SetSwitch(static_cast<CheckSwitch>(s), ::ToVariantBool(o.switches));
  }

  // The messages of each element's check, planned first, one line each: number, severity, the
  // key and kind of the message's element, the file of the element its key finds, text. together:
  // the plans taken for all the elements at once (TakePlannedChecks), and the elements not taken
  // checked one after the other as always (CheckElementInto). runs: the store's count of runs.
  std::vector<QStringList> HandedOver(const QStringList& paths, const Options& o, int cpus,
                                      const std::function<void(ICheckOptions*)>& change, bool together,
                                      std::size_t* takenCount, int* runs) {
    TestingModel model;
    if (!LoadSaved(&model)) return {{u"not loaded"_qs}};
    ComPtr<IModelServiceAPI> api = ComPtr<IModel>(model.Root()).As<IModelServiceAPI>();
    ComPtr<IChecker> checker;
    ComPtr<ICheckOptions> options;
    EXPECT_EQ(api->GetChecker(&checker), S_OK);
    EXPECT_EQ(checker->GetCheckOptions(&options), S_OK);
    SetOptions(options.Get(), o);
    std::vector<ComPtr<IElement>> elements;
    std::vector<IElement*> raw;
    for (const QString& p : paths) {
      elements.push_back(model.Find(p));
      raw.push_back(elements.back().Get());
    }
    CpuAffinityScope affinity(cpus > 0 ? cpus : CPU_SETSIZE);
    EXPECT_TRUE(affinity.ok());
    PlanElementChecks(model.model(), raw);
    if (change) change(options.Get());
    auto line = [&model](int number, int severity, const QString& key, int kind, const QString& text) {
      QString file;
      ComPtr<IElement> owner;
      if (!key.isEmpty() && SUCCEEDED(model.model().FindByKey(kind, key, &owner)) && owner) owner->GetFileName(&file);
      return u"  %1 %2 %3 %4 %5: %6"_qs.arg(number).arg(severity).arg(key).arg(kind).arg(file, text);
    };
    std::vector<QStringList> lines(paths.size());
    std::vector<bool> taken(paths.size(), false);
    if (together)
      TakePlannedChecks(model.model(), raw, [&](std::size_t i, const PlannedCheckMessage& m) {
        lines[i] << u"  %1 %2 %3 %4 %5: %6"_qs.arg(m.number).arg(m.severity).arg(m.elementKey).arg(m.elementKind).arg(
                        m.elementFile, m.text);
      }, &taken);
    *takenCount = std::size_t(std::count(taken.begin(), taken.end(), true));
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (taken[i]) continue;
      VARIANT_BOOL passed = VARIANT_FALSE;
      EXPECT_EQ(CheckElementInto(model.model(), elements[i].Get(), [&](ICheckMessage* m) {
        int number = 0, severity = 0, kind = -1;
        QString text, key;
        m->GetNumber(&number);
        m->GetSeverity(&severity);
        m->GetText(&text);
        ComPtr<IElement> e;
        if (m->GetElement(&e) == S_OK && e) {
          e->GetKey(&key);
          e->GetModelTypeId(&kind);
        }
        lines[i] << line(number, severity, key, kind, text);
      }, &passed), S_OK);
    }
    const Model::Impl::ServiceState& state = ServiceStateOf(model.model().impl());
    EXPECT_TRUE(state.planned.empty());
    *runs = state.runs;
    return lines;
  }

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
    SetOptions(options.Get(), o);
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
      PlanElementChecks(model.model(), raw);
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
      std::vector<ComPtr<ICheckMessage>> found;
      ComPtr<ICheckMessageList> list;
      int n = 0;
      if (way.into) {
        EXPECT_EQ(CheckElementInto(model.model(), elements[i].Get(), [&](ICheckMessage* m) { found.emplace_back(m); }, &passed),
                  S_OK);
        // A run handed over leaves nothing in the store.
        EXPECT_EQ(store->GetLastRunMessages(&list), S_OK);
        list->GetCount(&n);
        EXPECT_EQ(n, 0);
      } else {
        EXPECT_EQ(checker->CheckElement(elements[i].Get(), &passed), S_OK);
        EXPECT_EQ(store->GetLastRunMessages(&list), S_OK);
        list->GetCount(&n);
        for (int k = 1; k <= n; ++k) {
          ComPtr<ICheckMessage> m;
          list->GetItem(k, &m);
          found.push_back(m);
        }
      }
      if (way.drop) DropCheckCaches(model.model());
      lines << paths[qsizetype(i)] + (passed == VARIANT_TRUE ? u" passed"_qs : u" failed"_qs);
      for (const ComPtr<ICheckMessage>& m : found) {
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
      {"every rule, short names of 32", forwards, {true, 32, 2, 0}, 0, {}},
      {"every rule, backwards", backwards, {true, 32, 2, 0}, 0, {}},
      {"every rule, one CPU", forwards, {true, 32, 2, 0}, 1, {}},
      {"fixed rules, names of 128", backwards, {false, 128, 2, 0}, 0, {}},
      {"a switch turned off after the plan", forwards, {true, 32, 2, 0}, 0, unusedOff},
      {"the length changed after the plan", backwards, {true, 32, 2, 0}, 0, longer},
  };
  std::set<int> numbers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Way way;
    way.change = c.change;
    const QStringList itself = CheckInTurn(c.paths, c.options, way);
    way.plan = true;
    way.cpus = c.cpus;
    const QStringList ahead = CheckInTurn(c.paths, c.options, way);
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

// The generator checks a large ECU project once and prints what the check finds: the check hands
// each message over as it finds it instead of keeping hundreds of thousands, and what the checks
// keep for later ones is given back. Both must list what a kept run lists, whatever the options,
// and a limit on the messages must not hide an error.
TEST_F(PlannedChecks, MessagesHandedOverAsFoundListWhatAKeptRunLists) {
  const QStringList paths = {u"/Swcs/Lamp"_qs, u"/Swcs/Horn"_qs, u"/Swcs/SeatHeatingControllerWithAVeryLongName"_qs,
                             u"/Swcs/Door"_qs, u"/Ifs/IfB"_qs,   u"/Swcs/Front"_qs, u"/Swcs/Horn"_qs, u"/Types"_qs};
  struct Case {
    const char* what;
    Options options;
    Way way;
  };
  auto ahead = [](std::function<void(ICheckOptions*)> change) {
    Way w;
    w.plan = true;
    w.change = std::move(change);
    return w;
  };
  const Case cases[] = {
      {"every rule", {true, 32, 2, 0}, Way()},
      {"fixed rules, names of 128", {false, 128, 2, 0}, Way()},
      {"errors only", {true, 32, 0, 0}, Way()},
      {"errors and warnings, at most three", {true, 32, 1, 3}, Way()},
      {"at most one", {true, 32, 2, 1}, Way()},
      {"worked out ahead", {true, 32, 2, 0}, ahead({})},
      {"worked out ahead, then a switch turned off", {true, 32, 2, 0},
       ahead([](ICheckOptions* o) { o->SetSwitch(CheckSwitch::kUnusedDataElements, VARIANT_FALSE); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList kept = CheckInTurn(paths, c.options, c.way);
    ASSERT_GT(kept.size(), paths.size());
    for (const auto& [into, drop] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
      SCOPED_TRACE(std::string(into ? "handed over" : "kept") + (drop ? ", dropped after each" : ""));
      Way way = c.way;
      way.into = into;
      way.drop = drop;
      EXPECT_EQ(CheckInTurn(paths, c.options, way).join(u'\n').toStdString(), kept.join(u'\n').toStdString());
    }
  }
  // A limit leaves messages out, errors among them; the verdicts stay those of the whole runs.
  auto verdicts = [](const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
      if (!l.startsWith(u' ')) out << l;
    return out.join(u'\n').toStdString();
  };
  Way into;
  into.into = true;
  const QStringList whole = CheckInTurn(paths, {true, 32, 2, 0}, into);
  const QStringList one = CheckInTurn(paths, {true, 32, 2, 1}, into);
  EXPECT_TRUE(whole.contains(u"/Swcs/Door failed"_qs)) << whole.join(u'\n').toStdString();
  EXPECT_EQ(verdicts(one), verdicts(whole));
  EXPECT_LT(one.size(), whole.size());
}

// The generator takes the plans of a chunk of its model objects at once, made on several threads:
// each element's messages are those its own check would hand over, with the same element and
// file, and the store counts a run for each; an element listed twice is planned once, and
// nothing is taken once the options changed after the plan.
TEST_F(PlannedChecks, PlansTakenTogetherHandOverWhatEachCheckHandsOver) {
  const QStringList paths = {u"/Swcs/Lamp"_qs,   u"/Swcs/Horn"_qs,  u"/Swcs/Wiper"_qs,
                             u"/Swcs/SeatHeatingControllerWithAVeryLongName"_qs,
                             u"/Swcs/Mirror"_qs, u"/Swcs/Door"_qs,  u"/Ifs/IfB"_qs,
                             u"/Swcs/Front"_qs,  u"/Swcs/Horn"_qs,  u"/Types"_qs};
  auto unusedOff = [](ICheckOptions* o) { o->SetSwitch(CheckSwitch::kUnusedDataElements, VARIANT_FALSE); };
  struct Case {
    const char* what;
    Options options;
    int cpus;
    std::function<void(ICheckOptions*)> change;
    bool taken;  // whether plans are taken
  };
  const Case cases[] = {
      {"every rule", {true, 32, 2, 0}, 0, {}, true},
      {"every rule, one CPU", {true, 32, 2, 0}, 1, {}, true},
      {"fixed rules, names of 128", {false, 128, 2, 0}, 0, {}, true},
      {"errors only", {true, 32, 0, 0}, 0, {}, true},
      {"errors and warnings, at most three", {true, 32, 1, 3}, 0, {}, true},
      {"at most one", {true, 32, 2, 1}, 0, {}, true},
      {"a switch turned off after the plan", {true, 32, 2, 0}, 0, unusedOff, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t takenAlone = 0, takenTogether = 0;
    int runsAlone = 0, runsTogether = 0;
    const auto alone = HandedOver(paths, c.options, c.cpus, c.change, false, &takenAlone, &runsAlone);
    const auto together = HandedOver(paths, c.options, c.cpus, c.change, true, &takenTogether, &runsTogether);
    ASSERT_EQ(together.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
      EXPECT_EQ(together[i].join(u'\n').toStdString(), alone[i].join(u'\n').toStdString()) << paths[qsizetype(i)].toStdString();
    EXPECT_EQ(runsTogether, runsAlone);
    // The seven component types of the list; Horn's second turn, the interface and the package
    // are checked as always.
    EXPECT_EQ(takenTogether, c.taken ? 7u : 0u);
  }
}

}  // namespace
