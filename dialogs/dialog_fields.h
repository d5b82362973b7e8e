#pragma once
// Typed fields of a dialog data: one field per schema property with its value (the edit buffer
// the pages fill), the value the model held at load (so the field knows when it is dirty), an
// indeterminate state (several elements with different values), a load from and a store into the
// element. A dialog data then only lists its fields:
//   VTextField displayName_{Prop::DisplayName};
//   VDoubleField factor_{Prop::Factor, 1.0};
#include <QString>
#include <QVariant>
#include <cmath>

#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"

template <class T>
struct VFieldTraits;

template <>
struct VFieldTraits<QString> {
  static QString From(const QVariant& v) { return v.toString(); }
  static bool Same(const QString& a, const QString& b, double) {
    return QString::compare(a, b, Qt::CaseSensitive) == 0;
  }
};
template <>
struct VFieldTraits<double> {
  static double From(const QVariant& v) { return v.toDouble(); }
  // Values that differ by no more than the tolerance are the same.
  static bool Same(double a, double b, double tolerance) { return !(std::fabs(a - b) > tolerance); }
};
template <>
struct VFieldTraits<int> {
  static int From(const QVariant& v) { return v.toInt(); }
  static bool Same(int a, int b, double) { return a == b; }
};
template <>
struct VFieldTraits<bool> {
  static bool From(const QVariant& v) { return v.toBool(); }
  static bool Same(bool a, bool b, double) { return a == b; }
};

template <class T>
class VPropField {
 public:
  explicit VPropField(mr::objsrv::Prop prop, T initial = T(), double tolerance = 0)
      : prop_(prop), value_(initial), loaded_(initial), tolerance_(tolerance) {}

  const T& Get() const { return value_; }
  void Set(const T& value) {
    value_ = value;
    indeterminate_ = false;
  }
  // The value differs from what the model held at load.
  bool IsDirty() const { return !VFieldTraits<T>::Same(value_, loaded_, tolerance_); }
  bool IsIndeterminate() const { return indeterminate_; }
  void SetIndeterminate(bool on) { indeterminate_ = on; }

  // Reads the element's value (a missing value keeps the initial one).
  void Load(mr::objsrv::IElement* element) {
    QVariant v;
    mr::com::ThrowIfFailed(element->GetProperty(prop_, &v));
    if (!v.isNull()) value_ = VFieldTraits<T>::From(v);
    loaded_ = value_;
    wasLoaded_ = true;
    indeterminate_ = false;
  }
  // Writes the value when the user changed it: against what was loaded, so that a value the
  // element leaves out (and the field shows as its initial value) stays left out when the user
  // did not touch it. A field that was never loaded (a new element) writes what differs from the
  // element's value. True when it wrote.
  bool Store(mr::objsrv::IElement* element) {
    if (indeterminate_) return false;
    if (wasLoaded_ && !IsDirty()) return false;
    QVariant v;
    mr::com::ThrowIfFailed(element->GetProperty(prop_, &v));
    if (VFieldTraits<T>::Same(VFieldTraits<T>::From(v), value_, tolerance_)) return false;
    mr::com::ThrowIfFailed(element->SetProperty(prop_, QVariant::fromValue(value_)));
    loaded_ = value_;
    return true;
  }

 private:
  mr::objsrv::Prop prop_;
  T value_;
  T loaded_;
  bool wasLoaded_ = false;
  double tolerance_;
  bool indeterminate_ = false;
};

using VTextField = VPropField<QString>;
using VDoubleField = VPropField<double>;
using VIntField = VPropField<int>;
using VBoolField = VPropField<bool>;
