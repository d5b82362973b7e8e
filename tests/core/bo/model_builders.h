/*
 * Builds data types, record members, compu methods and constants as elements of a fake model, for
 * tests to read back. DataType creates the element and passes it to Describe, which stores the
 * category and adds the detail facet that belongs to it. Detail finds that facet again through the
 * stored category, and ArrayOf, Member and TypeRef put their content below it, so the type has to
 * be described first. Constants need no facet: their values are added straight to the constant
 * element.
 */
#pragma once
// Builders of small data type and constant models on the fake object server.
#include "core/bo/model_access.h"
#include "fake_model.h"
#include "platform/objsrv/roles.h"

namespace build {

using fake::Element;
using mr::objsrv::Prop;
using bo::P;
namespace os = mr::objsrv;

// A data type (or an element described like one) of a category with its detail facet.
inline Element* Describe(Element* t, int category) {
  t->Set(Prop::Category, category);
  // A category whose detail kind is 0 gets no facet and keeps only its category. Detail then has
  // nothing to find, so such a type cannot be passed to ArrayOf or Member.
  if (int k = bo::DetailKindOfCategory(category)) {
    Element* d = t->Facet(k);
    if (category == 13 || category == 14) d->Role(os::IArrayDetail::kIid);
    // Category 15 carries the record role just as 16 does, plus one of its own, so a query for
    // IRecordRole covers both.
    if (category == 15) d->Role(os::IApplicationRecordDetail::kIid)->Role(os::IRecordRole::kIid);
    if (category == 16) d->Role(os::IRecordRole::kIid);
    if (category == 19) d->Role(os::IUnionDetail::kIid);
  }
  return t;
}

inline Element* DataType(fake::Model& m, const QString& name, int category, Element* package = nullptr) {
  Element* t = package ? package->Add(62, name)->Packageable() : m.New(62, name)->Packageable();
  return Describe(t, category);
}

inline Element* Detail(Element* t) {
  for (Element* c : t->Children())
    if (c->Kind() == bo::DetailKindOfCategory(t->Prop_(Prop::Category).toInt())) return c;
  return nullptr;
}

// Array element of an array type, typed by a reference.
inline Element* ArrayOf(Element* arrayType, Element* elementType) {
  Element* e = Detail(arrayType)->Add(173, "Element");
  if (elementType) e->Ref(Prop::DataType, elementType);
  return e;
}

inline Element* Member(Element* recordType, const QString& name, Element* type, int key) {
  const int cat = recordType->Prop_(Prop::Category).toInt();
  // Members of a category 19 type, the one Describe gives the union role, are of kind 323; those
  // of other record types are of kind 149.
  Element* m = Detail(recordType)->Add(cat == 19 ? 323 : 149, name);
  if (type) m->Ref(Prop::DataType, type);
  m->Set(P::ElementKey, key);
  return m;
}

inline Element* TypeRef(fake::Model& m, const QString& name, Element* target) {
  Element* t = DataType(m, name, 17);
  // Without a target the facet is still there, but its reference stays unset, which gives a test a
  // dangling type reference.
  if (target) Detail(t)->Ref(Prop::ReferencedType, target);
  return t;
}

inline Element* CompuMethod(fake::Model& m, const QString& name, int category) {
  return m.New(249, name)->Packageable()->Set(Prop::Category, category);
}

inline Element* Content(Element* compu, int direction) {
  return compu->Add(250)->Set(P::ContentDirection, direction);
}

// Both limits are closed, so lo and hi belong to the scale themselves. The default factor 1 and
// offset 0 leave a value unchanged.
inline Element* Scale(Element* content, const QString& lo, const QString& hi, double factor = 1, double offset = 0) {
  return content->Add(251)
      ->Set(P::LowerLimit, lo)
      ->Set(P::UpperLimit, hi)
      ->Set(Prop::Factor, factor)
      ->Set(Prop::Offset, offset)
      ->Set(P::LowerClosed, true)
      ->Set(P::UpperClosed, true);
}

inline Element* Constant(fake::Model& m, const QString& name, int kind, const QString& text = {}) {
  return m.New(63, name)->Packageable()->Role(os::IValueSpecification::kIid)->Set(P::ConstantKind, kind)->Set(
      Prop::ValueText, text);
}

inline Element* ArrayValue(Element* arrayConstant, int index, int kind, const QString& text = {}) {
  return arrayConstant->Add(192)
      ->Role(os::IValueSpecification::kIid)
      ->Set(P::ArrayIndex, index)
      ->Set(P::ConstantKind, kind)
      ->Set(Prop::ValueText, text);
}

// The key goes into the same property that Member sets, so a value with key 3 belongs to the
// member built with key 3, whatever order they were added in.
inline Element* FieldValue(Element* recordConstant, int key, int kind, const QString& text = {}) {
  return recordConstant->Add(150)
      ->Role(os::IValueSpecification::kIid)
      ->Role(os::IElementPosition::kIid)
      ->Set(P::ElementKey, key)
      ->Set(P::ConstantKind, kind)
      ->Set(Prop::ValueText, text);
}

}  // namespace build
