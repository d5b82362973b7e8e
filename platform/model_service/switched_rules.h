#pragma once
// The rules of the model service's checker that a check option switches on, one row each: the
// switch, the workspace option the checks set it from, the messages the rule gives, the element
// kinds it judges and the method that judges one element. What the checker dispatches, which
// switches form the data mapping group and which option sets which switch all come from here;
// the texts and severities of the messages stay in the catalogue (check.h).
#include <array>
#include <cstdint>
#include <span>

#include <QStringView>

#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"

namespace mr::objsrv {

struct CheckerRun;
struct ServiceRules;

// The ports of a port interface kind that a rule on unconnected ports asks to be connected: a
// PR port both provides and requires.
enum class PortSide : std::int8_t { kNone, kProviding, kRequiring, kEither };

struct SwitchedCheckRule {
  CheckSwitch rule;
  QStringView optionKey;  // the workspace option the checks set the switch from
  bool optionDefault;     // that option's value in a workspace that has not stored it
  // One of the data mapping rules: without a workspace, or with the option that asks for the
  // whole data mapping compatibility, the checks switch all of them on.
  bool dataMapping;
  std::array<int, 3> numbers;  // the messages the rule gives (0 where there are fewer)
  std::array<int, 3> kinds;    // the element kinds it judges (kind::kNone where there are fewer)
  // Judges one element. Rows that name the same method stand next to each other: it runs once
  // per element when any of their switches is on, and reads their switches itself.
  void (CheckerRun::*judge)(ServiceRules& rules, std::uint32_t e);
  // For the rules on unconnected ports: the port interface kind and the side asked for.
  int portInterfaceKind = 0;
  PortSide ports = PortSide::kNone;

  bool Judges(int kind) const { return kind != kind::kNone && (kinds[0] == kind || kinds[1] == kind || kinds[2] == kind); }
  bool Gives(int number) const { return number != 0 && (numbers[0] == number || numbers[1] == number || numbers[2] == number); }
};

// Every switched rule, in the order the checker runs them on one element and the checks write
// their switches: one row for each switch.
std::span<const SwitchedCheckRule> SwitchedCheckRules();
const SwitchedCheckRule& SwitchedCheckRuleOf(CheckSwitch s);

inline bool IsDataMappingSwitch(CheckSwitch s) { return SwitchedCheckRuleOf(s).dataMapping; }

}  // namespace mr::objsrv
