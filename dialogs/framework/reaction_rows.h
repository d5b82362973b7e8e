#pragma once
// A page's reactions as rows over its controls. Each row gives one control (by id) an enable rule,
// a visible rule or a fill rule (what the control shows: a text, a check state, a combo's entry),
// each a function of the page's data and of other fields' values, and names the controls whose
// change applies it again. The page applies its rows on load (in the order they were declared),
// after each update of its control states (the enable and visible rows), and whenever a control a
// row depends on changes: that control goes into its field first, so that a rule reads the data.
// A row that fills a control applies the rows that depend on that control in turn (a chain). A row
// over a control the page does not have does nothing, so one set of rows serves every form of a
// page. What the data locks (a read-only data, field or control) stays locked whatever a rule says.
//
// The page's buttons and combos say what they do the same way, by id (OnClicked, OnActivated,
// OnToggled), and a combo's fixed entries are given once (Items). Only behaviour that is truly
// the page's own (a control it builds on, a question that puts a value back) reaches a control.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

class QMenu;
class QWidget;
struct VEnumEntry;

// Reading and showing the value of one control of any kind the page tables build.
namespace vcontrol {
// A check box or radio button: whether it is checked (false for another control or none).
bool Checked(const QWidget* control);
// A combo box: its current index (-1 for another control or none), and its current entry's data.
int Index(const QWidget* control);
QVariant CurrentData(const QWidget* control);
// An edit, label, button or combo: its text.
QString Text(const QWidget* control);
// Shows a value by its type: a bool checks a button, an int chooses a combo's entry, a text goes
// into an edit, label or button (a combo: the entry of that text), a list of texts replaces a
// combo's or list's entries (the current index kept where it still exists). Nothing for a null
// value or control.
void Show(QWidget* control, const QVariant& value);
}  // namespace vcontrol

class VReactionRows {
 public:
  using Rule = std::function<bool()>;
  using FillRule = std::function<QVariant()>;
  enum class Kind {
    Editable,  // read-only switching by the control's kind (edits read-only, others disabled)
    Enable,    // the control enabled or disabled (an edit greyed out, not only read-only)
    Visible,
    Fill,
  };
  struct Row {
    int control;
    Kind kind;
    Rule rule;      // Editable, Enable, Visible
    FillRule fill;  // Fill
    std::vector<int> dependsOn;
  };
  // What the page tells the rows.
  struct Hooks {
    // The data keeps the control read-only or hidden whatever a rule says.
    std::function<bool(int id)> locked;
    std::function<bool(int id)> hidden;
    // A changed control's value into its field.
    std::function<void(int id)> take;
    // True while the page fills its controls itself: changes then apply no row.
    std::function<bool()> filling;
  };

  void Attach(QWidget* page, Hooks hooks);

  void Editable(int control, Rule rule, std::initializer_list<int> dependsOn = {});
  void Enable(int control, Rule rule, std::initializer_list<int> dependsOn = {});
  void Visible(int control, Rule rule, std::initializer_list<int> dependsOn = {});
  void Fill(int control, FillRule rule, std::initializer_list<int> dependsOn = {});
  // The same rule for several controls.
  void Editable(std::initializer_list<int> controls, const Rule& rule, std::initializer_list<int> dependsOn = {});
  void Enable(std::initializer_list<int> controls, const Rule& rule, std::initializer_list<int> dependsOn = {});
  void Add(Row row);
  const std::vector<Row>& Rows() const { return rows_; }

  // Every row in the order declared (the page's load).
  void ApplyAll();
  // The enable and visible rows (after the page's control states).
  void ApplyStates();
  // The control changed: it goes into its field, then the rows that depend on it apply, and the
  // rows that depend on what those filled.
  void Changed(int control);

  // What a button's click, a combo's choice by the user and a button's toggle do; nothing for a
  // control the page does not have.
  void OnClicked(int control, std::function<void()> action);
  void OnClicked(std::initializer_list<int> controls, const std::function<void()>& action) {
    OnClicked(std::span<const int>(controls.begin(), controls.size()), action);
  }
  void OnClicked(std::span<const int> controls, const std::function<void()>& action);
  void OnActivated(int control, std::function<void(int index)> action);
  // Buttons that exclude each other wherever they sit (radios across a group's frame).
  void Exclusive(std::initializer_list<int> controls);
  // The menu a push button opens instead of a click.
  void OnClickedMenu(int control, QMenu* menu);
  // Any change of the control's value, also one the page makes (an edit's typing, a check's state,
  // a combo's current entry).
  void OnChanged(int control, std::function<void()> action);
  void OnToggled(int control, std::function<void(bool on)> action);
  // A combo's or list's fixed entries, appended (with their data, when given).
  void Items(int control, const QStringList& texts, const QVariantList& data = {});
  // The texts of an enumeration's entries, with their values as data when asked.
  void EnumItems(int control, std::span<const VEnumEntry> entries, bool withValues = false);

  // The values rules read of controls that are no field.
  bool Checked(int control) const;
  int Index(int control) const;
  QString Text(int control) const;
  QVariant CurrentData(int control) const;
  // Chooses a combo's entry by its data (the first entry when none has it).
  void Choose(int control, const QVariant& data);
  // Shows a value in a control outside any row (see vcontrol::Show).
  void Show(int control, const QVariant& value);

 private:
  // False when the page has no such control.
  bool Apply(const Row& row);
  void Watch(int control);
  QWidget* ControlOf(int id) const;

  QWidget* page_ = nullptr;
  Hooks hooks_;
  std::vector<Row> rows_;
  std::vector<int> watched_;
  bool applying_ = false;
};
