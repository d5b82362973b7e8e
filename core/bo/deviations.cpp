#include "core/bo/deviations.h"

namespace {

constexpr DeviationSet kEmpty{};
constexpr DeviationSet kNameOnly{1ull << 2, 0, 0};
constexpr DeviationSet kAll = DeviationSet::All();
constexpr DeviationSet kType12{0x57204ull, 0, 0};  // bits 2, 9, 12, 13, 14, 16, 18
constexpr DeviationSet kType17{0x50004ull, 0, 0};  // bits 2, 16, 18

}  // namespace

bool IsWithinTolerance(DeviationSet& set, const DeviationSet& mask) {
  set = DeviationSet(set.Word(0) & ~mask.Word(0), set.Word(1) & ~mask.Word(1),
                     set.Word(2) & ~mask.Word(2) & DeviationSet::kWord2Mask);
  return set.IsEmpty();
}

void BuildTypeToleranceTable(ToleranceTable& t) {
  using namespace ToleranceSlot;
  t.fill(kEmpty);
  t[kDataElement] = kNameOnly;
  t[kFindDataElement] = kAll.Without(2);
  t[kCalibrationParameter] = kNameOnly;
  t[kFindCalibrationParameter] = kAll.Without(2);
  t[kOperation] = kNameOnly;
  t[kFindOperation] = kAll.Without(2);
  t[kModeDeclaration] = kEmpty;
  t[kFindModeDeclaration] = kAll.Without(2);
  t[kModeDeclarationGroup] = kEmpty;
  t[kUnread9] = kAll.Without(2);
  t[kModeGroupPrototype] = kEmpty;
  t[kFindModeGroupPrototype] = kAll;
  t[kDataType] = kType12;
  t[kMember] = kNameOnly;
  t[kFindStructureMember] = kAll.Without(24);
  t[kUnread15] = kEmpty;
  t[kFindUnionMember] = kEmpty;
  t[kConstant] = kType17;
  t[kArgument] = kNameOnly;
  t[kFindArgument] = kAll.Without(112);
  t[kCompuScale] = kEmpty;
  t[kFindCompuScale] = kAll.Without(147);
  t[kBaseType] = kNameOnly;
  t[kDataConstraint] = kNameOnly;
  t[kCompuMethod] = kNameOnly;
  for (int i = 25; i <= 29; ++i) t[i] = kEmpty;
  t[kUnread30] = kAll.Without(163);
  t[kApplicationError] = kEmpty;
  t[kFindApplicationError] = kEmpty;
}

const ToleranceTable& TypeToleranceTable() {
  static const ToleranceTable table = [] {
    ToleranceTable t;
    BuildTypeToleranceTable(t);
    return t;
  }();
  return table;
}
