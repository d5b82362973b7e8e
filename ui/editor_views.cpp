#include "ui/editor_views.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QVBoxLayout>

#include "core/object/data_item.h"
#include "ui/editor_doc.h"

VEditorView::VEditorView(QWidget* parent) : QWidget(parent), VViewWndBaseImpl(this) { setFocusPolicy(Qt::StrongFocus); }

VEditorDoc* VEditorView::GetDocument() { return qobject_cast<VEditorDoc*>(GetCreateContext()->currentDocument); }

bool VEditorView::IsShowingDataItem(VDataItem* item) {
  VEditorDoc* doc = GetDocument();
  if (!item || !doc) return false;
  const auto object = item->GetObject();
  const auto own = doc->GetBusinessObject();
  if (!object || !own) return false;
  return GetObjectIdentityText(object.Get()) == GetObjectIdentityText(own.Get());
}

bool VEditorView::IsShowingItem(QObject*) { return false; }

void VEditorView::keyPressEvent(QKeyEvent* event) {
  if (!HandleViewKey(event)) QWidget::keyPressEvent(event);
}

VEmptyView::VEmptyView(QWidget* parent) : VEditorView(parent) {}

VNoCtxEditorView::VNoCtxEditorView(QWidget* parent) : VEditorView(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("10592"));
  label->setAlignment(Qt::AlignCenter);
  label->setEnabled(false);
  layout->addWidget(label);
}

namespace {
QMap<QString, VViewClass*>& Classes() {
  static QMap<QString, VViewClass*> classes;
  return classes;
}
}  // namespace

const VViewClass* GetViewClassForLayout(const QString& name) {
  VViewClass*& cls = Classes()[name];
  if (!cls) {
    cls = new VViewClass{name, nullptr};  // lives as long as the program, as layouts point at it
    if (name == QLatin1String("VNoCtxEditorView"))
      cls->create = [](QWidget* p) -> QWidget* { return new VNoCtxEditorView(p); };
    else
      cls->create = [name](QWidget* p) -> QWidget* {
        auto* v = new VEmptyView(p);
        v->setObjectName(name);
        return v;
      };
  }
  return cls;
}

void SetViewFactory(const QString& name, std::function<QWidget*(QWidget* parent)> create) {
  const_cast<VViewClass*>(GetViewClassForLayout(name))->create = std::move(create);
}
