#include "dialogs/framework/reaction_rows.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "platform/gui/resizing_windows.h"
#include "platform/gui/popup_menu.h"

namespace vcontrol {

bool Checked(const QWidget* control) {
  const auto* b = qobject_cast<const QAbstractButton*>(control);
  return b && b->isChecked();
}

int Index(const QWidget* control) {
  const auto* c = qobject_cast<const QComboBox*>(control);
  return c ? c->currentIndex() : -1;
}

QVariant CurrentData(const QWidget* control) {
  const auto* c = qobject_cast<const QComboBox*>(control);
  return c ? c->currentData() : QVariant();
}

QString Text(const QWidget* control) {
  if (const auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
  if (const auto* t = qobject_cast<const QPlainTextEdit*>(control)) return t->toPlainText();
  if (const auto* l = qobject_cast<const QLabel*>(control)) return l->text();
  if (const auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
  if (const auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
  return {};
}

namespace {

void ShowTexts(QWidget* control, const QStringList& texts) {
  if (auto* c = qobject_cast<QComboBox*>(control)) {
    const int index = c->currentIndex();
    c->clear();
    c->addItems(texts);
    if (index >= 0 && index < c->count()) c->setCurrentIndex(index);
  } else if (auto* l = qobject_cast<QListWidget*>(control)) {
    l->clear();
    l->addItems(texts);
  }
}

void ShowText(QWidget* control, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(control)) e->setText(text);
  else if (auto* t = qobject_cast<QPlainTextEdit*>(control)) t->setPlainText(text);
  else if (auto* l = qobject_cast<QLabel*>(control)) l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setText(text);
  else if (auto* c = qobject_cast<QComboBox*>(control)) c->setCurrentIndex(c->findText(text));
}

}  // namespace

void Show(QWidget* control, const QVariant& value) {
  if (!control || !value.isValid()) return;
  switch (value.typeId()) {
    case QMetaType::Bool:
      if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setChecked(value.toBool());
      return;
    case QMetaType::Int:
      if (auto* c = qobject_cast<QComboBox*>(control)) c->setCurrentIndex(value.toInt());
      return;
    case QMetaType::QStringList:
      ShowTexts(control, value.toStringList());
      return;
    default:
      ShowText(control, value.toString());
  }
}

}  // namespace vcontrol

void VReactionRows::Attach(QWidget* page, Hooks hooks) {
  page_ = page;
  hooks_ = std::move(hooks);
}

QWidget* VReactionRows::ControlOf(int id) const { return page_ && id > 0 ? FindControl(page_, id) : nullptr; }

void VReactionRows::Editable(int control, Rule rule, std::initializer_list<int> dependsOn) {
  Add({control, Kind::Editable, std::move(rule), {}, dependsOn});
}

void VReactionRows::Enable(int control, Rule rule, std::initializer_list<int> dependsOn) {
  Add({control, Kind::Enable, std::move(rule), {}, dependsOn});
}

void VReactionRows::Visible(int control, Rule rule, std::initializer_list<int> dependsOn) {
  Add({control, Kind::Visible, std::move(rule), {}, dependsOn});
}

void VReactionRows::Fill(int control, FillRule rule, std::initializer_list<int> dependsOn) {
  Add({control, Kind::Fill, {}, std::move(rule), dependsOn});
}

void VReactionRows::Editable(std::initializer_list<int> controls, const Rule& rule,
                             std::initializer_list<int> dependsOn) {
  for (int id : controls) Editable(id, rule, dependsOn);
}

void VReactionRows::Enable(std::initializer_list<int> controls, const Rule& rule, std::initializer_list<int> dependsOn) {
  for (int id : controls) Enable(id, rule, dependsOn);
}

void VReactionRows::Add(Row row) {
  for (int id : row.dependsOn) Watch(id);
  rows_.push_back(std::move(row));
}

void VReactionRows::Watch(int control) {
  if (std::find(watched_.begin(), watched_.end(), control) != watched_.end()) return;
  QWidget* w = ControlOf(control);
  if (!w) return;
  watched_.push_back(control);
  WatchControlChanges(w, page_, [this, control] {
    // A row's own fill reaches the rows after it through the chain, not through the signal.
    if (applying_ || (hooks_.filling && hooks_.filling())) return;
    Changed(control);
  });
}

bool VReactionRows::Apply(const Row& row) {
  QWidget* w = ControlOf(row.control);
  if (!w) return false;
  const bool saved = std::exchange(applying_, true);
  switch (row.kind) {
    case Kind::Editable:
      SetControlReadOnly(w, !row.rule() || (hooks_.locked && hooks_.locked(row.control)));
      break;
    case Kind::Enable:
      w->setEnabled(row.rule());
      break;
    case Kind::Visible:
      w->setVisible(row.rule() && !(hooks_.hidden && hooks_.hidden(row.control)));
      break;
    case Kind::Fill:
      vcontrol::Show(w, row.fill());
      break;
  }
  applying_ = saved;
  return true;
}

void VReactionRows::ApplyAll() {
  for (const Row& row : rows_) Apply(row);
}

void VReactionRows::ApplyStates() {
  for (const Row& row : rows_)
    if (row.kind != Kind::Fill) Apply(row);
}

void VReactionRows::Changed(int control) {
  std::vector<int> pending{control};
  std::vector<int> done;
  while (!pending.empty()) {
    const int changed = pending.front();
    pending.erase(pending.begin());
    if (std::find(done.begin(), done.end(), changed) != done.end()) continue;
    done.push_back(changed);
    if (hooks_.take) hooks_.take(changed);
    for (const Row& row : rows_) {
      if (std::find(row.dependsOn.begin(), row.dependsOn.end(), changed) == row.dependsOn.end()) continue;
      if (Apply(row) && row.kind == Kind::Fill) pending.push_back(row.control);
    }
  }
}

void VReactionRows::OnClicked(int control, std::function<void()> action) {
  if (auto* b = qobject_cast<QAbstractButton*>(ControlOf(control)))
    QObject::connect(b, &QAbstractButton::clicked, page_, [action = std::move(action)] { action(); });
}

void VReactionRows::OnClicked(std::span<const int> controls, const std::function<void()>& action) {
  for (int id : controls) OnClicked(id, action);
}

void VReactionRows::OnActivated(int control, std::function<void(int)> action) {
  if (auto* c = qobject_cast<QComboBox*>(ControlOf(control)))
    QObject::connect(c, &QComboBox::activated, page_, std::move(action));
}

void VReactionRows::Exclusive(std::initializer_list<int> controls) {
  auto* group = new QButtonGroup(page_);
  for (int id : controls)
    if (auto* b = qobject_cast<QAbstractButton*>(ControlOf(id))) group->addButton(b, id);
}

void VReactionRows::OnClickedMenu(int control, QMenu* menu) {
  if (auto* b = qobject_cast<QPushButton*>(ControlOf(control))) SetButtonMenu(b, menu);
}

void VReactionRows::OnChanged(int control, std::function<void()> action) {
  if (QWidget* w = ControlOf(control)) WatchControlChanges(w, page_, action);
}

void VReactionRows::OnToggled(int control, std::function<void(bool)> action) {
  if (auto* b = qobject_cast<QAbstractButton*>(ControlOf(control)))
    QObject::connect(b, &QAbstractButton::toggled, page_, std::move(action));
}

void VReactionRows::Items(int control, const QStringList& texts, const QVariantList& data) {
  QWidget* w = ControlOf(control);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    for (qsizetype i = 0; i < texts.size(); ++i) c->addItem(texts[i], i < data.size() ? data[i] : QVariant());
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    l->addItems(texts);
  }
}

void VReactionRows::EnumItems(int control, std::span<const VEnumEntry> entries, bool withValues) {
  QStringList texts;
  QVariantList values;
  for (const VEnumEntry& e : entries) {
    texts << QString::fromLatin1(e.text);
    if (withValues) values << e.value;
  }
  Items(control, texts, values);
}

bool VReactionRows::Checked(int control) const { return vcontrol::Checked(ControlOf(control)); }
int VReactionRows::Index(int control) const { return vcontrol::Index(ControlOf(control)); }
QString VReactionRows::Text(int control) const { return vcontrol::Text(ControlOf(control)); }
QVariant VReactionRows::CurrentData(int control) const { return vcontrol::CurrentData(ControlOf(control)); }
void VReactionRows::Choose(int control, const QVariant& data) {
  if (auto* c = qobject_cast<QComboBox*>(ControlOf(control))) c->setCurrentIndex(std::max(0, c->findData(data)));
}
void VReactionRows::Show(int control, const QVariant& value) { vcontrol::Show(ControlOf(control), value); }
