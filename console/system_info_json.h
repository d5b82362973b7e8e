#pragma once
// The system-information file's JSON text, written as it is made: four spaces of indentation a
// level, an object's members in the order of their keys, strings in UTF-8 with the escapes JSON
// needs, an empty list or object on two lines. Readers have always had the file in this form
// (Qt's indented JSON).
#include <QByteArray>
#include <QList>
#include <QStringView>
#include <utility>
#include <vector>

namespace sysinfo_json {

void AppendIndent(QByteArray* out, int depth);
void AppendString(QByteArray* out, QStringView s);
QByteArray StringText(QStringView s);
QByteArray BoolText(bool b);
// A number read from a text: whole numbers within 64 bits without a fraction, others in the
// shortest form that reads back the same.
QByteArray DoubleText(double d);

// A list whose items are written one after the other; depth: the level of the list itself.
class Items {
 public:
  explicit Items(int depth = 0) : depth_(depth) {}
  // The text to write the next item to, indented.
  QByteArray& Next();
  bool IsEmpty() const { return body_.isEmpty(); }
  void Str(QStringView s) { AppendString(&Next(), s); }
  void Int(qint64 n) { Next() += QByteArray::number(n); }
  QByteArray Text() const;

 private:
  int depth_;
  QByteArray body_;
};

// An object's members, written in the order of their keys whatever order they are made in.
// depth: the level of the object itself; keys are plain ASCII.
class Members {
 public:
  explicit Members(int depth) : depth_(depth) {}
  void Raw(const char* key, QByteArray text) { members_.push_back({key, std::move(text)}); }
  void Str(const char* key, QStringView s) { Raw(key, StringText(s)); }
  void Bool(const char* key, bool b) { Raw(key, BoolText(b)); }
  void Int(const char* key, qint64 n) { Raw(key, QByteArray::number(n)); }
  // With `key`, `*at` gets where that member's value begins in `out`.
  void AppendTo(QByteArray* out, const char* key = nullptr, qsizetype* at = nullptr);
  QByteArray Text() {
    QByteArray out;
    AppendTo(&out);
    return out;
  }

 private:
  using Member = std::pair<const char*, QByteArray>;
  int depth_;
  std::vector<Member> members_;
};

// A list of array sizes.
QByteArray SizesText(const QList<int>& sizes, int depth);

}  // namespace sysinfo_json
