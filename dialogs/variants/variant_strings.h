#pragma once
// Texts and control ids of the variation point page and the variant condition dialog.
#include "util/string_resources.h"

namespace variant_text {
// String ids.
inline constexpr int kVariantColumns = 8750;     // "Variant,120,Values,250"
inline constexpr int kConditionInvalid = 8751;   // one condition against its criterion
inline constexpr int kVariationInvalid = 8752;   // the conditions of a variation point
// Texts without string ids.
inline constexpr char kNone[] = "<None>";
inline constexpr char kNoneWithValue[] = "<None> (%ld)";
inline constexpr char kNoVariant[] = "-";
inline constexpr char kPageCaption[] = "Variation Point";
inline constexpr char kDialogCaption[] = "Variant Condition";
inline constexpr char kConditionCaption[] = "variant condition";
inline constexpr char kVariationCaption[] = "variation point";
inline constexpr char kConditionsGroup[] = "Postbuild Conditions";
inline constexpr char kEdit[] = "Edit...";
inline constexpr char kEnabledIn[] = "Enabled in variants:";
inline constexpr char kCriterion[] = "Criterion:";
inline constexpr char kIdentifier[] = "Identifier:";
inline constexpr char kValue[] = "Value:";
inline constexpr char kPredefinedVariants[] = "Predefined Variants";
inline constexpr char kConditionColumns[] = "Criterion,100,Value,150,Variants,250";
}  // namespace variant_text

namespace variant_ctl {
inline constexpr int kPageTemplate = 14460;
inline constexpr int kConditionsGroup = 7088;
inline constexpr int kConditionList = 7089;
inline constexpr int kEdit = 7090;
inline constexpr int kEnabledLabel = 7193;
inline constexpr int kEnabledIn = 7194;
inline constexpr int kDialogTemplate = 14461;
inline constexpr int kCriterionLabel = 7091;
inline constexpr int kCriterion = 7092;
inline constexpr int kIdentifierLabel = 7093;
inline constexpr int kIdentifier = 7096;
inline constexpr int kValueLabel = 7094;
inline constexpr int kValue = 7095;
inline constexpr int kVariantsGroup = 7098;
inline constexpr int kVariantList = 7099;
}  // namespace variant_ctl

